glimmer_test(render_test
  SOURCES render/render_test.cpp
  LIBS engine_render PkgConfig::SDL2 PkgConfig::SDL2_IMAGE
)
