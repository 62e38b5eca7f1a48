#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking glimmerparlor need
# (the benchmark: SFML as its peer, GL, /usr/bin/time and taskset, stress-ng for a loaded
# machine; perf and valgrind (callgrind) for profiling; the
# reliability checks of tools/reliability.sh: python3 and setpriv; the fuzz targets of
# tools/fuzz.sh: clang 14, its libFuzzer runtime and llvm-symbolizer; the Android checks of
# tests/android: Debian's copies of the NDK's log and asset manager headers, aapt2 and the
# platform's resources; the sound check of tools/audio_check.py: sox; the window tests: Xvfb
# and openbox, a window manager that frames windows as a desktop's does; the web build of
# tools/web.sh: Emscripten, the acorn module its optimiser needs, and Debian's source lists, from
# which it builds the libraries the engine links; its browser test: Chromium).
# Skips apt entirely when everything is already there, so repeated runs stay fast.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libpugixml-dev zlib1g-dev nlohmann-json3-dev
  libcairo2-dev libjpeg-dev libpng-dev libfreetype-dev fonts-dejavu-core
  libgl1-mesa-dri libegl-mesa0 libegl-dev libgles-dev
  openjdk-17-jdk-headless
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev openbox
  libsfml-dev libgl-dev linux-perf time stress-ng valgrind
  python3 util-linux sox
  clang-14 libclang-rt-14-dev llvm-14
  android-liblog-dev android-platform-frameworks-native-headers aapt android-framework-res
  emscripten node-acorn chromium dpkg-dev
)

# tools/web.sh builds zlib, libpng, libjpeg-turbo and pugixml for the web from Debian's source
# packages (apt-get source), which need the source lists beside the binary ones.
sources_list=/etc/apt/sources.list.d/glimmerparlor-sources.sources
have_sources=1
grep -rqs "^Types:.*deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/ || have_sources=0

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ $have_sources -eq 1 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ $have_sources -eq 0 ]; then
  # The same archive and suites as the binary lists of a Debian 12 machine.
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $sudo tee "$sources_list" >/dev/null
fi
$sudo apt-get update
[ ${#missing[@]} -eq 0 ] && exit 0
$sudo apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}"
