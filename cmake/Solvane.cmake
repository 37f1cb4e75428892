# Build settings shared by every target of the project. Targets opt in through
# solvane_configure_target(); nothing here is set directory-wide.

add_library(solvane_build_options INTERFACE)
target_compile_features(solvane_build_options INTERFACE cxx_std_20)
target_compile_options(solvane_build_options INTERFACE -Wall -Wextra -Wpedantic)
if(SOLVANE_SANITIZE)
  target_compile_options(solvane_build_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(solvane_build_options INTERFACE -fsanitize=address,undefined)
endif()

# The project's version for every program: #include "SolvaneVersion.h".
configure_file("${CMAKE_CURRENT_LIST_DIR}/version/SolvaneVersion.h.in"
  "${PROJECT_BINARY_DIR}/generated/SolvaneVersion.h" @ONLY)
add_library(solvane_version INTERFACE)
target_include_directories(solvane_version INTERFACE "${PROJECT_BINARY_DIR}/generated")

# Our warnings and sanitizer settings, kept private to the target (and out of the
# installed package's usage requirements).
function(solvane_configure_target target)
  target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:solvane_build_options>)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# One subsystem of the library: an object library whose objects end up in the
# Aldercore library. DEPENDS names the subsystems (and other targets) it uses; its
# headers are installed under include/Aldercore/<name>/ (see AldercorePackage.cmake).
function(aldercore_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(target Aldercore_${name})
  add_library(${target} OBJECT ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  # The objects also go into the shared library when BUILD_SHARED_LIBS is on.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE "${BUILD_SHARED_LIBS}")
  solvane_configure_target(${target})
  set_property(GLOBAL APPEND PROPERTY ALDERCORE_SUBSYSTEMS ${target})
endfunction()

# One GoogleTest executable, registered with CTest test by test.
#   solvane_add_test(name SOURCES ... LIBRARIES ... [CUSTOM_MAIN] [ENVIRONMENT k=v ...])
# Object libraries listed in LIBRARIES contribute their objects directly, so a
# subsystem's tests link only the subsystems it builds on.
function(solvane_add_test name)
  cmake_parse_arguments(ARG "CUSTOM_MAIN" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  if(NOT ARG_CUSTOM_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  solvane_configure_target(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
