#!/usr/bin/env bash
# Sets up what is missing, builds the game (release, in build/play of its own) and starts it.
# Extra arguments go to the game, e.g. tools/play.sh --level 0:0:0
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset play
cmake --build --preset play -j "$(nproc)" --target larkmoor
exec build/play/app/larkmoor --assets assets "$@"
