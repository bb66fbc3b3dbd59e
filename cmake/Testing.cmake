find_package(GTest REQUIRED)

# One test program: GoogleTest (with the shared main unless NO_MAIN), registered with CTest as one test, run shuffled.
# The test command runs CTest inside an X server and a session bus with an unlocked
# keyring, so every program may open windows and reach the secret store.
function(tolbrenn_test name)
  cmake_parse_arguments(T "NO_MAIN;UNFINISHED" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(NOT T_NO_MAIN)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/test_main.cc)
    target_link_libraries(${name} PRIVATE PkgConfig::GTKMM)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  tolbrenn_target(${name})
  # UNFINISHED: the program builds, but CTest does not run it until its feature is done.
  if(T_UNFINISHED)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
