# zv_add_test(NAME src...) builds a GoogleTest program linked with the core and the shared test helpers
# and registers its cases.
# Every program starts headless (tests/ZvTestMain.cpp sets the defaults), so a variant's environment
# is one variable: the test discovery hands a list on as separate properties.
include(GoogleTest)
function(zv_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zvall zvtestmain zvtestsupport)
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# zv_add_variant(NAME SUFFIX VARIABLE=VALUE) registers the cases of test program NAME a second time,
# suffixed, with one environment variable set (a switch back to a general path).
function(zv_add_variant name suffix setting)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX ${suffix} PROPERTIES ENVIRONMENT "${setting}")
endfunction()

# zv_add_general_variant(NAME): the interpreter choosing only its general routines.
function(zv_add_general_variant name)
  zv_add_variant(${name} _general ZV_SCRIPT_GENERAL=1)
endfunction()
