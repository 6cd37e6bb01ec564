#!/usr/bin/env bash
# Shared set-up for ./play and ./test: install what is missing, configure, build.
# Usage: scripts/setup.sh BUILD_DIR [--target NAME]... [extra cmake args...]
# With --target only those targets (and what they need) are built; without, everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake ninja-build pkg-config
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libjpeg62-turbo-dev fonts-dejavu-core
          libsqlite3-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libcairo2-dev
          nlohmann-json3-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth chromium clang-format clang-14 libclang-rt-14-dev
          xdotool openbox x11-apps x11-utils imagemagick python3 debootstrap)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Kitchen Tower needs these packages. Run as root:" >&2
        echo "  apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build=$1; shift
targets=()
while [ $# -gt 0 ] && [ "$1" = "--target" ]; do
    targets+=(--target "$2")
    shift 2
done
jobs=$(nproc)
cmake -S "$root" -B "$root/$build" -G Ninja "$@" >/dev/null
cmake --build "$root/$build" -j "$jobs" "${targets[@]}"
