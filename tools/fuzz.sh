#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in a build folder of their own and runs
# each for a bounded time from its corpus in tests/fuzz/corpus/<target>/.
#
#   tools/fuzz.sh [--time SECONDS] [TARGET...]
#
# TARGET is property_list, settings, script or picture (default: all four); SECONDS is each
# target's running time (default 40). New inputs that widen coverage go to the build folder's
# working corpus, never into the repository. Any crash, sanitizer report, leak, input slower
# than 10 s or use of more than 2 GB fails the run: the reproducer's path is printed, and the
# exit status is 1. Installs nothing: tools/install-deps.sh brings clang and its fuzzer runtime.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=40
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(property_list settings script picture)
for t in "${targets[@]}"; do
  [ -d "tests/fuzz/corpus/$t" ] || { echo "fuzz: no target $t (no tests/fuzz/corpus/$t)" >&2; exit 2; }
done

cc=clang-14 cxx=clang++-14
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx is missing; tools/install-deps.sh installs it" >&2
  exit 2
fi
build="${GLIMMER_FUZZ_BUILD:-build-fuzz}"
jobs=$(nproc); [ "$jobs" -le 6 ] || jobs=6

echo "fuzz: building ${targets[*]} in $build"
mkdir -p "$build"
CC="$cc" CXX="$cxx" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMMER_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 2; }
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

passed=0 failed=0
for t in "${targets[@]}"; do
  work="$build/fuzz/$t"
  findings="$build/fuzz/findings/$t"
  log="$build/fuzz/$t.log"
  mkdir -p "$work/corpus" "$findings"
  rm -f "$findings"/*
  # The settings file may be up to 1 MiB and nest deep: let the fuzzer make inputs far past the
  # few kilobytes it starts from (the reader's limits, 64 deep, are reached in 130 bytes; a writer
  # without them overflowed at 80,000 deep, 160 KB).
  extra=()
  [ "$t" = settings ] && extra=(-max_len=200000)
  status=0
  # libFuzzer stops itself after max_total_time; the outer limit only catches a fuzzer that
  # cannot stop (a hang its own timer does not break).
  timeout --signal=KILL $((seconds + 120)) \
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" \
      "$work/corpus" "tests/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz: $t: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    failed=$((failed + 1))
    echo "fuzz: $t FAILED (exit $status) after ${runs:-?} runs; the end of $log:"
    grep -v '^libpng \|^	NEW_FUNC\|^#[0-9]' "$log" | tail -40
    reproducer=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)
    if [ -n "$reproducer" ]; then
      case "$(basename "$reproducer")" in
        crash-*|leak-*)
          # Once more with the slow unwinder, whose stacks also run through the system's
          # libraries (built without frame pointers), where the fast one stops.
          echo "fuzz: $t: the reproducer again, with whole stacks:"
          ASAN_OPTIONS="fast_unwind_on_malloc=0:fast_unwind_on_fatal=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
            timeout --signal=KILL 60 "$build/tests/fuzz/fuzz_$t" -timeout=10 -rss_limit_mb=2048 \
            "$reproducer" 2>&1 | grep -v '^libpng ' | grep -A30 'ERROR\|broken promise' | head -60 || true
          ;;
      esac
      echo "fuzz: $t: reproducer $reproducer"
      echo "fuzz: $t: run it again with $build/tests/fuzz/fuzz_$t $reproducer"
    elif [ "$status" -eq 137 ]; then
      echo "fuzz: $t: killed after $((seconds + 120)) s: the fuzzer itself hung"
    fi
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
