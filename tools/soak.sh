#!/usr/bin/env bash
# A long soak: one headless run of HOURS of game time of the monkey's random play (default 3),
# printing the peak resident memory of each game-hour, which must stay flat.
#   tools/soak.sh [HOURS] [SEED]      (uses ./build; ./test or a cmake build makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
exec tools/monkey.py --exe build/desktop/glimmerparlor --assets build/assets \
    --soak "${1:-3}" --first-seed "${2:-1}" --out out/soak
