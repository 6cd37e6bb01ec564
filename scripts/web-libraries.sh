#!/usr/bin/env bash
# Runs inside the browser build's Debian tree (see web-toolchain.sh): fetches one Debian source
# package and builds it static with emscripten into /kt/prefix.
# Usage: web-libraries.sh PACKAGE
set -euo pipefail
lib=$1
prefix=/kt/prefix
jobs=${JOBS:-4}
mkdir -p "$prefix/include" "$prefix/lib"
work=/kt/sources/$lib
rm -rf "$work"
mkdir -p "$work"
cd "$work"
apt-get source -qq "$lib" >/dev/null 2>&1 || apt-get source "$lib"
src=$(find . -mindepth 1 -maxdepth 1 -type d | head -n 1)
cd "$src"

cmake_build() {
    emcmake cmake -S . -B kt-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build kt-build -j "$jobs"
    cmake --install kt-build
}

case "$lib" in
zlib)
    CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix"
    emmake make -j "$jobs" libz.a
    emmake make install-libs-only 2>/dev/null || { cp libz.a "$prefix/lib/"; cp zlib.h zconf.h "$prefix/include/"; }
    ;;
libsdl2)
    cmake_build -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_THREADS=OFF
    ;;
freetype)
    # Its rasteriser leaves a glyph by longjmp; the game's C++ throws with WebAssembly's own
    # exceptions, and a program has one way of unwinding, so its setjmp is built the same way.
    CFLAGS="-sSUPPORT_LONGJMP=wasm" cmake_build -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
    ;;
libsdl2-ttf)
    cmake_build -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_PLUTOSVG=OFF
    ;;
libsdl2-image)
    # PNG alone (screenshots); decoding through the bundled stb, writing through the bundled miniz.
    cmake_build -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
        -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
        -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
    ;;
libsdl2-mixer)
    # The game synthesises its sounds: no decoders are needed.
    cmake_build -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_WAVE=ON
    ;;
sqlite3)
    # Debian ships the sources, not the one-file amalgamation: make that natively, compile it with emcc.
    # One connection holds the file for good (exclusive locking): write-ahead logging then keeps its
    # index in memory, as a page has no shared memory between connections anyway.
    mkdir -p kt-native && cd kt-native
    ../configure --disable-tcl >/dev/null
    make -j "$jobs" sqlite3.c sqlite3.h >/dev/null
    # The log is folded into the file every 16 pages, so the copy the page keeps of both stays small.
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DEFAULT_WAL_AUTOCHECKPOINT=16
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
    cp sqlite3.h "$prefix/include/"
    ;;
openssl)
    emconfigure ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-async no-sock \
        no-tests no-apps no-docs no-ui-console --prefix="$prefix" --openssldir="$prefix/ssl"
    emmake make -j "$jobs" CROSS_COMPILE= build_generated
    emmake make -j "$jobs" CROSS_COMPILE= libcrypto.a
    cp libcrypto.a "$prefix/lib/"
    mkdir -p "$prefix/include/openssl"
    cp include/openssl/*.h "$prefix/include/openssl/"
    ;;
*)
    echo "web-libraries.sh: no recipe for $lib" >&2
    exit 1
    ;;
esac

# The extracted sources are not needed again (the stamp says what was built): space back.
cd /
rm -rf "$work"
