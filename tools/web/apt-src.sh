#!/usr/bin/env bash
# Fetches Debian source packages into a folder with apt-get source, through an apt set-up of our
# own (its lists live in the cache, the machine's apt is left as it is). The deb-src entries are
# made from the machine's configured binary sources, so the sources match the installed packages.
#
# usage: tools/web/apt-src.sh APT_DIR DEST_DIR PACKAGE...
set -euo pipefail
apt_dir=$1 dest=$2
shift 2
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$dest"

# deb-src twins of every enabled source: one-line lists and deb822 files alike.
src="$apt_dir/parts/switchback-src.sources.new"
: >"$src"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f" >>"$apt_dir/parts/switchback-src.list.new"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # Each stanza once, with Types: deb-src; stanzas that are switched off stay off.
  awk 'BEGIN { RS=""; ORS="\n\n" }
       /(^|\n)Enabled:[[:space:]]*no/ { next }
       /(^|\n)Types:[^\n]*deb([[:space:]]|$)/ { sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$src"
done
touch "$apt_dir/parts/switchback-src.list.new"
mv "$src" "$apt_dir/parts/switchback-src.sources"
mv "$apt_dir/parts/switchback-src.list.new" "$apt_dir/parts/switchback-src.list"

opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
      -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
      -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
apt-get "${opts[@]}" -qq update
cd "$dest"
for pkg in "$@"; do
  # The newest version first; a version whose files the mirror does not hold (security updates
  # are sometimes served without their sources) gives way to the next one.
  versions=$(apt-cache "${opts[@]}" madison "$pkg" | awk -F'|' -v p="$pkg" '
    $3 ~ /Sources/ { gsub(/ /, "", $1); gsub(/ /, "", $2); if ($1 == p) print $2 }' | sort -rV -u)
  [ -n "$versions" ] || { echo "apt-src: no source package $pkg" >&2; exit 1; }
  ok=
  for v in $versions; do
    if apt-get "${opts[@]}" -qq source "$pkg=$v" >"$apt_dir/source.log" 2>&1; then ok=$v; break; fi
    echo "apt-src: $pkg $v could not be fetched, trying an older one" >&2
  done
  [ -n "$ok" ] || { cat "$apt_dir/source.log" >&2; echo "apt-src: no version of $pkg could be fetched" >&2; exit 1; }
  echo "$pkg $ok"
done
