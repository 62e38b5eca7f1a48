# The runner with a stand-in application in place of the game: the same runner objects as the
# glimmerparlor executable, linked with the static engine libraries (see desktop/CMakeLists.txt).
add_executable(glimmerparlor_standin
  ${PROJECT_SOURCE_DIR}/desktop/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin/standin.cpp
)
target_link_libraries(glimmerparlor_standin PRIVATE glimmer_runner ${GLIMMER_ENGINE_LIBRARIES})

# Runs the executables as child processes, headless, on scripts.
glimmer_test(desktop_test
  SOURCES desktop/runner_test.cpp desktop/child_process.cpp ${PROJECT_SOURCE_DIR}/desktop/grown_up_check.cpp
  LIBS nlohmann_json::nlohmann_json PkgConfig::SDL2
  NOT_EMULATED "WindowRun.*:GameRun.ASmallAddressSpace*"
               "a window on an X display (the machine's X server and player are x86-64 programs), and limits on the address space (the emulator's own needs fill them)"
)
target_include_directories(desktop_test PRIVATE ${PROJECT_SOURCE_DIR}/desktop)
# Window tests run each at a virtual X display of its own; Xvfb picks the free display number
# itself, so tests that start together never share one.
set(GLIMMER_XVFB_SESSION ${PROJECT_SOURCE_DIR}/tools/xvfb_session.py)
add_dependencies(desktop_test glimmerparlor_standin)
glimmer_child_program(_standin glimmerparlor_standin)
target_compile_definitions(desktop_test PRIVATE
  GLIMMER_TEST_STANDIN="${_standin}"
  GLIMMER_TEST_ASSET_DIR="${GLIMMER_ASSET_DIR}"
  GLIMMER_TEST_XVFB_SESSION="${GLIMMER_XVFB_SESSION}"
)
# A player at an X display (mouse, keys, hiding the window) for the window runs.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(X11)
endif()
if(X11_FOUND)
  add_executable(x_player ${CMAKE_CURRENT_LIST_DIR}/x_player/x_player.cpp)
  target_link_libraries(x_player PRIVATE X11::X11)
  add_dependencies(desktop_test x_player)
  target_compile_definitions(desktop_test PRIVATE GLIMMER_TEST_X_PLAYER="$<TARGET_FILE:x_player>")
endif()
if(TARGET glimmerparlor)
  add_dependencies(desktop_test glimmerparlor)
  glimmer_child_program(_game glimmerparlor)
  target_compile_definitions(desktop_test PRIVATE GLIMMER_TEST_GAME="${_game}"
    GLIMMER_TEST_MAKEUP_SCRIPT="${PROJECT_SOURCE_DIR}/desktop/makeup.script"
    GLIMMER_TEST_SPA_SCRIPT="${PROJECT_SOURCE_DIR}/desktop/spa.script"
    GLIMMER_TEST_DRESSUP_SCRIPT="${PROJECT_SOURCE_DIR}/desktop/dressup.script")
endif()
if(TARGET assets)
  add_dependencies(glimmerparlor_standin assets)
endif()

# The window's translation of SDL events into engine input, in-process on SDL's offscreen driver.
glimmer_test(desktop_window_test
  SOURCES desktop/window_test.cpp ${PROJECT_SOURCE_DIR}/desktop/window.cpp ${PROJECT_SOURCE_DIR}/desktop/window_manager.cpp ${PROJECT_SOURCE_DIR}/desktop/frame_copy.cpp
    ${PROJECT_SOURCE_DIR}/desktop/dialog.cpp
  LIBS ${GLIMMER_ENGINE_LIBRARIES} PkgConfig::SDL2 PkgConfig::GLESV2 PkgConfig::CAIRO
)
target_include_directories(desktop_window_test PRIVATE ${PROJECT_SOURCE_DIR}/desktop)

# The same window tests on a virtual X display, where hiding the window and full screen go
# through a real display server (only where Xvfb is installed).
find_program(GLIMMER_XVFB Xvfb)
if(CMAKE_CROSSCOMPILING)
  glimmer_not_emulated(desktop_window_test_on_x11 "a window on an X display: the machine's X server is an x86-64 program")
elseif(GLIMMER_XVFB)
  add_test(NAME desktop_window_test_on_x11
    COMMAND ${GLIMMER_XVFB_SESSION} --screen 1024x1024x24
            env SDL_VIDEODRIVER=x11 $<TARGET_FILE:desktop_window_test>)
endif()

# How a session is written down, and the window's step clock.
glimmer_test(desktop_recording_test
  SOURCES desktop/recording_test.cpp ${PROJECT_SOURCE_DIR}/desktop/recording.cpp
  LIBS ${GLIMMER_ENGINE_LIBRARIES}
)
target_include_directories(desktop_recording_test PRIVATE ${PROJECT_SOURCE_DIR}/desktop)

# Where the desktop keeps photos, and the game's camera played headless.
glimmer_test(desktop_photos_test
  SOURCES desktop/photos_test.cpp desktop/child_process.cpp ${PROJECT_SOURCE_DIR}/desktop/photos.cpp
  LIBS ${GLIMMER_ENGINE_LIBRARIES}
)
target_include_directories(desktop_photos_test PRIVATE ${PROJECT_SOURCE_DIR}/desktop)
if(TARGET glimmerparlor)
  add_dependencies(desktop_photos_test glimmerparlor)
  glimmer_child_program(_game glimmerparlor)
  target_compile_definitions(desktop_photos_test PRIVATE GLIMMER_TEST_GAME="${_game}")
endif()
