#!/usr/bin/env python3
"""Makes the launcher icons from the game's app mark (resources/Sprites/UI/app_mark.svg, made by
tools/art/make_pictures.py), as PNGs of the usual densities:
- for phones before Android 8 (API 21-25): the mark with the usual margin, square with rounded
  corners (ic_launcher) and round (ic_launcher_round);
- for Android 8 and later, the adaptive icon's two 108 dp layers: the background
  (ic_launcher_back) is the mark's backdrop (its first, full-size rounded rect) enlarged until its
  corners lie outside the layer, so whatever shape the launcher cuts shows only the backdrop; the
  foreground (ic_launcher_fore) is the rest of the mark, small enough to stay inside the 66 dp
  circle every launcher shape keeps.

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
# The adaptive layers are 108 dp (2.25 times the 48 dp icon). The backdrop is drawn 124 dp wide
# (make() checks that its corners fall outside); the rest of the mark 62 dp wide, which keeps the
# app mark's track (within 235 of its 256-unit half width of the centre) well inside the 66 dp circle.
LAYER_SCALE = 108.0 / 48.0
LAYER_FILL = 124.0 / 108.0
FORE_FILL = 62.0 / 108.0


def wrapped(mark_text, round_, fill=FILL):
    """An SVG of the icon: the mark centred with the margin, clipped to a circle when round."""
    m = re.search(r'<svg[^>]*viewBox="([^"]+)"[^>]*>(.*)</svg>', mark_text, re.S)
    if not m:
        raise SystemExit("make_icons: %s has no viewBox" % MARK)
    x, y, w, h = (float(v) for v in m.group(1).split())
    inner = m.group(2)
    size = max(w, h)
    pad = size * (1 - fill) / 2
    scale = fill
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
    """(path, pixels, kind) of every PNG; kind is "square", "round" or "layer"."""
    for density, px in DENSITIES.items():
        for name in NAMES:
            yield (os.path.join(RES, "mipmap-" + density, name + ".png"), px,
                   "round" if name.endswith("_round") else "square")
        for kind in ("back", "fore"):
            yield (os.path.join(RES, "mipmap-" + density, "ic_launcher_%s.png" % kind),
                   round(px * LAYER_SCALE), kind)


def split_backdrop(mark_text):
    """(backdrop-only SVG, SVG without the backdrop): the backdrop is the first element after the
    defs, a rect as large as the view box."""
    m = re.search(r'viewBox="([^"]+)"', mark_text)
    _, _, w, _ = (float(v) for v in m.group(1).split())
    r = re.search(r'<rect x="0" y="0" width="%g" height="%g"[^>]*/>\n?' % (w, w), mark_text)
    if not r:
        raise SystemExit("make_icons: the app mark does not open with a full-size backdrop rect")
    head_end = mark_text.index(">", mark_text.index("<svg")) + 1
    defs = re.search(r"<defs>.*?</defs>", mark_text, re.S)
    head = mark_text[:head_end] + (defs.group(0) if defs else "")
    back = head + r.group(0) + "</svg>\n"
    fore = mark_text[:r.start()] + mark_text[r.end():]
    return back, fore


def corners_outside(mark_text):
    """True if the mark, drawn LAYER_FILL times the layer's size, covers the whole layer: its
    rounded corners (the radius of its first, full-size rect) lie outside the layer's square."""
    m = re.search(r'viewBox="([^"]+)"', mark_text)
    _, _, w, _ = (float(v) for v in m.group(1).split())
    r = re.search(r'<rect x="0" y="0" width="%g" height="%g" rx="([0-9.]+)"' % (w, w), mark_text)
    if not r:
        return False
    radius = float(r.group(1)) / w * LAYER_FILL  # in layer widths
    inset = (LAYER_FILL - 1) / 2  # how far the mark's edge lies outside the layer
    return inset >= radius * (1 - 2 ** -0.5)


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
    if not corners_outside(mark):
        raise SystemExit("make_icons: the app mark's corners would show inside the adaptive layer "
                         "(its background is not one full-size rounded rect any more): change LAYER_FILL")
    with tempfile.TemporaryDirectory() as tmp:
        back, fore = split_backdrop(mark)
        svgs = {"square": wrapped(mark, False), "round": wrapped(mark, True),
                "back": wrapped(back, False, LAYER_FILL), "fore": wrapped(fore, False, FORE_FILL)}
        for kind, text in svgs.items():
            with open(os.path.join(tmp, kind + ".svg"), "w", encoding="utf-8") as f:
                f.write(text)
        for path, px, kind in targets():
            os.makedirs(os.path.dirname(path), exist_ok=True)
            subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), "-o", path,
                            os.path.join(tmp, kind + ".svg")], check=True)
            print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(1 if check() else 0)
    make()
    sys.exit(1 if check() else 0)
