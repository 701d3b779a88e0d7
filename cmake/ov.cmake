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

# ov_link_modules(DIRECTORY)
# Every program loads its modules from ../lib/ov/modules beside it (platform/recman/pg_module.h),
# which in the build tree is a link, beside the directory of each executable of DIRECTORY and
# the directories below it, to the tree's lib.
function(ov_link_modules directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
      get_target_property(dir ${target} BINARY_DIR)
    endif()
    cmake_path(SET beside NORMALIZE "${dir}/../lib")
    if(NOT EXISTS ${beside} AND NOT beside STREQUAL "${PROJECT_BINARY_DIR}/lib")
      file(CREATE_LINK ${PROJECT_BINARY_DIR}/lib ${beside} SYMBOLIC)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    ov_link_modules(${subdirectory})
  endforeach()
endfunction()
