glimmer_test(store_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp
  LIBS engine_store nlohmann_json::nlohmann_json
)
