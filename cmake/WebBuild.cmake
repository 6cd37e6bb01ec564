# The browser build (emscripten): the libraries come from the prefix that
# scripts/web-toolchain.sh builds from Debian's sources, as imported targets under the same names
# the desktop build finds, so the libraries of src/ link them unchanged.
set(KT_WEB_PREFIX "/kt/prefix" CACHE PATH "Where the browser build's libraries are installed")
# The folders of src/ that only the desktop has: its HTTP client and its checkout browser.
set(KT_SKIP_FOLDERS curl chromium)

function(kt_web_library target file)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${KT_WEB_PREFIX}/lib/${file}
                                               INTERFACE_INCLUDE_DIRECTORIES "${KT_WEB_PREFIX}/include;${ARGN}")
endfunction()
kt_web_library(ZLIB::ZLIB libz.a)
kt_web_library(SQLite::SQLite3 libsqlite3.a)
kt_web_library(OpenSSL::Crypto libcrypto.a)
kt_web_library(freetype libfreetype.a)
kt_web_library(SDL2::SDL2 libSDL2.a ${KT_WEB_PREFIX}/include/SDL2)
kt_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a)
kt_web_library(SDL2_image::SDL2_image libSDL2_image.a)
kt_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
set_property(TARGET SDL2_ttf::SDL2_ttf PROPERTY INTERFACE_LINK_LIBRARIES "freetype;ZLIB::ZLIB;SDL2::SDL2")
set_property(TARGET SDL2_image::SDL2_image PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
set_property(TARGET SDL2_mixer::SDL2_mixer PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${KT_WEB_PREFIX}/include)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The game reports start-up faults (a bad content file) as exceptions: they must be caught, not abort.
# WebAssembly's own exceptions cost nothing until one is thrown; emscripten's older JavaScript ones
# send every call that may throw through a JavaScript trampoline (the busy building's step took
# nearly twice as long). The system libraries come prebuilt in this mode; freetype's setjmp is
# built for it too (scripts/web-libraries.sh).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# libc++ 18 has no floating-point from_chars yet; the game parses numbers with it.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/src/platform/web/charconv_compat.h)

# A page whose wasm keeps its functions' names, so that a profile in the DevTools reads as C++
# (KT_WEB_PROFILING=1 scripts/web-build.sh; bench/browser_build/web_figures.py --profile). The
# names make the wasm a fifth larger (0.2 MB more compressed): never the page served to players.
option(KT_WEB_PROFILING "Keep the functions' names in the browser build's wasm" OFF)
if(KT_WEB_PROFILING)
    add_link_options(--profiling-funcs)
endif()
