# Installing the game: `cmake --install BUILD --prefix PREFIX` puts the executable in bin/, the
# game library in lib/ (the executable finds it through its $ORIGIN-relative run path) with the
# AAC module it loads from its own folder, the art
# set in share/glimmerparlor/assets (the executable looks for it beside its own prefix), a
# desktop entry and the icon. `cpack` in the build folder makes a Debian package of the same
# files, its dependencies read off the shared libraries they link.
if(NOT TARGET glimmerparlor)
  return()
endif()

# The build tree's executable has the same run path, lib/ there being a link to the game
# library's folder: CMake would otherwise give it its build path padded with an empty entry (room
# to rewrite it at install), and an empty entry makes the loader search the current folder.
file(CREATE_LINK game ${PROJECT_BINARY_DIR}/lib SYMBOLIC)
set_target_properties(glimmerparlor PROPERTIES INSTALL_RPATH "$ORIGIN/../lib" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS glimmerparlor RUNTIME DESTINATION bin)
install(TARGETS glimmerparlor_game LIBRARY DESTINATION lib)
# The AAC decoding module, beside the game library that loads it.
install(TARGETS glimmerparlor_aac LIBRARY DESTINATION lib)
install(DIRECTORY ${GLIMMER_ASSET_DIR}/ DESTINATION share/glimmerparlor/assets)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/glimmerparlor.desktop DESTINATION share/applications)
if(GLIMMER_ICON)  # made by the art generator, which a cross build does not run
  install(FILES ${GLIMMER_ICON} DESTINATION share/icons/hicolor/256x256/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerparlor)
set(CPACK_PACKAGE_VENDOR "glimmerparlor")
set(CPACK_PACKAGE_CONTACT "glimmerparlor developers <developers@glimmerparlor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Makeover game for children: makeup, dress-up and spa")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/game)
# Loaded when the sound device opens, so no binary names it for the dependency scan.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0)")
include(CPack)
