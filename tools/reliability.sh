#!/usr/bin/env bash
# The reliability checks that ./test runs after CTest, each printing a one-line summary:
#   - a sanitizer build of the executable (build-asan: AddressSanitizer, UndefinedBehaviorSanitizer
#     and LeakSanitizer);
#   - the monkey: seeded random play over the whole game under that build;
#   - the broken-art tour: every screen and treatment over damaged copies of the art set, then
#     odd sound files played in a window (offscreen video, dummy audio);
#   - launches as an unprivileged user with files the player cannot read or write;
#   - settings durability: a thousand SIGKILLs while the sound setting flips and flushes;
#   - sound levels: a short tour in a window under Xvfb, the mixer's output recorded by SDL's
#     disk audio driver, with no clipped sample (tools/audio_check.py --quick, about 45 s).
# Needs ./build (the normal build, with its art set in build/assets). Outputs go to out/.
#   tools/reliability.sh [--quick]      (--quick: a few seeds, variants and kills)
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=80 variants=8 kills=1000
if [ "${1:-}" = "--quick" ]; then seeds=2 variants=1 kills=50; fi
jobs=$(nproc)
failed=()

if ! cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMER_SANITIZE=ON \
        -DGLIMMER_BUILD_TESTS=OFF -DGLIMMER_BUILD_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null; then
    echo "reliability: the sanitizer build cannot be configured"
    exit 1
fi
if ! cmake --build build-asan --target glimmerparlor >/dev/null; then
    echo "reliability: the sanitizer build failed"
    exit 1
fi
asan=build-asan/desktop/glimmerparlor

step() {
    local name=$1; shift
    local started=$SECONDS
    "$@" || failed+=("$name")  # a failed check is counted, and the others still run
    echo "  ($name: $((SECONDS - started)) s)"
}
step monkey tools/monkey.py --exe "$asan" --assets build/assets --seeds "$seeds" --minutes 10 \
    --jobs "$jobs" --out out/monkey
step "broken art" tools/broken_art.py --exe "$asan" --assets build/assets --variants "$variants" \
    --jobs "$jobs" --out out/broken-art
step unprivileged tools/unprivileged.sh build/desktop/glimmerparlor build/assets
step "settings kill" tools/settings_kill.py --exe build/desktop/glimmerparlor --kills "$kills" \
    --out out/settings-kill
step "sound levels" tools/audio_check.py --build build --quick

if [ ${#failed[@]} -gt 0 ]; then
    echo "reliability: FAILED: ${failed[*]}"
    exit 1
fi
