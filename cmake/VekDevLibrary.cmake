# The shared development library. With VEK_SHARED_LIBS (on unless the build type is Release
# or MinSizeRel) the test, benchmark and fuzz-replay programs link `vekdev`, one shared
# library made of the whole of vekfoundation, vekmodel, vekconvert and vekui, and are not
# linked again when only it changes (LINK_DEPENDS_NO_SHARED): a change in a library's .cpp
# relinks that library and the product's programs, not every test program.
# The product (the program, its window module, the PDF and codecs modules, the plug-ins and
# their hosts) links the static libraries in every build: a conversion must map no widget,
# PDF or codec library (tests/app/command_line checks the program with ldd), the program's
# text is laid out for conversions from the static libraries' sections, and the modules and
# plug-ins keep the libraries linked into them to themselves.
# (Off also for libFuzzer builds, whose libraries are compiled for the sanitizers' runtime.)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" OR VEK_BUILD_FUZZERS)
  set(vek_shared_default OFF)
else()
  set(vek_shared_default ON)
endif()
option(VEK_SHARED_LIBS "Link the test, benchmark and fuzz-replay programs to one shared library" ${vek_shared_default})

if(VEK_SHARED_LIBS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vekdev.cpp
       CONTENT "// The shared development library holds the static libraries' code alone.\n")
  add_library(vekdev SHARED ${CMAKE_BINARY_DIR}/vekdev.cpp)
  # Every member of the four archives, not only those some program needs; after them come
  # the libraries they link (and the resources of vekui's usage requirements).
  set(archives)
  foreach(library vekui vekconvert vekmodel vekfoundation)
    list(APPEND archives $<TARGET_FILE:${library}>)
  endforeach()
  target_link_options(vekdev PRIVATE LINKER:--whole-archive ${archives} LINKER:--no-whole-archive)
  target_link_libraries(vekdev PRIVATE vekui)
  # Its users compile as users of vekui do, and link the libraries they call directly.
  target_include_directories(vekdev INTERFACE $<TARGET_PROPERTY:vekui,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(vekdev INTERFACE $<TARGET_PROPERTY:vekui,INTERFACE_COMPILE_DEFINITIONS>)
  find_package(LibXml2 REQUIRED)
  find_package(ZLIB REQUIRED)
  target_link_libraries(vekdev INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::DBus Qt6::Network
                        LibArchive::LibArchive LibXml2::LibXml2 ZLIB::ZLIB)
endif()

# vek_link_libraries(<target> LIBS...): links `target` (a program that is not installed) to
# the given libraries, taking vekdev in place of vekmodel, vekconvert and vekui when it is built.
function(vek_link_libraries target)
  set(libs ${ARGN})
  if(VEK_SHARED_LIBS)
    list(TRANSFORM libs REPLACE "^(vekmodel|vekconvert|vekui)$" vekdev)
    list(REMOVE_DUPLICATES libs)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS_NO_SHARED ON)
  endif()
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()
