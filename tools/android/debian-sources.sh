#!/usr/bin/env bash
# Fetches and unpacks Debian's source packages of the libraries android/jni/CMakeLists.txt builds
# (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, Box2D, nlohmann/json) into a cache folder, and prints
# the folder. Source entries (deb-src) are added once, derived from the machine's own configured
# package sources. apt-get checks each file against the signed source index.
#   tools/android/debian-sources.sh [CACHE_DIR]   (default ~/.cache/switchback-android/src)
set -euo pipefail
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/switchback-android/src}
packages=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf box2d nlohmann-json3)
mkdir -p "$cache"
cd "$cache"
if [ -f .complete ]; then
  echo "$cache"
  exit 0
fi
if [ "$(id -u)" -ne 0 ] && ! ls ./*.dsc >/dev/null 2>&1; then
  echo "debian-sources: run as root once (it may add deb-src entries and runs apt-get update)" >&2
  exit 1
fi
# deb-src entries mirroring the configured deb ones, unless some exist already.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  out=/etc/apt/sources.list.d/switchback-deb-src
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f"
  done > "$out.sources"
  [ -s "$out.sources" ] || rm -f "$out.sources"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$out.list"
    [ -s "$out.list" ] || rm -f "$out.list"
  fi
  apt-get update -qq
fi
if ! ls ./*.dsc >/dev/null 2>&1; then
  apt-get source --download-only -qq "${packages[@]}" 2>&1 | grep -v 'unsandboxed' >&2 || true
fi
# Upstream's own tree as released: the .orig archive (Debian's patches are left out).
for tarball in ./*.orig.tar.*; do
  tar xf "$tarball"
done
touch .complete
echo "$cache"
