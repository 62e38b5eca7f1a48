# The game hosted as a phone hosts it, on the JDK: a Java host program drives the game's natives
# from a render thread with a Mesa EGL context of its own, and every frame it reads back must
# equal the headless runner's screenshot of the same moment.
if(CMAKE_CROSSCOMPILING)
  glimmer_not_emulated("phone.JdkHostPlaysAsTheRunnerShows, host_driver_test"
                       "a JVM and GL: the sysroot has neither a JDK nor Mesa")
  return()
endif()
include(UseJava)
get_target_property(_host_jar glimmerparlor_host JAR_FILE)
add_jar(phone_host_jar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/org/glimmerparlor/test/PhoneHost.java
          ${CMAKE_CURRENT_LIST_DIR}/java/org/glimmerparlor/test/TestSurface.java
  INCLUDE_JARS glimmerparlor_host
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/phone)
get_target_property(_phone_host_jar phone_host_jar JAR_FILE)

# The context a phone's GL thread would have, and probes into the game (it uses the game library
# the host loaded, so it sees the same engine).
add_library(glimmer_test_surface SHARED ${CMAKE_CURRENT_LIST_DIR}/surface_helper.cpp)
target_link_libraries(glimmer_test_surface PRIVATE glimmer_egl_context glimmerparlor_game)
target_include_directories(glimmer_test_surface PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

if(TARGET glimmerparlor)
  add_test(NAME phone.JdkHostPlaysAsTheRunnerShows
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/phone_host_test.sh
      $<TARGET_FILE:glimmerparlor> ${Java_JAVA_EXECUTABLE} "${_host_jar}:${_phone_host_jar}"
      $<TARGET_FILE:glimmerparlor_game> $<TARGET_FILE:glimmer_test_surface>
      ${GLIMMER_ASSET_DIR} ${CMAKE_CURRENT_LIST_DIR}/phone_host.script ${PROJECT_BINARY_DIR}/phone-host)
  add_dependencies(phone_host_jar glimmerparlor_host)
endif()

# The engine's host driver under the game, on a context of its own.
glimmer_test(host_driver_test
  SOURCES phone/host_driver_test.cpp game/game_test.cpp
  LIBS glimmerparlor_game glimmer_egl_context)
target_compile_definitions(host_driver_test PRIVATE GLIMMER_TEST_ASSET_DIR="${GLIMMER_ASSET_DIR}")
if(TARGET assets)
  add_dependencies(host_driver_test assets)
endif()
