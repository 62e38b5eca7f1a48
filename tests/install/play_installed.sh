#!/usr/bin/env bash
# Sourced by the install tests: play_installed PREFIX SCRATCH runs the game installed under
# PREFIX headless from the title screen through level select to the spa, whose shower ends its
# step with "ParticleNew.m4a", from a folder far from the build, and fails unless it ran through
# with every picture and sound found and decoded (headless decodes the first frame of every
# sound it plays: the m4a needs the AAC module installed beside the game library).
play_installed() {
  local prefix=$1 scratch=$2
  cat > "$scratch/tour.script" <<'SCRIPT'
wait 4.5
tap @mainscreen_Play-Button.png
wait 2.5
tap @Level_3.png
wait 1
down 0 384 909
move 0 390 760
move 0 396 599
wait 4
up 0 396 599
wait 0.5
SCRIPT
  (cd / && "$prefix/bin/glimmerparlor" --headless --seed 1 --data-dir "$scratch/data" \
      --script "$scratch/tour.script" --trace "$scratch/trace.txt" --log "$scratch/log.txt")
  grep -q "scene Level_Screen" "$scratch/trace.txt" || { echo "the installed game did not reach level select"; exit 1; }
  grep -q "effect play ParticleNew.m4a" "$scratch/trace.txt" || { echo "the installed game played no m4a"; exit 1; }
  if grep -E "^Cannot (find|decode)" "$scratch/log.txt"; then
    echo "the installed game misses art"; exit 1
  fi
  local library
  library=$(ldd "$prefix/bin/glimmerparlor" | awk '/libglimmerparlor/ {print $3}')
  [ "$(realpath "$library")" = "$(realpath "$prefix/lib/libglimmerparlor.so")" ] ||
    { echo "the installed executable takes its library from $library, not $prefix/lib"; exit 1; }
}
