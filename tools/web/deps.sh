#!/usr/bin/env bash
# The browser build's libraries (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, Box2D, FreeType, zlib,
# libpng, libogg, libvorbis), built with Emscripten from Debian's own source packages into a
# prefix of static libraries. Emscripten's "ports" would download their sources, which these
# machines cannot, and would not be the versions the desktop build uses.
#
# The prefix is cached outside the work tree, keyed by a hash of everything that goes into it
# (this script, the source fetcher, the compiler's version and the versions of the Debian
# packages), so a fresh clone reuses it and a change of any input builds a new one.
#
# usage: tools/web/deps.sh           builds the prefix when needed; prints its path last
# environment: SWITCHBACK_WEB_CACHE  the cache folder (default ~/.cache/switchback-web)
#              JOBS                  parallel compile jobs (default: the number of cores)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${SWITCHBACK_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/switchback-web}
jobs=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Source packages, and one binary package of each whose version stands for it in the key.
sources=(zlib libpng1.6 freetype libogg libvorbis libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf box2d)
binaries=(zlib1g libpng16-16 libfreetype6 libogg0 libvorbis0a libsdl2-2.0-0 libsdl2-image-2.0-0
          libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libbox2d2 nlohmann-json3-dev)

# The key: what makes the libraries (the recipe below the marker line, the source fetcher), the
# compiler and the packages' versions; the notes and settings above the marker are not in it.
key=$( {
  sed -n '/^# ---- recipe ----$/,$p' "$here/deps.sh"
  cat "$here/apt-src.sh"
  printf '%s\n' "${sources[@]}" "${binaries[@]}"
  emcc --version 2>/dev/null | head -n 1
  for b in "${binaries[@]}"; do
    printf '%s %s\n' "$b" "$(apt-cache policy "$b" 2>/dev/null | awk '/Candidate:/ { print $2 }')"
  done
} | sha256sum | cut -c1-16)
prefix="$cache/prefix-$key"

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# ---- recipe ----
echo "web deps: building the library prefix $prefix (once for these inputs)" >&2
start=$(date +%s)
work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
"$here/apt-src.sh" "$cache/apt" "$work/src" "${sources[@]}" >"$prefix/SOURCES.txt"
cat "$prefix/SOURCES.txt" >&2

srcdir() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

flags="-O2"
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
        -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags"
        -DPKG_CONFIG_EXECUTABLE=/bin/false -Wno-dev)
# cmake_build NAME [cmake options...]: configures, builds and installs one source package.
cmake_build() {
  local name=$1 dir
  shift
  dir=$(srcdir "$name")
  [ -n "$dir" ] || { echo "web deps: no source folder for $name" >&2; exit 1; }
  echo "web deps: $name" >&2
  emcmake cmake -S "$dir" -B "$work/build-$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 &&
    cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; echo "web deps: $name failed (log: $work/$name.log)" >&2; exit 1; }
}

zlib=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")
# zlib: its own configure script (Debian's source leaves out the Windows files its CMake wants).
echo "web deps: zlib" >&2
(cd "$(srcdir zlib)" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" install) \
  >"$work/zlib.log" 2>&1 || { tail -n 40 "$work/zlib.log" >&2; echo "web deps: zlib failed" >&2; exit 1; }
cmake_build libpng1.6 "${zlib[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DM_LIBRARY=
# FreeType reads compressed fonts with the zlib above (its own copy would clash with it).
cmake_build freetype "${zlib[@]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
# CMake cannot read type sizes out of a WebAssembly test program: they are given (wasm32).
sizes=()
for v in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  sizes+=(-DHAVE_${v%%:*}_SIZE=TRUE -D${v%%:*}_SIZE=${v##*:})
done
cmake_build libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"
cmake_build libvorbis -DOGG_ROOT="$prefix" -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"
cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
cmake_build libsdl2-image "${sdl[@]}" "${zlib[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include"
cmake_build libsdl2-mixer "${sdl[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
  -DSDL2MIXER_WAVE=ON -DVorbis_ROOT="$prefix" -DOgg_ROOT="$prefix" \
  -DVorbis_vorbisfile_INCLUDE_PATH="$prefix/include" -DVorbis_vorbisfile_LIBRARY="$prefix/lib/libvorbisfile.a"
cmake_build libsdl2-ttf "${sdl[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
cmake_build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# nlohmann/json is headers only: Debian's copy of them.
cp -r /usr/include/nlohmann "$prefix/include/"

# Every library the game links must be there.
for lib in libSDL2.a libSDL2_image.a libSDL2_mixer.a libSDL2_ttf.a libbox2d.a libfreetype.a libpng16.a \
           libz.a libvorbisfile.a libvorbis.a libogg.a; do
  [ -f "$prefix/lib/$lib" ] || { echo "web deps: $lib was not built" >&2; exit 1; }
done
touch "$prefix/.complete"
rm -rf "$work"
# Older prefixes are of inputs that changed: only the newest is kept.
find "$cache" -mindepth 1 -maxdepth 1 \( -name 'prefix-*' -o -name 'work-*' \) ! -name "prefix-$key" -exec rm -rf {} +
echo "web deps: prefix built in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
