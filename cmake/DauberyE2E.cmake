# End-to-end tests under Xvfb: a small program and the driver that runs it.
#
#   daubery_e2e_test(<test-name>
#     APP <target> <source>          the program under test
#     [LINKS ...]                    its libraries (the display's always)
#     [RESOURCES]                    the bundle's resource file, as
#                                    DAUBERY_APP_ARCHIVE, built before it
#     DRIVER <target> [<source>]     the driver; with a source it is declared
#                                    here, linked with the pkg-config modules
#     [DRIVER_PKG ...]               (x11 xtst unless given) and
#     [DRIVER_LINKS ...]             these libraries
#     [ARGS ...]                     the driver's arguments after the program
#     LABELS ... [TIMEOUT <s>])      ctest's labels; 60 s unless given
#
# The test runs `<driver> <program> ARGS...`; nothing is declared unless
# DAUBERY_TESTS is on.

include_guard(GLOBAL)

function(daubery_e2e_test name)
  if(NOT DAUBERY_TESTS)
    return()
  endif()
  cmake_parse_arguments(E "RESOURCES" "TIMEOUT" "APP;LINKS;DRIVER;DRIVER_PKG;DRIVER_LINKS;ARGS;LABELS"
                        ${ARGN})
  list(LENGTH E_APP app_count)
  list(LENGTH E_DRIVER driver_count)
  if(NOT app_count EQUAL 2 OR driver_count LESS 1 OR driver_count GREATER 2 OR NOT E_LABELS)
    message(FATAL_ERROR "daubery_e2e_test(${name}): needs APP <target> <source>, "
                        "DRIVER <target> [<source>] and LABELS")
  endif()
  if(NOT E_TIMEOUT)
    set(E_TIMEOUT 60)
  endif()

  list(GET E_APP 0 app)
  list(GET E_APP 1 app_source)
  add_executable(${app} ${app_source})
  daubery_own_code(${app})
  target_link_libraries(${app} PRIVATE ${E_LINKS} daubery_platform_display)
  if(E_RESOURCES)
    target_compile_definitions(${app} PRIVATE DAUBERY_APP_ARCHIVE="${DAUBERY_APP_ARCHIVE}")
    add_dependencies(${app} daubery_app_resources)
  endif()

  list(GET E_DRIVER 0 driver)
  if(driver_count EQUAL 2)
    list(GET E_DRIVER 1 driver_source)
    if(NOT E_DRIVER_PKG)
      set(E_DRIVER_PKG x11 xtst)
    endif()
    # One imported target for each set of modules.
    string(JOIN _ pkg E2E ${E_DRIVER_PKG})
    string(MAKE_C_IDENTIFIER ${pkg} pkg)
    string(TOUPPER ${pkg} pkg)
    daubery_pkg(${pkg} ${E_DRIVER_PKG})
    add_executable(${driver} ${driver_source})
    daubery_own_code(${driver})
    target_include_directories(${driver} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${driver} PRIVATE PkgConfig::${pkg} ${E_DRIVER_LINKS})
  endif()

  add_test(NAME ${name} COMMAND ${driver} $<TARGET_FILE:${app}> ${E_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS "${E_LABELS}" TIMEOUT ${E_TIMEOUT})
  if(DAUBERY_SANITIZE MATCHES "address")
    # The display stack below SDL (D-Bus, X libraries) keeps allocations until
    # exit, which the leak checker reports from modules without symbols; the
    # unit tests check our own code for leaks. The suppressions name faults
    # inside those libraries (cmake/asan-suppressions.txt).
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=0:suppressions=${DAUBERY_ASAN_SUPPRESSIONS}")
  elseif(DAUBERY_SANITIZE MATCHES "thread")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "${DAUBERY_TEST_ENVIRONMENT};${DAUBERY_TSAN_OPTIONS}")
  endif()
endfunction()
