#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# BUILD_DIR, BUILD_TYPE and SANITIZE choose the build folder, type and sanitizers; LIBCXX=1 builds
# with clang against LLVM's libc++ (the phone's and the browser's standard library).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/tools/setup/install-deps.sh"
args=(-DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}")
[ "${CI:-}" = "true" ] && args+=(-DSWITCHBACK_WERROR=ON)
if [ -n "${SANITIZE:-}" ]; then
  args+=(-DSWITCHBACK_SANITIZE=ON)
  # A write through a returned function's stack slot is caught only with this on (clang leaves it off).
  export ASAN_OPTIONS="detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi
[ -n "${LIBCXX:-}" ] && args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSWITCHBACK_LIBCXX=ON)
cmake -S "$root" -B "$build" "${args[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
