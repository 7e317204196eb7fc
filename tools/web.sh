#!/usr/bin/env bash
# The game for a phone's browser. Installs what is missing (as root; otherwise prints the
# apt-get line and stops), builds the libraries from Debian's source packages once (cached in
# ~/.cache/switchback-web, see tools/web/deps.sh), and builds the site into build-web/site.
#
#   tools/web.sh            build
#   tools/web.sh --serve    build, then serve it on http://127.0.0.1:8080 (PORT=... for another)
#   tools/web.sh --test     build, then run the end-to-end test in Chromium, Firefox and WebKit
#
# WEB_BUILD_DIR chooses the build folder; JOBS the parallel jobs. See docs/WEB.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WEB_BUILD_DIR:-$root/build-web}
jobs=${JOBS:-$(nproc)}
mode=build
case "${1:-}" in
  "") ;;
  --serve) mode=serve ;;
  --test) mode=test ;;
  *) echo "usage: tools/web.sh [--serve | --test]" >&2; exit 2 ;;
esac

lists=("$root/tools/setup/packages.txt" "$root/tools/web/packages.txt")
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  extra=$(mktemp)
  trap 'rm -f "$extra"' EXIT
  printf 'nodejs\nnpm\n' >"$extra"
  lists+=("$extra")
fi
"$root/tools/setup/install-deps.sh" "${lists[@]}"

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
prefix=$(JOBS=$jobs "$root/tools/web/deps.sh" | tail -n 1)
args=(-DCMAKE_BUILD_TYPE=Release -DSWITCHBACK_WEB_PREFIX="$prefix")
[ "${CI:-}" = "true" ] && args+=(-DSWITCHBACK_WERROR=ON)
emcmake cmake -S "$root" -B "$build" "${args[@]}" >/dev/null
cmake --build "$build" -j"$jobs"

case $mode in
  serve)
    exec python3 "$root/tools/web/serve.py" "$build/site" --port "${PORT:-8080}" ;;
  test)
    exec "$root/tools/web/e2e.sh" "$build" ;;
esac
