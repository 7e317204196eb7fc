#!/usr/bin/env bash
# The browser build's end-to-end test (tools/web.sh --test runs it after the build): the site is
# played at a phone's size in Chromium, Firefox ESR and WebKitGTK's MiniBrowser, one after the
# other (web/test/e2e.mjs), then the desktop build reads back the level files the browser wrote.
# The test's npm packages are installed from the lockfile into the build folder, once for each
# lockfile; the browsers are Debian packages (tools/web/packages.txt). WebKit has no headless
# mode: the test runs under Xvfb (xvfb-run), which the headless engines do not mind.
#
#   tools/web/e2e.sh WEB_BUILD_DIR [ENGINE...]   (chromium firefox webkit: default all three;
#                                                 DESKTOP_BUILD_DIR: the desktop build, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
shift
desktop=${DESKTOP_BUILD_DIR:-$root/build}
out="$build/e2e-out"
driver="$build/e2e-driver"

mkdir -p "$driver"
for f in package.json package-lock.json .npmrc e2e.mjs drivers.mjs png.mjs; do cp "$root/web/test/$f" "$driver/"; done
stamp=$(sha256sum "$driver/package-lock.json" | cut -c1-16)
if [ "$(cat "$driver/.installed" 2>/dev/null)" != "$stamp" ]; then
  (cd "$driver" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$stamp" >"$driver/.installed"
fi

# The desktop reader for the read-back check.
if [ ! -f "$desktop/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$desktop" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$desktop" -j"${JOBS:-$(nproc)}" --target web_level_check >/dev/null

SERVE_PY="$root/tools/web/serve.py" xvfb-run -a -s "-screen 0 1280x1024x24" node "$driver/e2e.mjs" "$build/site" "$out" "$@"
# The rest runs in Chromium: the level files read back come from its run, and the page's audio
# and frame times are read through its DevTools protocol.
if [ $# -gt 0 ] && [[ " $* " != *" chromium "* ]]; then exit 0; fi
cp "$root/web/test/audio.mjs" "$driver/" && SERVE_PY="$root/tools/web/serve.py" node "$driver/audio.mjs" "$build/site" "$out/audio"
mapfile -t levels < <(find "$out/levels" -name 'level_*.json' | sort)
if [ ${#levels[@]} -eq 0 ]; then
  echo "web e2e: the browser wrote no level files to read back" >&2
  exit 1
fi
"$desktop/tools/web/web_level_check" "${levels[@]}"
echo "web e2e: ${#levels[@]} level files written in the browser read back exactly in the desktop build"
cp "$root/web/test/frames.mjs" "$driver/" && SERVE_PY="$root/tools/web/serve.py" node "$driver/frames.mjs" "$build/site" "$out"  # the play scene's frame times (web/test/frames.mjs)
