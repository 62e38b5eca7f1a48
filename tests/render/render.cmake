glimmer_test(render_test
  SOURCES render/render_test.cpp render/gles2_test.cpp
  LIBS engine_render glimmer_egl_context PkgConfig::SDL2 PkgConfig::SDL2_IMAGE
  NOT_EMULATED "*/opengl:*/sdl-opengl:Gles2.*"
               "GL: the sysroot has no Mesa, and a phone draws on its GPU, not on llvmpipe under emulation"
)
# The renderer's own helpers (what of a picture can show) are tested directly.
target_include_directories(render_test PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)

glimmer_test(png_encode_test
  SOURCES render/png_encode_test.cpp
  LIBS engine_render PkgConfig::LIBPNG
)
target_include_directories(png_encode_test PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)

# The tour drawn by our OpenGL ES 2 renderer against SDL's GL renderer, screen by screen.
if(TARGET glimmerparlor AND TARGET glimmer_picture_diff)
  glimmer_test(gl_tour_test
    SOURCES render/gl_tour_test.cpp desktop/child_process.cpp
    NOT_EMULATED "*" "GL: the sysroot has no Mesa"
    LIBS glimmer_picture_diff
  )
  add_dependencies(gl_tour_test glimmerparlor)
  if(TARGET assets)
    add_dependencies(gl_tour_test assets)
  endif()
  target_compile_definitions(gl_tour_test PRIVATE
    GLIMMER_TEST_GAME="$<TARGET_FILE:glimmerparlor>"
    GLIMMER_TEST_ASSET_DIR="${GLIMMER_ASSET_DIR}"
    GLIMMER_TOUR_SCRIPT="${PROJECT_SOURCE_DIR}/desktop/tour.script"
    GLIMMER_GL_TOUR_CHECK_DIR="${PROJECT_BINARY_DIR}/gl-tour-check"
  )
endif()
