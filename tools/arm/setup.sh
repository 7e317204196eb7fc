#!/usr/bin/env bash
# Makes this machine ready for the aarch64 cross build: adds the arm64 architecture to dpkg (once),
# installs tools/arm/packages.txt through the project's installer, and unpacks the arm64 libc++ of
# tools/arm/libcxx.txt into a folder of its own (default ~/.cache/switchback-arm/libcxx, or
# ARM_LIBCXX_DIR), which tools/arm/build.sh compiles and links against.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libcxx=${ARM_LIBCXX_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/switchback-arm/libcxx}
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "run as root: dpkg --add-architecture arm64 && $here/setup.sh" >&2
    exit 1
  fi
  dpkg --add-architecture arm64
  apt-get update -qq
fi
"$here/../setup/install-deps.sh" "$here/packages.txt"

# The arm64 libc++, at the version of the amd64 clang (apt-get download checks each archive
# against the signed package index).
pkgs=()
while read -r pkg; do
  pkg=${pkg%%#*}; pkg=$(echo "$pkg" | tr -d '[:space:]')
  [ -n "$pkg" ] && pkgs+=("$pkg")
done <"$here/libcxx.txt"
stamp="$libcxx/.packages"
want=$(for p in "${pkgs[@]}"; do echo "$p $(apt-cache policy "$p:arm64" | sed -n 's/ *Candidate: //p')"; done)
if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  rm -rf "$libcxx"
  mkdir -p "$libcxx/debs"
  (cd "$libcxx/debs" && apt-get download -qq "${pkgs[@]/%/:arm64}" 2>&1 | grep -v unsandboxed >&2 || true)
  for deb in "$libcxx"/debs/*.deb; do
    dpkg-deb -x "$deb" "$libcxx"
  done
  [ -f "$libcxx/usr/lib/llvm-14/include/c++/v1/vector" ] || { echo "setup: no libc++ headers in $libcxx" >&2; exit 1; }
  echo "$want" >"$stamp"
fi
