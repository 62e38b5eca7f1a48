glimmer_test(audio_test
  SOURCES audio/audio_test.cpp audio/decoder_test.cpp audio/sound_files.cpp
  LIBS engine_audio PkgConfig::SDL2 PkgConfig::SDL2_MIXER
)
# The decoder is internal to the module; its test reaches it directly.
target_include_directories(audio_test PRIVATE ${PROJECT_SOURCE_DIR}/engine/src/audio)
target_compile_definitions(audio_test PRIVATE GLIMMER_TEST_ASSET_DIR="${GLIMMER_ASSET_DIR}")
# The game's generated sounds ("tap button.mp3", "BackgroudMusic.mp3", "ParticleNew.m4a").
# Where the build makes them they must be there; elsewhere the tests that need them skip.
if(TARGET assets)
  add_dependencies(audio_test assets)
  target_compile_definitions(audio_test PRIVATE GLIMMER_TEST_REQUIRE_ASSETS=1)
endif()
