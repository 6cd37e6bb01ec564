#!/usr/bin/env bash
# Runs one fuzz target for as long as wanted, on top of its checked-in seeds.
#   scripts/fuzz.sh TARGET SECONDS     e.g. scripts/fuzz.sh fuzz_save_reader 600
#   scripts/fuzz.sh --list             the targets
# Builds the targets with clang into build/fuzz first. New inputs the fuzzer finds go to
# build/fuzz/live-corpus/TARGET (kept between runs); a crash, leak or time-out is written to
# build/fuzz/artifacts/TARGET/ and ends the run. Every crash becomes a seed in
# tests/fuzz/corpus/TARGET/ once it is mended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${1:-}" = "--list" ]; then
    ls tests/fuzz/corpus
    exit 0
fi
if [ $# -ne 2 ] || [ ! -d "tests/fuzz/corpus/$1" ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh TARGET SECONDS (targets: $(ls tests/fuzz/corpus | tr '\n' ' '))" >&2
    exit 2
fi
target=$1
seconds=$2

scripts/fuzz_build.sh "$target"
live=build/fuzz/live-corpus/$target
artifacts=build/fuzz/artifacts/$target
mkdir -p "$live" "$artifacts"
exec "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$live" "tests/fuzz/corpus/$target"
