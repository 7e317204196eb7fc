#!/usr/bin/env python3
"""Makes the launcher icons that phones before Android 8 (API 21-25) show: PNGs of the usual
densities, drawn from the game's app mark (resources/Sprites/UI/app_mark.svg, made by
tools/art/make_pictures.py), square with rounded corners (ic_launcher) and round
(ic_launcher_round). Android 8 and later use the adaptive icon of mipmap-anydpi-v26.

    tools/android/make_icons.py          write the PNGs under android/app/src/main/res/
    tools/android/make_icons.py --check  exit 1 if a PNG is missing or not the size it must be

Rendering uses rsvg-convert (Debian's librsvg2-bin). The PNGs are committed, so a build needs
neither; re-run this after the app mark changes.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MARK = os.path.join(ROOT, "resources", "Sprites", "UI", "app_mark.svg")
RES = os.path.join(ROOT, "android", "app", "src", "main", "res")

# Launcher icon edge in pixels per density (48 dp).
DENSITIES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}
NAMES = ("ic_launcher", "ic_launcher_round")
# The mark fills 44 of the icon's 48 dp, the usual margin of a legacy launcher icon.
FILL = 44.0 / 48.0


def wrapped(mark_text, round_):
    """An SVG of the icon: the mark centred with the margin, clipped to a circle when round."""
    m = re.search(r'<svg[^>]*viewBox="([^"]+)"[^>]*>(.*)</svg>', mark_text, re.S)
    if not m:
        raise SystemExit("make_icons: %s has no viewBox" % MARK)
    x, y, w, h = (float(v) for v in m.group(1).split())
    inner = m.group(2)
    size = max(w, h)
    pad = size * (1 - FILL) / 2
    scale = FILL
    clip_def, clip_use = "", ""
    if round_:
        clip_def = '<clipPath id="icon_round"><circle cx="%g" cy="%g" r="%g"/></clipPath>' % (
            x + w / 2, y + h / 2, size / 2)
        clip_use = ' clip-path="url(#icon_round)"'
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">'
            '<defs>%s</defs><g transform="translate(%g %g) scale(%g)"><g%s>%s</g></g></svg>\n'
            % (size, size, size, size, clip_def, pad - x * scale, pad - y * scale, scale, clip_use, inner))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def targets():
    for density, px in DENSITIES.items():
        for name in NAMES:
            yield os.path.join(RES, "mipmap-" + density, name + ".png"), px, name.endswith("_round")


def check():
    faults = 0
    for path, px, _ in targets():
        size = png_size(path) if os.path.exists(path) else None
        if size != (px, px):
            print("launcher icon %s: %s, want %dx%d PNG" % (os.path.relpath(path, ROOT),
                                                           "missing" if size is None else "%dx%d" % size, px, px))
            faults += 1
    return faults


def make():
    with open(MARK, encoding="utf-8") as f:
        mark = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        for round_ in (False, True):
            with open(os.path.join(tmp, "icon%d.svg" % round_), "w", encoding="utf-8") as f:
                f.write(wrapped(mark, round_))
        for path, px, round_ in targets():
            os.makedirs(os.path.dirname(path), exist_ok=True)
            subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), "-o", path,
                            os.path.join(tmp, "icon%d.svg" % round_)], check=True)
            print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(1 if check() else 0)
    make()
    sys.exit(1 if check() else 0)
