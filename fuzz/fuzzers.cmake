# The fuzz targets as a clang-built sub-project, and a few seconds of each in the tests. Only
# when clang with libFuzzer is installed; otherwise the build says so and goes on without them.
find_program(JZ_CLANGXX NAMES clang++ clang++-14)
set(JZ_FUZZ_OK FALSE)
if(JZ_CLANGXX)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-probe.cpp
       "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${JZ_CLANGXX} -fsanitize=fuzzer ${CMAKE_BINARY_DIR}/fuzz-probe.cpp -o
                          ${CMAKE_BINARY_DIR}/fuzz-probe RESULT_VARIABLE probe OUTPUT_QUIET ERROR_QUIET)
  if(probe EQUAL 0)
    set(JZ_FUZZ_OK TRUE)
  endif()
endif()

if(NOT JZ_FUZZ_OK)
  message(STATUS "clang with libFuzzer not found: the fuzz targets are not built")
  return()
endif()

include(ExternalProject)
ExternalProject_Add(fuzzers
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${JZ_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  CMAKE_GENERATOR Ninja
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD OFF)

# The tests write the seed corpora (FuzzSeeds in tests/assets); each fuzzer then runs briefly
# on them, new finds going to a scratch folder.
foreach(target settings image gltf)
  add_test(NAME Fuzz.${target}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz ${target} 3 ${CMAKE_BINARY_DIR})
  set_tests_properties(Fuzz.${target} PROPERTIES FIXTURES_REQUIRED fuzz_seeds TIMEOUT 120)
endforeach()
if(TARGET test_assets)
  add_test(NAME FuzzSeeds COMMAND $<TARGET_FILE:test_assets> --gtest_filter=FuzzSeeds.*)
  set_tests_properties(FuzzSeeds PROPERTIES FIXTURES_SETUP fuzz_seeds
                       ENVIRONMENT "JAZIRA_FUZZ_CORPUS=${CMAKE_BINARY_DIR}/fuzz-corpus")
endif()
