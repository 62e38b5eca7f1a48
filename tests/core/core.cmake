glimmer_test(engine_core_test
  SOURCES
    core/geometry_test.cpp
    core/draw_order_test.cpp
    core/scheduler_test.cpp
    core/actions_test.cpp
    core/director_test.cpp
    core/picture_test.cpp
  LIBS engine_core PkgConfig::SDL2_IMAGE PkgConfig::ZLIB)
