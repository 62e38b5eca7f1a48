#!/usr/bin/env bash
# The same game on two architectures: plays the tour of every screen and the three activity
# scripts headless, with one seed and the software renderer, on the x86-64 build and on the
# arm64 build under qemu, then compares what they left: traces, logs and dumps byte for byte,
# screenshots within the picture check's tolerance (picture_compare). Each run also records
# itself; the recording made on one architecture is replayed on the other and must give the
# recorded run's trace line for line.
#
#   tools/cross_check.sh [NATIVE_BUILD [ARM64_BUILD]]      (default: build build-arm64)
#
# A dump is taken with every screenshot, so each screen's scene is compared as well. The runs'
# folders stay in ARM64_BUILD/cross-check/ for a look at what differed. Exit status 1 when
# anything differs.
set -euo pipefail
cd "$(dirname "$0")/.."

native="$(realpath "${1:-build}")"
arm64="$(realpath "${2:-build-arm64}")"
games=(x86-64 "$native/desktop/glimmerparlor" arm64 "$arm64/emulated/glimmerparlor")
compare="$native/tests/picture_compare"
for f in "${games[1]}" "${games[3]}" "$compare"; do
  [ -x "$f" ] || { echo "cross check: $f is missing (tools/arm64.sh builds both)" >&2; exit 2; }
done
assets="$native/assets"
work="$arm64/cross-check"
rm -rf "$work"
mkdir -p "$work"

options=(--headless --renderer software --seed 1 --window 768x1024 --assets "$assets")

# play GAME FOLDER SCRIPT: one headless run in FOLDER, a fresh data folder, everything kept.
play() {
  local game="$1" dir="$2" script="$3"
  mkdir -p "$dir/tour" "$dir/screenshots"
  (cd "$dir" && "$game" "${options[@]}" --data-dir data --log log.txt --trace trace.txt \
     --record recording.script --script "$script" >out.txt 2>&1)
}

# replay GAME FOLDER RECORDING: the recording played with the options its first line names.
replay() {
  local game="$1" dir="$2" recording="$3"
  mkdir -p "$dir/tour" "$dir/screenshots"
  # shellcheck disable=SC2046  # the first line holds the options, split as words
  (cd "$dir" && "$game" --headless --renderer software --assets "$assets" --data-dir data \
     $(head -1 "$recording" | cut -c3-) \
     --script "$recording" --trace trace.txt >out.txt 2>&1)
}

scripts=()
for s in tour makeup dressup spa; do
  # Every screenshot is followed by a dump of the same name.
  awk '{ print } $1 == "screenshot" { f = $2; sub(/\.png$/, ".json", f); print "dump " f }' \
    "desktop/$s.script" >"$work/$s.script"
  scripts+=("$s")
done

# All runs at once: each is one thread, and the emulated ones are the slow ones.
pids=()
for s in "${scripts[@]}"; do
  for i in 0 2; do
    play "${games[i + 1]}" "$work/${games[i]}/$s" "$work/$s.script" & pids+=($!)
  done
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ $failed -ne 0 ]; then
  echo "cross check: a run failed; see $work/*/*/out.txt" >&2
  exit 1
fi

# Each recording on the other architecture.
pids=()
for s in "${scripts[@]}"; do
  replay "${games[3]}" "$work/arm64/$s/replay-of-x86-64" "$work/x86-64/$s/recording.script" & pids+=($!)
  replay "${games[1]}" "$work/x86-64/$s/replay-of-arm64" "$work/arm64/$s/recording.script" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ $failed -ne 0 ]; then
  echo "cross check: a replay failed; see $work/*/*/replay-of-*/out.txt" >&2
  exit 1
fi

same=0 differ=0
check() {  # check WHAT COMMAND...: counts COMMAND's success, and names WHAT when it fails
  local what="$1"; shift
  if "$@"; then same=$((same + 1)); else differ=$((differ + 1)); echo "differs: $what"; fi
}
for s in "${scripts[@]}"; do
  x="$work/x86-64/$s" a="$work/arm64/$s"
  for f in trace.txt log.txt; do
    check "$s: $f (diff $x/$f $a/$f)" cmp -s "$x/$f" "$a/$f"
  done
  for f in $(cd "$x" && find tour screenshots -name '*.json' | sort); do
    check "$s: $f" cmp -s "$x/$f" "$a/$f"
  done
  for f in $(cd "$x" && find tour screenshots -name '*.png' | sort); do
    check "$s: $f" "$compare" "$x/$f" "$a/$f"
  done
  # A recording ends with the session: the replay's trace is the run's, line for line.
  check "$s: the x86-64 recording replayed on arm64" cmp -s "$x/trace.txt" "$a/replay-of-x86-64/trace.txt"
  check "$s: the arm64 recording replayed on x86-64" cmp -s "$a/trace.txt" "$x/replay-of-arm64/trace.txt"
done
echo "cross-check: $same passed, $differ failed"
[ $differ -eq 0 ]
