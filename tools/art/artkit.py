"""Shared palette, SVG helpers and the stroke lettering used by the picture generator.

Every picture is plain SVG that the game's loader can draw: paths and basic shapes, solid or
gradient paints, opacity and transforms. No text, filters, masks, clip paths, <use> or CSS.
"""
import math
import os

# The palette. Keep it small: every picture draws from these.
INK = "#1E2B38"        # outlines, dark text, shadows
INK_SOFT = "#3A4A5C"   # secondary dark
CREAM = "#FFF7EC"      # panels, light surfaces
TRACK = "#F4ECE1"      # the track slab
TRACK_DOT = "#E4D7C6"  # the dotted centre line on the track
WHITE = "#FFFFFF"
CORAL = "#E04672"      # primary accent (buttons, level numbers)
CORAL_DARK = "#B2305A"
ACCENT = "#C2345F"     # coral deep enough under white text for 4.5:1 (buttons, ribbons, headers)
RING = "#B76E62"       # lit indicator ring (the game's tint; the pictures are white and grey)
GOLD = "#F6BE3B"
GOLD_DARK = "#C98A12"
GOLD_LIGHT = "#FFE08A"
SLATE = "#8C9BAB"      # locked / disabled
SLATE_LIGHT = "#DCE2E8"
MINT = "#3DBE9C"       # "on" state
MINT_DEEP = "#167A5C"  # confirm buttons: white text on it reads at 5:1

# Character colours, by character id (the camera's background colour for that character).
# Each is dark enough that the cream track stands out from it at 3:1 or more, its glow included.
CHAR_COLORS = ["#2E86AB", "#3B8B5A", "#C8553D", "#6C4BA6", "#A66A0C", "#1F8276"]
CHAR_NAMES = ["Pip", "Mossy", "Ember", "Violet", "Sunny", "Frost"]

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RES = os.path.join(ROOT, "resources")

written = []


def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    """Blend colour a towards colour b by t (0..1)."""
    ra, ga, ba = hex_rgb(a)
    rb, gb, bb = hex_rgb(b)
    return rgb_hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def lighten(c, t):
    return mix(c, "#FFFFFF", t)


def darken(c, t):
    return mix(c, "#000000", t)


def fmt(v):
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return "0" if s == "-0" else s
    return str(v)


class Svg:
    """One picture. Shapes are appended as strings; gradients get unique ids."""

    def __init__(self, w, h, vb=None):
        self.w, self.h = w, h
        self.vb = vb if vb is not None else (0, 0, w, h)
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, stem):
        self._ids += 1
        return "%s%d" % (stem, self._ids)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        # The loader reads bare numbers as user-space lengths even for bounding-box units, so
        # bounding-box coordinates are written as percentages.
        x1, y1, x2, y2 = (_bb(v, units) for v in (x1, y1, x2, y2))
        gid = self.uid("lg")
        s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), c, fmt(a))
                    for o, c, a in _stops(stops))
        self.defs.append('<linearGradient id="%s" gradientUnits="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s'
                         '</linearGradient>' % (gid, units, x1, y1, x2, y2, s))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, units="objectBoundingBox", fx=None, fy=None):
        cx, cy, r = (_bb(v, units) for v in (cx, cy, r))
        if fx is not None:
            fx, fy = _bb(fx, units), _bb(fy, units)
        gid = self.uid("rg")
        s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), c, fmt(a))
                    for o, c, a in _stops(stops))
        focus = ""
        if fx is not None:
            focus = ' fx="%s" fy="%s"' % (fx, fy)
        self.defs.append('<radialGradient id="%s" gradientUnits="%s" cx="%s" cy="%s" r="%s"%s>%s'
                         '</radialGradient>' % (gid, units, cx, cy, r, focus, s))
        return "url(#%s)" % gid

    def add(self, s):
        self.body.append(s)
        return self

    def text(self):
        vb = " ".join(fmt(v) for v in self.vb)
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">%s\n%s\n</svg>\n'
                % (fmt(self.w), fmt(self.h), vb, defs, "\n".join(self.body)))

    def save(self, relpath):
        path = os.path.join(RES, relpath + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = self.text()
        with open(path, "w", encoding="utf-8") as f:
            f.write(data)
        written.append(relpath)
        return path


def _bb(v, units):
    return fmt(v * 100.0) + "%" if units == "objectBoundingBox" else fmt(v)


def _stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], 1))
        else:
            out.append(s)
    return out


