# ov_test(NAME [WHOLE] SOURCES a.cc b.cc LIBS ov_x ov_y)
# One GoogleTest binary run by CTest. Tests run from their own scratch directory so that
# files they create never collide with another test's. Each test is a CTest test of its own,
# or with WHOLE the binary is one, so that its tests share what it starts once (a database
# server).
include(GoogleTest)
function(ov_test name)
  cmake_parse_arguments(T "WHOLE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE OV_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                             OV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${work})
  if(T_WHOLE)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${work})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${work} DISCOVERY_MODE PRE_TEST
                         PROPERTIES TIMEOUT 300)
  endif()
endfunction()
