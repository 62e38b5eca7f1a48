#!/usr/bin/env bash
# The Debian package: its file list, its dependencies read off the libraries the game links,
# and the game unpacked from it playing.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/play_installed.sh"

(cd "$build" && cpack -G DEB -B "$scratch/out" > "$scratch/cpack.log") || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' > "$scratch/files.txt"
for f in ./usr/bin/glimmerparlor ./usr/lib/libglimmerparlor.so ./usr/lib/libglimmerparlor-aac.so ./usr/share/glimmerparlor/assets/Default1.png \
         ./usr/share/glimmerparlor/assets/ParticleNew.m4a ./usr/share/applications/glimmerparlor.desktop \
         ./usr/share/icons/hicolor/256x256/apps/glimmerparlor.png; do
  grep -qxF "$f" "$scratch/files.txt" || { echo "not in the package: $f"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libavcodec libavformat libswresample libsdl2-2.0 libsdl2-mixer libpng16; do
  grep -q "$lib" <<< "$depends" || { echo "the package does not depend on $lib"; exit 1; }
done
dpkg-deb -x "$deb" "$scratch/root"
play_installed "$scratch/root/usr" "$scratch"
echo "packaged: $(wc -l < "$scratch/files.txt") entries"
