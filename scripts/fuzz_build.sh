#!/usr/bin/env bash
# Configures build/fuzz with clang (only the libraries the fuzz targets need get built) and builds
# the named targets, or all of them.
#   scripts/fuzz_build.sh [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
if [ ! -f build/fuzz/build.ninja ]; then
    CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_FUZZ=ON >/dev/null
fi
if [ $# -eq 0 ]; then
    cmake --build build/fuzz -j "$jobs" --target fuzz_targets
else
    cmake --build build/fuzz -j "$jobs" --target "$@"
fi
