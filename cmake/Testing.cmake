find_package(GTest REQUIRED)
# The display server wrapper the test command runs under, for the programs that need a
# display of their own.
find_program(TOLBRENN_XVFB_RUN xvfb-run)
option(TOLBRENN_UNITY_TESTS "Compile each test program as one translation unit" ON)

# The one main of the test programs, compiled once.
add_library(tolbrenn_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cc)
target_link_libraries(tolbrenn_test_main PUBLIC GTest::gtest PkgConfig::GTKMM framework)
tolbrenn_target(tolbrenn_test_main)

# The test programs' precompiled header: the libraries' set with GoogleTest and
# GoogleMock, built as an executable so that its flags are the test programs' own.
add_executable(tolbrenn_test_pch ${CMAKE_SOURCE_DIR}/cmake/pch_anchor_main.cc)
target_link_libraries(tolbrenn_test_pch PRIVATE GTest::gtest GTest::gmock PkgConfig::GTKMM tolbrenn_json tolbrenn_warnings)
target_precompile_headers(tolbrenn_test_pch PRIVATE ${TOLBRENN_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# One test program: GoogleTest (with the shared main unless NO_MAIN), registered with CTest
# as one test, run shuffled. The test command runs CTest inside an X server and a session
# bus with an unlocked keyring, so every program may open windows and reach the secret
# store. Programs link the application and the framework as shared libraries, never a
# static copy of their own.
function(tolbrenn_test name)
  cmake_parse_arguments(T "NO_MAIN;UNFINISHED;OWN_DISPLAY" "DETACHED_WORK_OUTLIVES" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(NOT T_NO_MAIN)
    target_link_libraries(${name} PRIVATE tolbrenn_test_main)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock PkgConfig::GTKMM tolbrenn_json ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_precompile_headers(${name} REUSE_FROM tolbrenn_test_pch)
  # One translation unit per program: the templates that every test file instantiates
  # (tasks, providers, JSON, GoogleTest's assertions) are compiled once, not once a file.
  if(TOLBRENN_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  tolbrenn_target(${name})
  # UNFINISHED: the program builds, but CTest does not run it until its feature is done.
  if(T_UNFINISHED)
    return()
  endif()
  # OWN_DISPLAY: a program that moves the pointer or reads the stacking of windows runs on
  # a display server of its own, which the other programs' windows cannot cover.
  if(T_OWN_DISPLAY AND TOLBRENN_XVFB_RUN)
    add_test(NAME ${name} COMMAND ${TOLBRENN_XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:${name}>
                                  --gtest_shuffle)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_shuffle)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  # DETACHED_WORK_OUTLIVES "why": product work of this program is known to outlive its
  # tests, so the check after each test reports it instead of failing.
  if(T_DETACHED_WORK_OUTLIVES)
    list(APPEND T_ENVIRONMENT "TOLBRENN_DETACHED_WORK=report")
  endif()
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
