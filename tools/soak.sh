#!/usr/bin/env bash
# A long soak: one headless run of HOURS of game time of the monkey's random play (default 3),
# with a screenshot every SHOTS game-minutes (default 10; 0 for none), printing the peak resident
# memory of each game-hour, which must stay flat.
#   tools/soak.sh [HOURS] [SEED] [SHOTS]      (uses ./build; ./test or a cmake build makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
exec tools/monkey.py --exe build/desktop/glimmerparlor --assets build/assets \
    --soak "${1:-3}" --first-seed "${2:-1}" --shots "${3:-10}" --out out/soak
