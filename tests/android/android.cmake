# The Android app (android/) cannot be built on this machine (no SDK or NDK), so these checks
# keep it from rotting unnoticed: its Java compiles against compile-only stubs of the Android
# classes it uses, in the Java 7 mode that refuses lambdas and Java 8's library as older dex
# tools do; its manifest and Gradle files hold what a release build relies on, and the manifest
# links against the platform's resources; and the engine's Android-only C++ compiles against
# Debian's copies of the NDK headers it includes.
if(CMAKE_CROSSCOMPILING)
  glimmer_not_emulated("android.*" "checks of the sources, the same on every build machine: the host's build runs them")
  return()
endif()
set(_android ${PROJECT_SOURCE_DIR}/android)
file(GLOB_RECURSE _android_java CONFIGURE_DEPENDS
  ${_android}/app/src/main/java/*.java ${_android}/stubs/*.java)
set(_android_javac ${Java_JAVAC_EXECUTABLE} --release 7 -Xlint:all -Xlint:-options -Werror -d)
add_test(NAME android.JavaCompilesAgainstTheStubs
  COMMAND ${_android_javac} ${CMAKE_CURRENT_BINARY_DIR}/android/classes
          ${_android_java} ${PROJECT_SOURCE_DIR}/game/java/org/glimmerparlor/app/GameLib.java)
add_test(NAME android.JavaModeRefusesLambdas
  COMMAND ${_android_javac} ${CMAKE_CURRENT_BINARY_DIR}/android/lambda ${CMAKE_CURRENT_LIST_DIR}/Lambda.java)
set_tests_properties(android.JavaModeRefusesLambdas PROPERTIES
  PASS_REGULAR_EXPRESSION "lambda expressions are not supported")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME android.ManifestAndGradleFilesHoldTheRelease
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_project.py ${PROJECT_SOURCE_DIR})
# aapt2 and the platform's resources (aapt, android-framework-res) check every attribute of the
# manifest and its value, as the build's resource linking does.
find_program(GLIMMER_AAPT2 aapt2)
find_file(GLIMMER_FRAMEWORK_RES framework-res.apk PATHS /usr/share/android-framework-res NO_DEFAULT_PATH)
if(GLIMMER_AAPT2 AND GLIMMER_FRAMEWORK_RES)
  add_test(NAME android.ManifestLinksAgainstThePlatformResources
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_project.py ${PROJECT_SOURCE_DIR}
            --aapt2 ${GLIMMER_AAPT2} ${GLIMMER_FRAMEWORK_RES})
else()
  add_test(NAME android.ManifestLinksAgainstThePlatformResources
    COMMAND sh -c "echo 'No aapt2 or framework-res.apk: run tools/install-deps.sh'; exit 1")
endif()

# The C++ that only an NDK build compiles: syntax and warnings, against android/log.h and
# android/asset_manager.h (android-liblog-dev, android-platform-frameworks-native-headers),
# without SDL's headers and with Bionic's one header macro those two use defined away.
find_path(GLIMMER_ANDROID_HEADERS android/asset_manager.h PATHS /usr/include/android NO_DEFAULT_PATH)
find_path(GLIMMER_ANDROID_LOG_HEADER android/log.h PATHS /usr/include/android NO_DEFAULT_PATH)
set(_jni_includes)
foreach(dir ${JNI_INCLUDE_DIRS})
  list(APPEND _jni_includes -isystem ${dir})
endforeach()
foreach(file engine/src/platform/files.cpp engine/src/platform/log.cpp engine/src/audio/audio_engine.cpp
             engine/src/core/texture.cpp engine/src/render/renderer.cpp engine/src/render/gles2_device.cpp
             engine/src/render/photo.cpp
             engine/src/hosted/host_driver.cpp game/bridge/GameLib.cpp)
  string(REGEX REPLACE "^.*/|\\.cpp$" "" _name ${file})
  if(GLIMMER_ANDROID_HEADERS AND GLIMMER_ANDROID_LOG_HEADER)
    add_test(NAME android.CppCompilesForAndroid.${_name}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -Wall -Wextra -Wshadow -Wformat=2 -Werror -fsyntax-only
              -D__ANDROID__ "-D__RENAME_IF_FILE_OFFSET64(name)=" -DGLIMMER_HAS_SDL=0
              -isystem ${GLIMMER_ANDROID_HEADERS} -isystem ${GLIMMER_ANDROID_LOG_HEADER} ${_jni_includes}
              -I${PROJECT_SOURCE_DIR}/engine/include -I${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/${file})
  else()
    add_test(NAME android.CppCompilesForAndroid.${_name}
      COMMAND sh -c "echo 'No Android headers in /usr/include/android: run tools/install-deps.sh'; exit 1")
  endif()
endforeach()
