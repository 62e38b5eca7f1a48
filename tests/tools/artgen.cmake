# The placeholder art set: the generator runs twice into temporary folders (same bytes), and the
# set the build made (the `assets` target) is checked for what the game and the engine need.
if(TARGET artgen)
  glimmer_test(artgen_test
    SOURCES tools/artgen_test.cpp ${PROJECT_SOURCE_DIR}/tools/artgen/numbered.cpp
    LIBS engine_platform PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_MIXER
         PkgConfig::PUGIXML PkgConfig::ZLIB PkgConfig::LIBAV)
  target_include_directories(artgen_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/artgen)
  target_compile_definitions(artgen_test PRIVATE
    ARTGEN_PROGRAM="$<TARGET_FILE:artgen>"
    ART_SET_DIR="${GLIMMER_ASSET_DIR}")
  add_dependencies(artgen_test artgen assets)
endif()
