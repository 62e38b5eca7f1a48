glimmer_test(engine_input_test
  SOURCES
    input/dispatch_test.cpp
    input/menu_test.cpp
    input/scroll_view_test.cpp
  LIBS engine_input)
