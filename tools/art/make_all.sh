#!/bin/sh
# Re-makes every generated resource: the SVG pictures, the animation controllers, the splash clip
# and the sounds (prints the loudness table). Deterministic: unchanged code gives unchanged files.
set -e
here=$(dirname "$0")
python3 "$here/make_pictures.py"
python3 "$here/make_sounds.py"
