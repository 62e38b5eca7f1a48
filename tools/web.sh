#!/usr/bin/env bash
# The game in a web browser: a build of the engine and the game with Debian's Emscripten in
# ./build-web, and the page it makes, in build-web/page: index.html, host.js (the page's host),
# glimmerparlor.js and glimmerparlor.wasm (the game), assets/ (the art set).
#
#   tools/web.sh [--jobs N]
#
# 1. The libraries the engine links that Emscripten does not have (zlib, libpng, libjpeg-turbo,
#    pugixml) are built from Debian's source packages (apt-get source, through the deb-src lists
#    tools/install-deps.sh adds) into build-web/deps, once: a later run finds them there (unless
#    the way they are built here changed).
# 2. Builds ./build (the native build) when its art set is missing: the page takes the art set
#    from there, as the arm64 build does.
# 3. Configures build-web with Emscripten's CMake wrapper, builds the game, and lays the page out.
# Serve it with `python3 -m http.server` in build-web/page and open http://127.0.0.1:8000/.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown option $1" >&2; exit 2 ;;
  esac
done

build="$PWD/build-web"
deps="$build/deps"
step() { printf 'web: %s (%ds)\n' "$1" "$SECONDS"; }

# Emscripten's optimiser runs on the machine's Node.js, which finds Debian's Node modules
# (acorn) only through NODE_PATH. Its system libraries come built in Debian's package (a frozen
# cache): nothing is built into it and nothing is downloaded.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
command -v emcc >/dev/null || { echo "web: no emcc: run tools/install-deps.sh" >&2; exit 1; }

# --- 1. the libraries, from Debian's sources ----------------------------------------------
sources=(zlib libpng1.6 libjpeg-turbo pugixml)
# The libraries are built again when this part of the script changed since they were built.
recipe=$(sed -n '/^# --- 1\./,/^# --- 2\./p' "$0" | sha1sum | cut -d' ' -f1)
if [ "$(cat "$deps/done" 2>/dev/null)" != "$recipe" ]; then
  step "building ${sources[*]} from Debian's sources into $deps"
  rm -rf "$deps"
  mkdir -p "$deps/src" "$deps/include" "$deps/lib"
  (cd "$deps/src" && apt-get source -qq "${sources[@]}" >/dev/null) || {
    echo "web: apt-get source failed: the deb-src lists are missing (run tools/install-deps.sh)" >&2
    exit 1
  }
  src() { find "$deps/src" -maxdepth 1 -type d -name "$1-*" | head -1; }
  cflags=(-O2 -ffp-contract=off)

  # zlib and libpng are a handful of C files each: compiled as they are, without their build
  # systems (which would build and try to run their tests).
  z=$(src zlib)
  # The gz* file functions are left out: the engine inflates and deflates in memory only. Built
  # so, as the engine includes zconf.h, without HAVE_UNISTD_H: z_off_t is then long, the same
  # on both sides (with it, off_t, of 64 bits, which the engine would not know).
  (cd "$z" && for f in adler32 compress crc32 deflate infback inffast \
      inflate inftrees trees uncompr zutil; do emcc "${cflags[@]}" -c "$f.c" -o "$deps/$f.o"; done)
  (cd "$deps" && emar rcs lib/libz.a ./*.o && rm ./*.o)
  cp "$z/zlib.h" "$z/zconf.h" "$deps/include/"

  p=$(src libpng1.6)
  cp "$p/scripts/pnglibconf.h.prebuilt" "$deps/include/pnglibconf.h"
  cp "$p/png.h" "$p/pngconf.h" "$deps/include/"
  (cd "$p" && for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
      pngtrans pngwio pngwrite pngwtran pngwutil; do
      emcc "${cflags[@]}" -I"$deps/include" -c "$f.c" -o "$deps/$f.o"; done)
  (cd "$deps" && emar rcs lib/libpng.a ./*.o && rm ./*.o)

  x=$(src pugixml)
  em++ "${cflags[@]}" -c "$x/src/pugixml.cpp" -o "$deps/pugixml.o"
  (cd "$deps" && emar rcs lib/libpugixml.a pugixml.o && rm pugixml.o)
  cp "$x/src/pugixml.hpp" "$x/src/pugiconfig.hpp" "$deps/include/"

  j=$(src libjpeg-turbo)
  # Its size check of size_t misreads the wasm object; size_t is 4 bytes there.
  emcmake cmake -S "$j" -B "$deps/jpeg-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DENABLE_SHARED=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_PREFIX="$deps" \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 \
    -DCMAKE_C_FLAGS="${cflags[*]}" >"$deps/jpeg-configure.log"
  cmake --build "$deps/jpeg-build" -j"$jobs" --target jpeg-static >"$deps/jpeg-build.log"
  cp "$deps/jpeg-build/libjpeg.a" "$deps/lib/"
  cp "$j/jpeglib.h" "$j/jmorecfg.h" "$j/jerror.h" "$deps/jpeg-build/jconfig.h" "$deps/include/"

  # The JSON library is headers only, the same on every target: Debian's own, through a link.
  ln -s /usr/include/nlohmann "$deps/include/nlohmann"
  echo "$recipe" >"$deps/done"
fi

# --- 2. the art set, from the native build -------------------------------------------------
if [ ! -f build/assets/manifest.txt ]; then
  step "building ./build for its art set"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target assets -j"$jobs"
fi

# --- 3. the game and the page --------------------------------------------------------------
step "building the game with Emscripten in $build"
# jni.h and jni_md.h only declare types and the function tables: the JDK's serve every target.
javac=$(readlink -f "$(command -v javac)")
jdk=$(dirname "$(dirname "$javac")")
emcmake cmake -S . -B "$build/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLIMMER_WEB_DEPS="$deps" -DGLIMMER_ASSET_DIR="$PWD/build/assets" \
  -DJNI_INCLUDE_DIRS="$jdk/include;$jdk/include/linux" >"$build/configure.log" ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build/game" -j"$jobs"

page="$build/page"
rm -rf "$page"
mkdir -p "$page"
cp web/index.html web/host.js "$page/"
cp "$build/game/game/glimmerparlor.js" "$build/game/game/glimmerparlor.wasm" "$page/"
cp -r build/assets "$page/assets"
step "the page is in $page: $(du -sh "$page" | cut -f1) (index.html $(stat -c %s "$page/index.html") B, host.js $(stat -c %s "$page/host.js") B, glimmerparlor.js $(stat -c %s "$page/glimmerparlor.js") B, glimmerparlor.wasm $(stat -c %s "$page/glimmerparlor.wasm") B, assets $(du -s --apparent-size -B1 "$page/assets" | cut -f1) B)"
