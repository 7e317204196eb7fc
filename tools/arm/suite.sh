#!/usr/bin/env bash
# The whole test suite built for aarch64 (clang + libc++, as tools/arm/build.sh) and run under
# qemu-aarch64 through CTest's emulator (on demand: it is a full second build and several times
# slower than the native suite). ARM_SUITE_DIR (default build-arm-suite) picks the build folder;
# CTEST_ARGS are passed to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ARM_SUITE_DIR:-$root/build-arm-suite}
"$root/tools/arm/setup.sh"
libcxx=${ARM_LIBCXX_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/switchback-arm/libcxx}
src=$("$root/tools/android/debian-sources.sh")
box2d=("$src"/box2d-2.4.*)
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/tools/arm/aarch64-clang.cmake" \
  -DSWITCHBACK_ARM_LIBCXX="$libcxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWITCHBACK_LIBCXX=ON \
  -DSWITCHBACK_BOX2D_SOURCE="${box2d[0]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
