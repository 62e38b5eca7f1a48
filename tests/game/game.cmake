# The game library played through the engine: no window, no sound device, no Java VM.
glimmer_test(game_test
  SOURCES game/game_test.cpp game/launch_test.cpp game/title_test.cpp game/level_test.cpp
          game/settings_panel_test.cpp game/makeup_test.cpp game/dressup_test.cpp game/spa_test.cpp
          game/spa_treatment_test.cpp game/photo_test.cpp game/second_run_test.cpp
  LIBS glimmerparlor_game)
target_compile_definitions(game_test PRIVATE GLIMMER_TEST_ASSET_DIR="${GLIMMER_ASSET_DIR}")
if(TARGET assets)
  add_dependencies(game_test assets)
endif()

# The host's callbacks from another thread while frames run (./test also builds it with
# ThreadSanitizer).
glimmer_test(game_thread_test
  SOURCES game/game_test.cpp game/host_thread_test.cpp
  LIBS glimmerparlor_game)
target_compile_definitions(game_thread_test PRIVATE GLIMMER_TEST_ASSET_DIR="${GLIMMER_ASSET_DIR}")
if(TARGET assets)
  add_dependencies(game_thread_test assets)
endif()

# The same game inside a real JVM: the reference host class loads the library and talks to it.
if(CMAKE_CROSSCOMPILING)
  glimmer_not_emulated(hosted_game_test "a JVM: no arm64 JDK is part of the cross build")
  return()
endif()
include(UseJava)
add_jar(game_test_hosts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/org/glimmerparlor/test/ThrowingHost.java
          ${CMAKE_CURRENT_LIST_DIR}/java/org/glimmerparlor/test/LackingHost.java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/game)
get_target_property(_test_hosts_jar game_test_hosts JAR_FILE)
get_target_property(_host_jar glimmerparlor_host JAR_FILE)
glimmer_test(hosted_game_test
  SOURCES game/game_test.cpp game/hosted_game_test.cpp support/jvm.cpp
  LIBS glimmerparlor_game ${GLIMMER_LIBJVM})
add_dependencies(hosted_game_test game_test_hosts glimmerparlor_host)
target_compile_definitions(hosted_game_test PRIVATE
  GLIMMER_TEST_ASSET_DIR="${GLIMMER_ASSET_DIR}"
  HOST_JAR="${_host_jar}" TEST_HOSTS_JAR="${_test_hosts_jar}"
  GAME_LIBRARY="$<TARGET_FILE:glimmerparlor_game>")
set_target_properties(hosted_game_test PROPERTIES BUILD_RPATH "${GLIMMER_LIBJVM_DIR}")
if(TARGET assets)
  add_dependencies(hosted_game_test assets)
endif()