def attrs(**kw):
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        parts.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), fmt(v) if isinstance(v, (int, float)) else v))
    return " ".join(parts)


def rect(x, y, w, h, rx=0, **kw):
    return "<rect %s/>" % attrs(x=x, y=y, width=w, height=h, rx=rx if rx else None, ry=rx if rx else None, **kw)


def circle(cx, cy, r, **kw):
    return "<circle %s/>" % attrs(cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return "<ellipse %s/>" % attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def path(d, **kw):
    return "<path %s/>" % attrs(d=d, **kw)


def line(x1, y1, x2, y2, **kw):
    return "<line %s/>" % attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def polygon(pts, **kw):
    return "<polygon %s/>" % attrs(points=" ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in pts), **kw)


def group(children, transform=None, opacity=None):
    return "<g %s>%s</g>" % (attrs(transform=transform, opacity=opacity), "".join(children))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_poly_path(pts, r):
    """A closed path through pts with every corner rounded by radius r (a quadratic blend)."""
    n = len(pts)
    d = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        rr = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        d.append(("M" if i == 0 else "L") + "%s %s" % (fmt(a[0]), fmt(a[1])))
        d.append("Q%s %s %s %s" % (fmt(p1[0]), fmt(p1[1]), fmt(b[0]), fmt(b[1])))
    return " ".join(d) + " Z"


# Stroke lettering: each letter is a list of path strings in a box 100 units tall (y down),
# drawn with a round-capped stroke. Width is the letter's advance without spacing.
LETTERS = {
    "S": (66, ["M62 16 C52 0 10 0 8 24 C6 48 62 46 62 72 C62 100 14 102 4 82"]),
    "W": (96, ["M0 0 L22 100 L48 28 L74 100 L96 0"]),
    "I": (0, ["M0 0 L0 100"]),
    "T": (64, ["M0 0 L64 0", "M32 0 L32 100"]),
    "C": (68, ["M68 18 C52 -6 0 -4 0 50 C0 104 52 106 68 82"]),
    "H": (62, ["M0 0 L0 100", "M62 0 L62 100", "M0 50 L62 50"]),
    "B": (60, ["M0 50 L32 50 C62 50 62 100 32 100 L0 100 L0 0 L28 0 C56 0 56 50 28 50"]),
    "A": (74, ["M0 100 L37 0 L74 100", "M14 64 L60 64"]),
    "K": (60, ["M0 0 L0 100", "M60 0 L4 58", "M24 38 L62 100"]),
    "Q": (84, ["M42 0 C-14 0 -14 100 42 100 C98 100 98 0 42 0 Z", "M54 70 L86 104"]),
    "U": (62, ["M0 0 L0 62 C0 106 62 106 62 62 L62 0"]),
    "L": (52, ["M0 0 L0 100 L52 100"]),
    "M": (80, ["M0 100 L0 0 L40 66 L80 0 L80 100"]),
    "E": (52, ["M52 0 L0 0 L0 100 L52 100", "M0 50 L42 50"]),
    "R": (58, ["M0 100 L0 0 L28 0 C62 0 62 54 28 54 L0 54", "M24 54 L60 100"]),
}


def word_layout(word, spacing):
    """Letter x offsets and the total width of a word set in LETTERS at height 100."""
    xs, x = [], 0.0
    for ch in word:
        w = LETTERS[ch][0]
        xs.append(x)
        x += w + spacing
    return xs, x - spacing


def letter_paths(ch, x, y, scale, stroke, width, opacity=None, linejoin="round"):
    out = []
    for d in LETTERS[ch][1]:
        out.append(path(d, fill="none", stroke=stroke, stroke_width=width / scale, stroke_linecap="round",
                        stroke_linejoin=linejoin, stroke_opacity=opacity))
    return group(out, transform="translate(%s %s) scale(%s)" % (fmt(x), fmt(y), fmt(scale)))
