#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking glimmerparlor need
# (the benchmark: SFML as its peer, GL, /usr/bin/time and taskset, stress-ng for a loaded
# machine; perf and valgrind (callgrind) for profiling; the
# reliability checks of tools/reliability.sh: python3 and setpriv; the fuzz targets of
# tools/fuzz.sh: clang 14, its libFuzzer runtime and llvm-symbolizer; the Android checks of
# tests/android: Debian's copies of the NDK's log and asset manager headers, aapt2 and the
# platform's resources; the sound check of tools/audio_check.py: sox; the window tests: Xvfb
# and openbox, a window manager that frames windows as a desktop's does).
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
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}"
