# Helpers that declare the program's modules, their tests and its tools.
#
#   daubery_module(<name> [SHARED] [SOURCES ...] [LINKS ...] [PUBLIC_LINKS ...]
#                  [PKG ...] [TESTS ...] [TEST_LINKS ...])
#     declares library daubery_<name> (or a shared object when SHARED),
#     its sources, its links and its GoogleTest tests in daubery_<name>_tests,
#     registered with ctest and labelled <name>.
#   daubery_module_sources(<name> ...)   adds sources from a sub-folder.
#   daubery_module_tests(<name> ...)     adds test sources from a sub-folder.
#   daubery_pkg(<var> <pkg-config modules...>) imports PkgConfig::<var>.
#   daubery_own_code(<target>)           applies our warnings and sanitizers.

include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)
if(DAUBERY_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

if(DAUBERY_SANITIZE)
  set(DAUBERY_SANITIZE_FLAGS -fsanitize=${DAUBERY_SANITIZE} -fno-omit-frame-pointer
                             -fno-sanitize-recover=all)
endif()

# What every test of a sanitizer build runs with: the thread sanitizer stops
# at its first report and knows the uninstrumented libraries it must not
# report on (cmake/tsan-suppressions.txt); the address sanitizer's
# suppressions go to the end-to-end tests (DauberyE2E.cmake).
# DAUBERY_TEST_ENVIRONMENT is a list of VAR=value entries every test runs
# with; GoogleTest programs get it through daubery_discover_tests(). The
# GoogleTest programs take the thread sanitizer's settings from
# daubery_test_program(); the end-to-end tests, registered by add_test, from
# DAUBERY_TSAN_OPTIONS.
set(DAUBERY_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(DAUBERY_ASAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/asan-suppressions.txt)
set(DAUBERY_TSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/tsan-suppressions.txt)
set(DAUBERY_TEST_ENVIRONMENT DAUBERY_TESTING=1)
if(DAUBERY_SANITIZE MATCHES "thread")
  set(DAUBERY_TSAN_OPTIONS
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${DAUBERY_TSAN_SUPPRESSIONS}")
endif()

# In the fuzz build our libraries carry coverage instrumentation and the
# sanitizers too, so that the fuzzer sees inside them.
if(DAUBERY_FUZZ)
  set(DAUBERY_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -g)
endif()

# gcc 12 reports out-of-bounds copies inside the standard library's own
# vector and string code at -O2 that cannot happen (known false positives of
# that release); they stay warnings there instead of failing the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(DAUBERY_GCC12_FLAGS -Wno-error=array-bounds -Wno-error=restrict
                          -Wno-error=stringop-overflow -Wno-error=stringop-overread)
endif()

function(daubery_own_code target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror ${DAUBERY_GCC12_FLAGS}
                                           ${DAUBERY_FUZZ_FLAGS})
  if(DAUBERY_FUZZ_FLAGS)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(DAUBERY_SANITIZE_FLAGS)
    target_compile_options(${target} PRIVATE ${DAUBERY_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${DAUBERY_SANITIZE_FLAGS})
  endif()
endfunction()

# A GoogleTest program of ours: warnings, sanitizers and, in a
# thread-sanitizer build, the sanitizer's default settings built in.
function(daubery_test_program target)
  daubery_own_code(${target})
  if(DAUBERY_SANITIZE MATCHES "thread")
    target_sources(${target} PRIVATE ${DAUBERY_CMAKE_DIR}/TsanDefaultOptions.cpp)
    set_property(SOURCE ${DAUBERY_CMAKE_DIR}/TsanDefaultOptions.cpp TARGET_DIRECTORY ${target}
      APPEND PROPERTY COMPILE_DEFINITIONS DAUBERY_TSAN_SUPPRESSIONS="${DAUBERY_TSAN_SUPPRESSIONS}")
  endif()
endfunction()

# daubery_discover_tests(<target> [ENVIRONMENT <VAR=value>...] <gtest_discover_tests options>...)
# registers the cases of a GoogleTest program, each run with
# DAUBERY_TEST_ENVIRONMENT and the ENVIRONMENT given here. gtest_discover_tests
# spreads a list over its PROPERTIES, so that a second variable would become a
# property name: the environment goes on the cases after their discovery,
# from a file ctest reads after the discovered list (an ENVIRONMENT among the
# PROPERTIES is replaced).
function(daubery_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 D "" "" "ENVIRONMENT")
  gtest_discover_tests(${target} TEST_LIST ${target}_TESTS ${D_UNPARSED_ARGUMENTS})
  set(environment ${DAUBERY_TEST_ENVIRONMENT} ${D_ENVIRONMENT})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT
"if(${target}_TESTS)
  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

function(daubery_pkg var)
  if(NOT TARGET PkgConfig::${var})
    pkg_check_modules(${var} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  endif()
endfunction()

function(daubery_module name)
  cmake_parse_arguments(M "SHARED" "" "SOURCES;LINKS;PUBLIC_LINKS;TESTS;TEST_LINKS" ${ARGN})
  set(target daubery_${name})
  if(M_SHARED)
    add_library(${target} SHARED ${M_SOURCES})
  else()
    add_library(${target} STATIC ${M_SOURCES})
  endif()
  daubery_own_code(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_PUBLIC_LINKS} PRIVATE ${M_LINKS})
  set_property(TARGET ${target} PROPERTY DAUBERY_TEST_LINKS ${M_LINKS} ${M_TEST_LINKS})
  set_property(TARGET ${target} PROPERTY DAUBERY_MODULE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(M_TESTS)
    daubery_module_tests(${name} ${M_TESTS})
  endif()
endfunction()

function(daubery_module_sources name)
  target_sources(daubery_${name} PRIVATE ${ARGN})
endfunction()

# The test program of a module is made on its first test source, so that a
# module without tests has none.
function(daubery_module_tests name)
  if(NOT DAUBERY_TESTS)
    return()
  endif()
  set(target daubery_${name})
  if(NOT TARGET ${target}_tests)
    get_property(links TARGET ${target} PROPERTY DAUBERY_TEST_LINKS)
    get_property(dir TARGET ${target} PROPERTY DAUBERY_MODULE_DIR)
    add_executable(${target}_tests ${ARGN})
    daubery_test_program(${target}_tests)
    target_link_libraries(${target}_tests PRIVATE ${target} ${links}
                          GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target}_tests PRIVATE
      DAUBERY_TEST_FIXTURES="${dir}/tests/fixtures")
    daubery_discover_tests(${target}_tests PROPERTIES LABELS ${name} DISCOVERY_TIMEOUT 60)
  else()
    target_sources(${target}_tests PRIVATE ${ARGN})
  endif()
endfunction()

# The module's test program run whole in one process, in order and in a
# shuffled order (gtest prints the seed): each case must stand on its own,
# whatever ran before it.
function(daubery_module_whole_runs name)
  if(NOT DAUBERY_TESTS OR NOT TARGET daubery_${name}_tests)
    return()
  endif()
  add_test(NAME ${name}.AllTestsInOneProcess COMMAND daubery_${name}_tests)
  add_test(NAME ${name}.AllTestsInOneProcessShuffled COMMAND daubery_${name}_tests --gtest_shuffle)
  set(environment ${DAUBERY_TEST_ENVIRONMENT})
  if(DAUBERY_SANITIZE MATCHES "address")
    # Their point is each case's verdict in any order; the cases one by one
    # check for leaks (state a fixture resets under the next one is no leak
    # of the program's).
    list(APPEND environment "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${name}.AllTestsInOneProcess ${name}.AllTestsInOneProcessShuffled PROPERTIES
    LABELS ${name} ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()

# Extra links for a module's test program (fakes, helpers).
function(daubery_module_test_links name)
  if(DAUBERY_TESTS AND TARGET daubery_${name}_tests)
    target_link_libraries(daubery_${name}_tests PRIVATE ${ARGN})
  endif()
endfunction()

function(daubery_module_links name)
  target_link_libraries(daubery_${name} PUBLIC ${ARGN})
endfunction()

# End-to-end tests: daubery_e2e_test(...), see DauberyE2E.cmake.
include(DauberyE2E)

# A plug-in bundle: <DESTINATION>/<Name>.bundle with Contents/Info.plist
# (INFO_PLIST configured with @ONLY; ${DAUBERY_PLUGIN_NAME} and
# ${DAUBERY_PLUGIN_EXECUTABLE} are known to it), the shared object
# Contents/MacOS/<Name>.so and RESOURCES copied into Contents/Resources.
#
#   daubery_plugin_bundle(<target> NAME <Name> INFO_PLIST <file>
#                         SOURCES ... [LINKS ...] [RESOURCES ...]
#                         [DESTINATION <folder>] [EXTENSION <ext>])
# DESTINATION defaults to the bundle's PlugIns folder, EXTENSION to "bundle". The bundle's path is
# left in <target>'s property DAUBERY_BUNDLE_PATH.
function(daubery_plugin_bundle target)
  cmake_parse_arguments(P "" "NAME;INFO_PLIST;DESTINATION;EXTENSION" "SOURCES;LINKS;RESOURCES"
                        ${ARGN})
  if(NOT P_NAME OR NOT P_INFO_PLIST OR NOT P_SOURCES)
    message(FATAL_ERROR "daubery_plugin_bundle(${target}): needs NAME, INFO_PLIST and SOURCES")
  endif()
  if(NOT P_DESTINATION)
    set(P_DESTINATION ${DAUBERY_BUNDLE_RESOURCES}/PlugIns)
  endif()
  if(NOT P_EXTENSION)
    set(P_EXTENSION bundle)
  endif()
  set(bundle ${P_DESTINATION}/${P_NAME}.${P_EXTENSION})
  add_library(${target} MODULE ${P_SOURCES})
  daubery_own_code(${target})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${P_LINKS})
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${P_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/MacOS
    BUILD_RPATH "${DAUBERY_FRAMEWORKS_DIR}"
    INSTALL_RPATH "\$ORIGIN/../../../../Frameworks"
    DAUBERY_BUNDLE_PATH ${bundle})
  set(DAUBERY_PLUGIN_NAME ${P_NAME})
  set(DAUBERY_PLUGIN_EXECUTABLE ${P_NAME}.so)
  configure_file(${P_INFO_PLIST} ${bundle}/Contents/Info.plist @ONLY)
  file(MAKE_DIRECTORY ${bundle}/Contents/Resources)
  foreach(resource ${P_RESOURCES})
    get_filename_component(file ${resource} NAME)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${resource} ${bundle}/Contents/Resources/${file})
  endforeach()
endfunction()
