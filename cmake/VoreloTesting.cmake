# vorelo_add_gtest(<name> SOURCES ... [LIBS ...] [QT] [ENV K=V ...] [SERIAL])
#   QT: main() creates a QApplication on the offscreen platform (tests/support/QtTestMain.cpp).
#   SERIAL: the cases must not run beside other tests (real X server, timing of real services).
function(vorelo_add_gtest name)
  cmake_parse_arguments(T "QT;SERIAL" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE VoreloQtTestMain)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock VoreloTestSupport ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(env
    # No strict_string_checks: libxkbcommon, loaded by every X11 client, strndup()s unterminated buffers.
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QT_QPA_PLATFORM=offscreen"
    "VORELO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "VORELO_BUILD_DIR=${PROJECT_BINARY_DIR}"
    ${T_ENV})
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS PROPERTIES ${props})
  # A list does not survive gtest_discover_tests' PROPERTIES (only its first item arrives), so the
  # environment is set by a script that runs once the discovered tests are known.
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_script} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()
