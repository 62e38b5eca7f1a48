#!/usr/bin/env bash
# Renews the picture check's references (tests/pictures/reference/) after an intended change of
# what a screen shows: builds the game, plays desktop/tour.script with the software renderer and
# keeps each screenshot as a small PNG. Look at every picture before committing it.
#   tools/refresh-pictures.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" -j6 --target pictures_test
GLIMMER_REFRESH_PICTURES=1 "$build/tests/pictures_test" --gtest_filter='Tour.*' --gtest_brief=1
git status --short tests/pictures/reference
