# The installed game: into a fresh prefix that is then moved, and as a Debian package.
if(CMAKE_CROSSCOMPILING)
  glimmer_not_emulated("install.*" "the scripts run the installed programs directly, and the package's dependencies are read by the host's dpkg-shlibdeps")
elseif(TARGET glimmerparlor)
  add_test(NAME install.IntoAPrefixThatMoves
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${PROJECT_BINARY_DIR})
  add_test(NAME install.DebianPackage
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(install.IntoAPrefixThatMoves install.DebianPackage PROPERTIES TIMEOUT 300)
endif()
