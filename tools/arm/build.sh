#!/usr/bin/env bash
# The aarch64 cross build: clang + LLVM's libc++ for aarch64-linux-gnu with every warning an error,
# against Debian's arm64 packages of the game's libraries (Box2D from Debian's source, compiled here
# as the phone's build compiles it). It builds the game's libraries and the
# game program (game-only mode: no tests or tools), which tools/arm/golden.py plays under qemu.
#   ARM_BUILD_DIR (default build-arm) picks the build folder; prints the program's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ARM_BUILD_DIR:-$root/build-arm}
"$root/tools/arm/setup.sh" >&2
libcxx=${ARM_LIBCXX_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/switchback-arm/libcxx}
# Box2D is built from Debian's source of it, without fused multiply-adds, as the phone's build does.
src=$("$root/tools/android/debian-sources.sh")
box2d=("$src"/box2d-2.4.*)
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/tools/arm/aarch64-clang.cmake" \
  -DSWITCHBACK_ARM_LIBCXX="$libcxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSWITCHBACK_BOX2D_SOURCE="${box2d[0]}" -DSWITCHBACK_GAME_ONLY=ON -DSWITCHBACK_WERROR=ON >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
rm -f "$build/configure.log"
cmake --build "$build" -j"$(nproc)" --target switchback resources >&2
program=$build/app/switchback
file -b "$program" | grep -q 'ARM aarch64' || { echo "build: $program is not an aarch64 program" >&2; exit 1; }
echo "$program"
