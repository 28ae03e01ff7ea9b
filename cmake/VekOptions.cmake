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

# Debug information stays in one .dwo file beside each object instead of being copied into
# every program that links the static libraries, and what the programs keep of it (line tables,
# and the name tables GCC always adds with split debug information) is compressed: some forty
# test programs each carried 220 MB, and a clean build filled the disk of a small machine.
# gdb, valgrind and the symbolizers read both.
set(VEK_DEBUG_CONFIGS $<CONFIG:Debug,RelWithDebInfo>)
add_compile_options($<${VEK_DEBUG_CONFIGS}:-gsplit-dwarf> $<${VEK_DEBUG_CONFIGS}:-gz=zlib>)
add_link_options($<${VEK_DEBUG_CONFIGS}:-gz=zlib>)
