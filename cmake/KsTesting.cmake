include(GoogleTest)

# ks_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program; under the win32 preset ctest runs it through Wine. The shared test
# helpers of tests/support are on its include path.
function(ks_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
endfunction()

# ks_add_test_folder(<prefix> LIBS <targets...>)
# Every *Test.cpp in the calling folder becomes its own test program <prefix>_<Name>, so a test
# file that does not build stops only itself. Other .cpp files of the folder are shared fixtures.
function(ks_add_test_folder prefix)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM support ${tests} "")
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    ks_add_test(${prefix}_${name} SOURCES ${test} ${support} LIBS ${T_LIBS})
    target_include_directories(${prefix}_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endforeach()
endfunction()
