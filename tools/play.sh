#!/usr/bin/env bash
# Sets up what is missing, builds the release build and starts the game.
# Extra arguments go to the game, e.g. tools/play.sh --level 0:0:0
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release -DLARKMOOR_TESTS=OFF -DLARKMOOR_BENCH=OFF
cmake --build --preset release -j "$(nproc)" --target larkmoor
exec build/release/app/larkmoor --assets assets "$@"
