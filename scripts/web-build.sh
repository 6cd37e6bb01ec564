#!/usr/bin/env bash
# Builds the browser version of the game into build/web/ (kitchen-tower.html, .js, .wasm, .data),
# with the toolchain and libraries of scripts/web-toolchain.sh. The compiler lives in its Debian
# tree, so the sources are copied in (with their times, so an unchanged file is not compiled
# again) and the game built there; the page's files are copied out.
# Usage: scripts/web-build.sh [TARGET...]   (default: kitchen-tower and the unit tests run under node,
#        which land in build/web-tests/)
#        KT_WEB_PROFILING=1 scripts/web-build.sh   the page with its functions' names, for profiles,
#        built in a tree of its own into build/web-profiling/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/web-toolchain.sh"
tree=$("$root/scripts/web-toolchain.sh" --print)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(kitchen-tower web_from_chars_test)
tree_build=build
out=web
options=
if [ "${KT_WEB_PROFILING:-0}" = 1 ]; then
    tree_build=build-profiling
    out=web-profiling
    options=-DKT_WEB_PROFILING=ON
    targets=(kitchen-tower)
fi
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

mkdir -p "$tree/kt/src"
for part in CMakeLists.txt cmake src content tests/browser_build/node tests/platform/from_chars_contract_test.cpp; do
    rm -rf "${tree:?}/kt/src/$part"
    mkdir -p "$(dirname "$tree/kt/src/$part")"
    cp -a "$root/$part" "$tree/kt/src/$part"
done
chroot "$tree" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 bash -c "
    set -e
    cd /kt
    [ -f $tree_build/build.ninja ] || emcmake cmake -S src -B $tree_build -G Ninja -DCMAKE_BUILD_TYPE=Release $options >/dev/null
    cmake --build $tree_build -j $jobs --target ${targets[*]}
"
mkdir -p "$root/build/$out"
for f in "$tree"/kt/$tree_build/src/app/web/kitchen-tower.{html,js,wasm,data}; do
    name=$(basename "$f")
    # A file copied again only when it changed; its gzip copy (what kt-sandbox sends) with it.
    if [ ! -f "$root/build/$out/$name.gz" ] || ! cmp -s "$f" "$root/build/$out/$name"; then
        cp "$f" "$root/build/$out/$name"
        gzip -9 -n -c "$f" >"$root/build/$out/$name.gz"
    fi
done
[ "$out" = web ] || exit 0
mkdir -p "$root/build/web-tests"
for f in "$tree"/kt/build/tests/browser_build/node/web_*_test.{js,wasm}; do
    [ -f "$f" ] && cp -p "$f" "$root/build/web-tests/"
done
