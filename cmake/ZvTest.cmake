# zv_add_test(NAME src...) builds a GoogleTest program linked with the core and registers its cases.
include(GoogleTest)
function(zv_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zvcore GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;ZV_TEST_BIN=${CMAKE_BINARY_DIR}")
endfunction()

# zv_add_general_variant(NAME) registers the cases of test program NAME a second time, suffixed
# _general, with the interpreter choosing only its general routines (ZV_SCRIPT_GENERAL=1).
function(zv_add_general_variant name)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX _general
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;ZV_TEST_BIN=${CMAKE_BINARY_DIR};ZV_SCRIPT_GENERAL=1")
endfunction()
