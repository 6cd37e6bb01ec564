#!/usr/bin/env bash
# Makes the browser build's toolchain and libraries, from Debian alone, under build/web-toolchain/:
#   - a Debian trixie tree (debootstrap) holding its emscripten (3.1.69, clang 19, libc++ 18: the
#     game's coroutines and charconv need a newer libc++ than bookworm's emscripten brings);
#   - zlib, SDL2, freetype, SDL2_ttf, SDL2_image, SDL2_mixer, SQLite and libcrypto built from
#     Debian's source packages, static, into /kt/prefix inside the tree;
#   - the game's two DejaVu fonts cut down to the scripts it writes (Latin, punctuation, symbols),
#     a third of their size, into /kt/prefix/share/fonts.
# Each step leaves a stamp naming what it made (the package list, each source's version); a second
# run with the same versions builds nothing. Needs root (debootstrap, chroot).
# Usage: scripts/web-toolchain.sh            make what is missing
#        scripts/web-toolchain.sh --print    print the tree's path (nothing is made)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=trixie
tree=$root/build/web-toolchain/$suite
if [ "${1:-}" = "--print" ]; then
    echo "$tree"
    exit 0
fi
mirror=${KT_DEBIAN_MIRROR:-http://deb.debian.org/debian}
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

# What the tree holds besides the base system.
tree_packages=(emscripten cmake ninja-build make tcl pkg-config dpkg-dev gcc libc6-dev nlohmann-json3-dev
               googletest fonts-dejavu-core fonttools)
libraries=(zlib libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3 openssl)

if [ "$(id -u)" -ne 0 ]; then
    echo "The browser build's toolchain is made in a Debian $suite tree; that needs root (debootstrap, chroot)." >&2
    exit 1
fi
if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
fi

in_tree() { chroot "$tree" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# 1. The tree.
if [ ! -f "$tree/.kt-base" ]; then
    rm -rf "$tree"
    mkdir -p "$(dirname "$tree")"
    echo "web toolchain: making a Debian $suite tree in $tree"
    debootstrap --variant=minbase "$suite" "$tree" "$mirror" >"$tree.debootstrap.log" 2>&1 ||
        { tail -20 "$tree.debootstrap.log" >&2; exit 1; }
    echo "deb-src $mirror $suite main" >"$tree/etc/apt/sources.list.d/kt-src.list"
    echo "$suite" >"$tree/.kt-base"
fi
cp /etc/resolv.conf "$tree/etc/resolv.conf" 2>/dev/null || true
want="${tree_packages[*]}"
if [ "$(cat "$tree/.kt-packages" 2>/dev/null)" != "$want" ]; then
    echo "web toolchain: installing ${tree_packages[*]} in the tree"
    in_tree apt-get update -qq
    in_tree env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${tree_packages[@]}" >"$tree.apt.log" 2>&1 || { tail -20 "$tree.apt.log" >&2; exit 1; }
    in_tree apt-get clean # the downloaded packages are not needed again
    echo "$want" >"$tree/.kt-packages"
fi

# 2. The libraries, each from its Debian source package, each stamped with its version and the
#    recipe it was built by (a changed recipe builds that library again).
mkdir -p "$tree/kt/prefix/stamps" "$tree/kt/sources" "$tree/kt/prefix/include"
cp "$root/scripts/web-libraries.sh" "$tree/kt/web-libraries.sh"
cp -a "$tree/usr/include/nlohmann" "$tree/kt/prefix/include/"
for lib in "${libraries[@]}"; do
    version=$(in_tree apt-cache showsrc "$lib" | sed -n 's/^Version: //p' | head -n 1)
    [ -n "$version" ] || { echo "web toolchain: no Debian source package $lib" >&2; exit 1; }
    recipe=$(awk -v lib="$lib" '$0 ~ "^"lib"\\)" {on=1} on {print} on && /;;/ {exit}' "$root/scripts/web-libraries.sh" |
             md5sum | cut -c1-12)
    version="$version recipe $recipe"
    stamp="$tree/kt/prefix/stamps/$lib"
    if [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
        continue
    fi
    echo "web toolchain: building $lib $version from its Debian source"
    start=$(date +%s)
    if ! in_tree env JOBS="$jobs" bash /kt/web-libraries.sh "$lib" >"$tree/kt/sources/$lib.log" 2>&1; then
        tail -30 "$tree/kt/sources/$lib.log" >&2
        echo "web toolchain: $lib failed; the whole log is $tree/kt/sources/$lib.log" >&2
        exit 1
    fi
    echo "$version" >"$stamp"
    echo "web toolchain: $lib built in $(($(date +%s) - start)) s"
done

# 3. The fonts the page downloads: DejaVu has glyphs for most of the world's scripts, the game
#    writes Latin text, numbers and a few symbols (and DejaVu has no CJK for its logs anyway).
unicodes="U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-27BF"
fonts_stamp="$tree/kt/prefix/stamps/fonts"
fonts_want="$(in_tree dpkg-query -W -f='${Version}' fonts-dejavu-core) $unicodes"
if [ "$(cat "$fonts_stamp" 2>/dev/null)" != "$fonts_want" ]; then
    mkdir -p "$tree/kt/prefix/share/fonts"
    for font in DejaVuSans DejaVuSans-Bold; do
        in_tree pyftsubset "/usr/share/fonts/truetype/dejavu/$font.ttf" --unicodes="$unicodes" \
            --layout-features='*' --output-file="/kt/prefix/share/fonts/$font.ttf" 2>/dev/null
    done
    echo "$fonts_want" >"$fonts_stamp"
fi
