# pavouk_module(<name> SOURCES ... DEPS ... LIBS ...): one static library per folder of src/platform.
# DEPS are other engine modules, seen by whoever uses this one; LIBS are the third-party libraries
# (deps::<name>) this folder wraps, linked privately so their headers stay inside the folder.
function(pavouk_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_library(pavouk_${name} STATIC ${ARG_SOURCES})
  target_include_directories(pavouk_${name} PUBLIC ${PAVOUK_INCLUDE_ROOT})
  target_link_libraries(pavouk_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_LIBS})
endfunction()

# pavouk_test(<name> SOURCES ... DEPS ... [SERIAL]): a GoogleTest executable registered with CTest.
# SERIAL: its tests run alone even under `ctest -j` (they measure wall-clock time).
function(pavouk_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS;LABELS" ${ARGN})
  set(serial)
  if(ARG_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} pavouk_testing GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE PAVOUK_CONTENT_DIR="${PAVOUK_CONTENT_DIR}"
                             PAVOUK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${name};${ARG_LABELS}" ${serial})
endfunction()
