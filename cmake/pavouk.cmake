# pavouk_module(<name> SOURCES ... DEPS ...): one static library per folder of src/platform or src/game.
function(pavouk_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(pavouk_${name} STATIC ${ARG_SOURCES})
  target_include_directories(pavouk_${name} PUBLIC ${PAVOUK_INCLUDE_ROOT})
  target_link_libraries(pavouk_${name} PUBLIC ${ARG_DEPS})
endfunction()

# pavouk_test(<name> SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
function(pavouk_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} pavouk_testing GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE PAVOUK_CONTENT_DIR="${PAVOUK_CONTENT_DIR}"
                             PAVOUK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${name};${ARG_LABELS}")
endfunction()
