glimmer_test(render_test
  SOURCES render/render_test.cpp
  LIBS engine_render PkgConfig::SDL2 PkgConfig::SDL2_IMAGE
  NOT_EMULATED "*/opengl" "GL: the sysroot has no Mesa, and a phone draws on its GPU, not on llvmpipe under emulation"
)
# The renderer's own helpers (what of a picture can show) are tested directly.
target_include_directories(render_test PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)

glimmer_test(png_encode_test
  SOURCES render/png_encode_test.cpp
  LIBS engine_render PkgConfig::LIBPNG
)
target_include_directories(png_encode_test PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
