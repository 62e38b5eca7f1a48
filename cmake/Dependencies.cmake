# System libraries, all from Debian's packages (see tools/install-deps.sh); an NDK build and the
# web build find their own in cmake/AndroidDependencies.cmake.
if(ANDROID OR EMSCRIPTEN)
  include(AndroidDependencies)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
# The desktop's dialogs draw with cairo.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
if(NOT CMAKE_CROSSCOMPILING)  # the art generator's, which a cross build does not build
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
endif()
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

# The JDK: JAVA_HOME is usually unset on a fresh machine, so derive it from javac.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(GLIMMER_JAVAC javac)
  if(GLIMMER_JAVAC)
    file(REAL_PATH "${GLIMMER_JAVAC}" _javac_real)
    cmake_path(GET _javac_real PARENT_PATH _jdk_bin)
    cmake_path(GET _jdk_bin PARENT_PATH _jdk_home)
    set(JAVA_HOME "${_jdk_home}" CACHE PATH "JDK home, derived from javac")
  endif()
endif()
find_package(Java 17 REQUIRED COMPONENTS Development)
if(CMAKE_CROSSCOMPILING)
  # The JNI headers are the same on every Linux architecture: the host JDK's serve. No JVM of
  # the target is looked for, so nothing that creates one is built.
  set(JNI_INCLUDE_DIRS "${JAVA_HOME}/include" "${JAVA_HOME}/include/linux")
  if(NOT EXISTS "${JAVA_HOME}/include/jni.h")
    message(FATAL_ERROR "No jni.h in ${JAVA_HOME}/include: install openjdk-17-jdk-headless")
  endif()
else()
  find_package(JNI REQUIRED)
  # Only programs that create a JVM link libjvm; the game library goes through the JNI tables.
  find_library(GLIMMER_LIBJVM jvm PATHS "${JAVA_HOME}/lib/server" NO_DEFAULT_PATH REQUIRED)
  cmake_path(GET GLIMMER_LIBJVM PARENT_PATH GLIMMER_LIBJVM_DIR)
endif()

if(GLIMMER_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GLIMMER_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
