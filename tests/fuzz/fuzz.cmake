# The fuzz targets in the ordinary build: every input kept in tests/fuzz/corpus/<target>/ (the
# seeds and each input a fuzzer ever found) goes through its target again, so the sanitizer
# build catches again what libFuzzer once caught. The fuzzers themselves: tools/fuzz.sh.
glimmer_test(fuzz_replay_test
  SOURCES fuzz/replay_test.cpp fuzz/targets.cpp ${PROJECT_SOURCE_DIR}/desktop/script.cpp
  LIBS engine_particles engine_store nlohmann_json::nlohmann_json
)
target_include_directories(fuzz_replay_test PRIVATE
  ${PROJECT_SOURCE_DIR}/engine/src/particles
  ${PROJECT_SOURCE_DIR}/desktop
)
target_compile_definitions(fuzz_replay_test PRIVATE
  GLIMMER_FUZZ_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")
