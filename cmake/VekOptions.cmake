# Compiler settings and build options shared by every target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)   # the plug-ins are shared libraries
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

option(VEK_BUILD_TESTS "Build the GoogleTest suites" ON)
option(VEK_BUILD_BENCHMARKS "Build the Google Benchmark targets (not run by the tests)" ON)
option(VEK_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# CI turns warnings into errors (.ci/run), so none lands; other builds only warn, so that a
# newer compiler's new warnings do not stop a user's ./run.sh.
option(VEK_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(VEK_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# Debug information is compressed, in the objects and in every linked program: some forty test
# programs link the static libraries and each carried 220 MB of it, which filled the disk of a
# small machine. gdb, valgrind and the symbolizers read compressed sections. (Split debug
# information would save more, but valgrind 3.19 cannot read it.)
set(VEK_DEBUG_CONFIGS $<CONFIG:Debug,RelWithDebInfo>)
add_compile_options($<${VEK_DEBUG_CONFIGS}:-gz=zlib>)
add_link_options($<${VEK_DEBUG_CONFIGS}:-gz=zlib>)
# CI keeps line tables only (`VEK_DEBUG_INFO=lines`): backtraces still name files and lines, at
# a fraction of the disk; the generated code is the same.
set(VEK_DEBUG_INFO full CACHE STRING "Debug information of Debug and RelWithDebInfo builds: full or lines")
if(VEK_DEBUG_INFO STREQUAL "lines")
  add_compile_options($<${VEK_DEBUG_CONFIGS}:-g1>)
endif()
