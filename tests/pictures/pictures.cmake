# The picture check: the game's tour of every screen, drawn by the software renderer, against
# the reference pictures in tests/pictures/reference/ (tools/refresh-pictures.sh renews them).
add_library(glimmer_picture_diff STATIC ${CMAKE_CURRENT_LIST_DIR}/picture_diff.cpp)
target_link_libraries(glimmer_picture_diff PUBLIC PkgConfig::LIBPNG)

glimmer_test(picture_diff_test
  SOURCES pictures/picture_diff_test.cpp
  LIBS glimmer_picture_diff
)

# Two screenshots compared as the picture check compares a screen with its reference, for
# tools/cross_check.sh (the same tour drawn on two architectures).
add_executable(picture_compare ${CMAKE_CURRENT_LIST_DIR}/picture_compare.cpp)
target_link_libraries(picture_compare PRIVATE glimmer_picture_diff)

if(TARGET glimmerparlor)
  glimmer_test(pictures_test
    SOURCES pictures/tour_test.cpp desktop/child_process.cpp
    LIBS glimmer_picture_diff
  )
  add_dependencies(pictures_test glimmerparlor)
  glimmer_child_program(_game glimmerparlor)
  if(TARGET assets)
    add_dependencies(pictures_test assets)
  endif()
  target_compile_definitions(pictures_test PRIVATE
    GLIMMER_TEST_GAME="${_game}"
    GLIMMER_TEST_ASSET_DIR="${GLIMMER_ASSET_DIR}"
    GLIMMER_TOUR_SCRIPT="${PROJECT_SOURCE_DIR}/desktop/tour.script"
    GLIMMER_PICTURE_REFERENCES="${CMAKE_CURRENT_LIST_DIR}/reference"
    GLIMMER_PICTURE_CHECK_DIR="${PROJECT_BINARY_DIR}/picture-check"
  )
  if(GLIMMER_LABELLED_ART)
    target_compile_definitions(pictures_test PRIVATE GLIMMER_PICTURES_LABELLED)
  endif()
endif()
