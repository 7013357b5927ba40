# vextor_add_test(name SOURCES... LIBS...): one GoogleTest executable per suite, discovered by CTest,
# run offscreen. A missing source stops the configuration: a suite silently left out would pass.
function(vextor_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  foreach(src ${T_SOURCES})
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${name}: the source ${src} is missing")
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES})
  # The tests' own sources are not optimised in any build: the code under test keeps the build's
  # optimisation, while the assertion macros cost the optimiser most of a build's time and gain
  # nothing from it.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${T_LIBS} vextor_testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VEXTOR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                                             VEXTOR_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${VEXTOR_TEST_ENV}" DISCOVERY_TIMEOUT 60)
endfunction()
