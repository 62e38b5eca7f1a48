# The libraries of the NDK build (see android/README.md), under the names the engine's modules
# link on every platform, so that only the modules that differ on Android say so.
#
# zlib, liblog, libandroid and libGLESv2 come with the NDK. libpng, libjpeg, pugixml and the
# nlohmann-json headers do not: build or unpack them for each ABI into one prefix per ABI,
# <GLIMMER_ANDROID_DEPS>/<ABI>/{include,lib,share}, and pass GLIMMER_ANDROID_DEPS (or put the
# prefixes on CMAKE_FIND_ROOT_PATH yourself). The NDK's toolchain file looks for libraries and
# headers under the root path only, so nothing of the build machine's is picked up.
if(GLIMMER_ANDROID_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${GLIMMER_ANDROID_DEPS}/${ANDROID_ABI}")
endif()
# The web build (tools/web.sh) finds the same libraries, built with Emscripten from Debian's
# sources, in one prefix; jni.h comes from the JDK (JNI_INCLUDE_DIRS, set by the script).
if(EMSCRIPTEN)
  set(GLIMMER_WEB_DEPS "" CACHE PATH "Prefix of zlib, libpng, libjpeg, pugixml and nlohmann-json built for the web")
  list(APPEND CMAKE_FIND_ROOT_PATH "${GLIMMER_WEB_DEPS}")
endif()

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# pugixml and nlohmann-json: their CMake packages when the prefix has them, else the header
# and (for pugixml) the library found by name.
find_package(pugixml CONFIG QUIET)
if(NOT TARGET pugixml::pugixml)
  find_path(GLIMMER_PUGIXML_INCLUDE pugixml.hpp REQUIRED)
  find_library(GLIMMER_PUGIXML_LIBRARY pugixml REQUIRED)
  add_library(pugixml::pugixml UNKNOWN IMPORTED)
  set_target_properties(pugixml::pugixml PROPERTIES
    IMPORTED_LOCATION "${GLIMMER_PUGIXML_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${GLIMMER_PUGIXML_INCLUDE}")
endif()
find_package(nlohmann_json 3 CONFIG QUIET)
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_path(GLIMMER_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp REQUIRED)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${GLIMMER_NLOHMANN_JSON_INCLUDE}")
endif()

# The names the modules link, as pkg-config names them on the desktop.
foreach(pair "ZLIB;ZLIB::ZLIB" "LIBPNG;PNG::PNG" "LIBJPEG;JPEG::JPEG" "PUGIXML;pugixml::pugixml")
  list(GET pair 0 name)
  list(GET pair 1 target)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::${name} INTERFACE ${target})
endforeach()

# jni.h is in the NDK's sysroot, on the compiler's own include path.
if(ANDROID)
  set(JNI_INCLUDE_DIRS "")
endif()
