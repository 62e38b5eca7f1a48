#!/usr/bin/env bash
# Prints glimmerparlor's benchmark table (bench/glimmer_bench.cpp says what each row measures).
#   tools/bench.sh            the full run (a few minutes)
#   tools/bench.sh --quick    a short smoke run (seconds): the same rows from fewer samples
#   tools/bench.sh --rows 5,6 only the rows named (with --quick or not)
# Builds ./build first when it is not there. Runs under its own X server (the SFML peer needs
# one) with llvmpipe's thread count fixed (GLIMMER_BENCH_THREADS, default 4, at most the
# machine's cores), so that the GL rows compare across runs and machines. The processes are not
# pinned to cores: on a shared machine the scheduler finds idle ones.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -x build/bench/glimmer_bench ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target glimmer_bench >/dev/null
fi

threads=${GLIMMER_BENCH_THREADS:-4}
[ "$threads" -le "$(nproc)" ] || threads=$(nproc)

export LP_NUM_THREADS=$threads
# No session bus: under an X server libdbus would start one for SDL's screen-saver calls.
export DBUS_SESSION_BUS_ADDRESS=disabled:
exec tools/xvfb_session.py --screen 1024x1024x24 build/bench/glimmer_bench "$@"
