glimmer_test(store_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp
  LIBS engine_store nlohmann_json::nlohmann_json
  NOT_EMULATED "StoreTest.AProcessKilledMidFlushLeavesOneWholeGeneration"
    "its kills fall within 5 ms of the writer's start, timed for native speed: under qemu a writer may finish no flush by then"
)
