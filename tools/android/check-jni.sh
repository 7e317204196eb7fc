#!/usr/bin/env bash
# Configures and builds android/jni/CMakeLists.txt on the desktop against the sources of Debian's
# packages of the libraries it names, then plays a few seconds of the game it made. This proves
# the CMake generate step and the game-only mode that the phone's build runs; only the NDK
# toolchain differs there.
#   tools/android/check-jni.sh [--configure-only]   (CI runs the generate step only)
#   BUILD_DIR (default build-jni) picks the build folder.
set -euo pipefail
configure_only=
[ "${1:-}" = "--configure-only" ] && configure_only=1
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-jni}
"$root/tools/setup/install-deps.sh" "$root/tools/android/packages.txt"
src=$("$root/tools/android/debian-sources.sh")
one() { # the single folder matching a pattern
  local m=("$src"/$1)
  [ ${#m[@]} -eq 1 ] && [ -d "${m[0]}" ] || { echo "check-jni: no single $1 in $src" >&2; exit 1; }
  echo "${m[0]}"
}
start=$(date +%s)
mkdir -p "$build"
# Debian's SDL2_ttf source has no external/ folder: its FreeType is the system's (libfreetype-dev).
cmake -S "$root/android/jni" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DSWITCHBACK_SDL2_SOURCE="$(one 'SDL2-2.*')" \
  -DSWITCHBACK_SDL2_IMAGE_SOURCE="$(one 'SDL2_image-2.*')" \
  -DSWITCHBACK_SDL2_MIXER_SOURCE="$(one 'SDL2_mixer-2.*')" \
  -DSWITCHBACK_SDL2_TTF_SOURCE="$(one 'SDL2_ttf-2.*')" \
  -DSWITCHBACK_BOX2D_SOURCE="$(one 'box2d-2.4.*')" \
  -DSWITCHBACK_JSON_INCLUDE="$(one 'json-3.*')/single_include" \
  -DSWITCHBACK_TTF_VENDORED=OFF ${CI:+-DSWITCHBACK_WERROR=ON} >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
if [ -n "$configure_only" ]; then
  echo "android/jni configured and generated (game-only mode) against: $(cd "$src" && echo SDL2-2.* SDL2_*-2.* box2d-* json-*)"
  echo "jni generate check passed in $(( $(date +%s) - start )) s"
  exit 0
fi
cmake --build "$build" -j"$(nproc)" --target switchback resources >"$build/build.log" 2>&1 ||
  { tail -50 "$build/build.log"; exit 1; }
game=$build/switchback/app/switchback
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_AUDIODRIVER=dummy "$game" --headless --seed 7 --play 1 1 --autoplay --frames 600 \
  --resources "$build/switchback/resources" --data-dir "$data" --log "$data/log.txt" >"$build/play.log" 2>&1 ||
  { tail -20 "$build/play.log"; exit 1; }
ls "$data"/*.json >/dev/null
echo "android/jni built the game in game-only mode against:"
for d in "$src"/*/; do
  case $(basename "$d") in SDL2*|box2d*|json*) echo "  $(basename "$d")";; esac
done
echo "jni check passed in $(( $(date +%s) - start )) s"
