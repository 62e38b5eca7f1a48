#!/usr/bin/env bash
# The game on arm64, as phones run it: a cross build in ./build-arm64, its tests under
# qemu-aarch64, and the check that the headless tours give the same traces, dumps and pictures
# on both architectures.
#
#   tools/arm64.sh [--jobs N]
#
# 1. Installs the cross compiler (g++-aarch64-linux-gnu) and qemu-user, and makes an arm64
#    sysroot in build-arm64/sysroot from Debian's :arm64 packages of what the game and its tests
#    link. The packages are unpacked there (dpkg-deb -x), not installed: installing any :arm64
#    package would move the machine's own libc6 to the arm64 one's version, and
#    libsdl2-mixer-dev:arm64 cannot be installed beside the amd64 libjack-dev at all.
# 2. Builds ./build (x86-64) when its game or art set is missing: the arm64 build takes the art
#    set from there instead of running the generator under emulation.
# 3. Configures build-arm64 with cmake/aarch64-linux-gnu.cmake, builds it, and runs its CTest
#    suite through qemu-aarch64 (CMake's cross-compiling emulator). What cannot run there (the
#    JVM, X, the install tests, the art generator) is left out by the test fragments.
# 4. The cross-architecture check (tools/cross_check.sh): the tour and the three activity
#    scripts with one seed on both builds, traces and dumps byte for byte, screenshots within
#    the picture check's tolerance, and a recording made on each replayed on the other.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "arm64: unknown option $1" >&2; exit 2 ;;
  esac
done

build=build-arm64
sysroot="$PWD/$build/sysroot"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
step() { printf 'arm64: %s (%ds)\n' "$1" "$SECONDS"; }

# --- 1. cross compiler, emulator, sysroot ---------------------------------------------------
host_tools=(g++-aarch64-linux-gnu qemu-user)
missing=()
for p in "${host_tools[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
arch_added=1
dpkg --print-foreign-architectures | grep -qx arm64 || arch_added=0
if [ ${#missing[@]} -gt 0 ] || [ $arch_added -eq 0 ]; then
  step "installing ${missing[*]:-nothing}, adding the arm64 package lists"
  [ $arch_added -eq 1 ] || $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
  [ ${#missing[@]} -eq 0 ] ||
    $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
fi

# What the game, the runner and the tests link, as arm64 development packages (their own
# dependencies follow), and the header-only JSON library, which has no architecture.
sysroot_packages=(
  libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-mixer-dev:arm64
  libpng-dev:arm64 libjpeg-dev:arm64 zlib1g-dev:arm64 libpugixml-dev:arm64
  libavformat-dev:arm64 libavcodec-dev:arm64 libswresample-dev:arm64 libavutil-dev:arm64
  libegl-dev:arm64 libgles-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libcairo2-dev:arm64
  libstdc++6:arm64 nlohmann-json3-dev
)
# Left out of the sysroot: the C library's and the compiler's development files come with the
# cross compiler (an arm64 libc.so linker script here would name the host's /lib), and arm64
# programs such as pkg-config are not run.
not_unpacked='^(libc6-dev|linux-libc-dev|libcrypt-dev|libtirpc-dev|libnsl-dev|pkgconf|pkg-config)(:arm64)?$'

# Every package of the closure, each with its version, as apt resolves it for an empty system:
# only the arm64 ones and those without architecture go into the sysroot.
closure() {
  local empty
  empty=$(mktemp)
  apt-get -s -qq -o Dir::State::status="$empty" -o Debug::NoLocking=1 install --no-install-recommends \
    "${sysroot_packages[@]}" | awk '/^Inst / && /\[(arm64|all)\]/ { v = $3; gsub(/[()]/, "", v); print $2 "=" v }'
  rm -f "$empty"
}

mkdir -p "$build/debs"
list=$(closure | awk -F= -v skip="$not_unpacked" '$1 !~ skip' | sort) || list=""
if [ -z "$list" ]; then  # the arm64 package lists were never fetched on this machine
  $sudo apt-get update -qq
  list=$(closure | awk -F= -v skip="$not_unpacked" '$1 !~ skip' | sort) || list=""
fi
if [ -z "$list" ]; then
  echo "arm64: apt resolved no packages for the sysroot (are the arm64 lists there? apt-get update)" >&2
  exit 2
fi
if [ "$(cat "$sysroot/.packages" 2>/dev/null)" != "$list" ]; then
  deb() { compgen -G "$build/debs/${1%%:*}_$(sed 's/:/%3a/' <<<"$2")_*.deb" | head -1; }
  # Only what is not cached yet; `apt-get download` keeps the registry's file names.
  fetch=()
  while IFS='=' read -r name version; do
    [ -n "$(deb "$name" "$version")" ] || fetch+=("$name=$version")
  done <<<"$list"
  if [ ${#fetch[@]} -gt 0 ]; then
    step "fetching ${#fetch[@]} packages for the arm64 sysroot"
    (cd "$build/debs" && apt-get download -qq -o APT::Sandbox::User=root "${fetch[@]}")
  fi
  step "unpacking the sysroot"
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  while IFS='=' read -r name version; do
    dpkg-deb -x "$(deb "$name" "$version")" "$sysroot"
  done <<<"$list"
  # Links such as usr/lib/.../libz.so -> /lib/.../libz.so.1 point into the sysroot, relatively.
  find "$sysroot" -type l -lname '/*' | while read -r link; do
    ln -sfnr "$sysroot$(readlink "$link")" "$link"
  done
  printf '%s\n' "$list" >"$sysroot/.packages"
fi

# --- 2. the x86-64 build's game and art set ---------------------------------------------------
if [ ! -f build/assets/manifest.txt ] || [ ! -x build/desktop/glimmerparlor ] || [ ! -x build/tests/picture_compare ]; then
  step "building ./build for its art set and the x86-64 side of the check"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target assets glimmerparlor picture_compare
fi

# --- 3. the arm64 build and its tests under emulation -----------------------------------------
step "configuring $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DGLIMMER_ARM64_SYSROOT="$sysroot" \
  -DGLIMMER_ASSET_DIR="$PWD/build/assets" >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 2; }
grep '^-- Not run under emulation' "$build/configure.log" | sed 's/^-- /arm64: /'
step "building $build"
cmake --build "$build" -j"$jobs"
step "running the arm64 tests under qemu-aarch64"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600

# --- 4. the same runs on both architectures ---------------------------------------------------
step "comparing the headless tours on x86-64 and arm64"
tools/cross_check.sh build "$build"
step "done"
