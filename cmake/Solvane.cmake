# Build settings shared by every target of the project. Targets opt in through
# solvane_configure_target(); nothing here is set directory-wide.

add_library(solvane_build_options INTERFACE)
target_compile_features(solvane_build_options INTERFACE cxx_std_20)
# -Wconversion warns where a value may not fit its new type (narrowing integers,
# double to integer or float); -Wsign-conversion is left out: it flags every mix of
# signed indices with the standard library's unsigned sizes, which would bury the
# conversions that can lose a value. (GCC leaves it out of -Wconversion for C++ by
# itself; clang, for the fuzz targets, includes it unless told not to.)
target_compile_options(solvane_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(SOLVANE_WARNINGS_AS_ERRORS)
  target_compile_options(solvane_build_options INTERFACE -Werror)
endif()
if(SOLVANE_SANITIZE)
  target_compile_options(solvane_build_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(solvane_build_options INTERFACE -fsanitize=address,undefined)
endif()

# A fuzzing build instruments every target for libFuzzer's coverage feedback, with
# the two sanitizers on; only the fuzz targets link libFuzzer's driver.
if(SOLVANE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SOLVANE_BUILD_FUZZERS needs clang (libFuzzer), not "
      "${CMAKE_CXX_COMPILER_ID}: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  target_compile_options(solvane_build_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -O1 -gline-tables-only)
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

# A folder of tests, added only when the tests are built (SOLVANE_BUILD_TESTS): every
# subsystem adds its tests/ through this, never with add_subdirectory().
#   solvane_add_tests_directory(tests)
function(solvane_add_tests_directory directory)
  if(SOLVANE_BUILD_TESTS)
    add_subdirectory(${directory})
  endif()
endfunction()

# One GoogleTest executable, registered with CTest test by test. Like a tests folder, it
# is added only when the tests are built, so tests declared beside a subsystem's sources
# need no guard of their own.
#   solvane_add_test(name SOURCES ... LIBRARIES ... [CUSTOM_MAIN] [ENVIRONMENT k=v ...])
# Object libraries listed in LIBRARIES contribute their objects directly, so a
# subsystem's tests link only the subsystems it builds on.
function(solvane_add_test name)
  if(NOT SOLVANE_BUILD_TESTS)
    return()
  endif()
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

# One libFuzzer target: SOURCES define LLVMFuzzerTestOneInput, LIBRARIES are the
# object libraries it decodes with (their objects only, nothing else is built), SEEDS
# is the directory of its seed inputs. Every target links fuzz/'s round-trip support
# (solvane_fuzz_support) and reuses its precompiled JSON headers.
#   solvane_add_fuzz_target(name SOURCES ... LIBRARIES ... SEEDS dir)
# Every target is listed, with its program and seeds, in <build>/fuzz-targets.tsv,
# which scripts/fuzz reads; `solvane-fuzzers` builds them all.
function(solvane_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_SEEDS)
    message(FATAL_ERROR "solvane_add_fuzz_target(${name}) needs SEEDS <directory>")
  endif()
  cmake_path(ABSOLUTE_PATH ARG_SEEDS BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${ARG_SEEDS}")
    message(FATAL_ERROR "solvane_add_fuzz_target(${name}): no seed directory ${ARG_SEEDS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE solvane_fuzz_support ${ARG_LIBRARIES})
  target_precompile_headers(${name} REUSE_FROM solvane_fuzz_support)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  solvane_configure_target(${name})
  if(NOT TARGET solvane-fuzzers)
    add_custom_target(solvane-fuzzers)
  endif()
  add_dependencies(solvane-fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY SOLVANE_FUZZ_TARGETS
    "${name}\t$<TARGET_FILE:${name}>\t${ARG_SEEDS}")
endfunction()

# Writes the list of fuzz targets once every directory has added its own.
function(solvane_write_fuzz_targets)
  get_property(targets GLOBAL PROPERTY SOLVANE_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/fuzz-targets.tsv" CONTENT "${lines}\n")
endfunction()
