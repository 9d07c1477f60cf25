#!/usr/bin/env bash
# Sets up what is missing, builds the sanitized debug build and runs the whole test suite.
# Where clang is installed it then builds the fuzz targets (the fuzz preset) and runs each for
# LARKMOOR_FUZZ_SECONDS (default 20) from the committed seeds; LARKMOOR_FUZZ=0 leaves them out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
cmake --preset debug
cmake --build --preset debug -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset debug -j "$jobs"

if [ "${LARKMOOR_FUZZ:-1}" != 0 ]; then
  if command -v clang++ > /dev/null 2>&1; then
    cmake --preset fuzz -DLARKMOOR_FUZZ_SECONDS="${LARKMOOR_FUZZ_SECONDS:-20}"
    cmake --build --preset fuzz -j "$jobs"
    ctest --preset fuzz -j "$jobs"
  else
    echo "test: no clang++ here, so the fuzz targets do not run"
  fi
fi
