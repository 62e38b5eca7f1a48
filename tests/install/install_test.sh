#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts every file in its usual place; the prefix is then
# moved, and the game installed there still finds its library and its art set.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/play_installed.sh"

cmake --install "$build" --prefix "$scratch/first" > "$scratch/install.log"
for f in bin/glimmerparlor lib/libglimmerparlor.so lib/libglimmerparlor-aac.so share/glimmerparlor/assets/Default1.png \
         "share/glimmerparlor/assets/tap button.mp3" share/applications/glimmerparlor.desktop \
         share/icons/hicolor/256x256/apps/glimmerparlor.png; do
  [ -e "$scratch/first/$f" ] || { echo "not installed: $f"; exit 1; }
done
# Both the built and the installed executable find libraries only where they lie: a run path
# with an empty entry would make the loader search the current folder too.
for exe in "$build/desktop/glimmerparlor" "$scratch/first/bin/glimmerparlor"; do
  runpath=$(readelf -d "$exe" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ "$runpath" = '$ORIGIN/../lib' ] || { echo "$exe: run path \"$runpath\", not \$ORIGIN/../lib"; exit 1; }
done
mv "$scratch/first" "$scratch/moved"
play_installed "$scratch/moved" "$scratch"
# Without the AAC module beside it, the installed game plays the m4a as it plays any sound it
# cannot decode: it never loads the build's copy of the module.
rm "$scratch/moved/lib/libglimmerparlor-aac.so"
if (play_installed "$scratch/moved" "$scratch" >/dev/null); then
  echo "the installed game decoded an m4a without the module beside it"; exit 1
fi
grep -q '^Cannot decode sound "ParticleNew.m4a": the decoding module cannot be loaded' "$scratch/log.txt" ||
  { echo "the installed game did not say it could not load the module:"; cat "$scratch/log.txt"; exit 1; }
echo "installed, moved and played"
