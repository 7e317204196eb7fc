#!/usr/bin/env python3
"""Writes every SVG picture, the animation controllers and the splash clip under resources/.

Run from anywhere: python3 tools/art/make_pictures.py
The output is deterministic (seeded), so re-running changes nothing unless this code changed.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artkit import *  # noqa: F401,F403  (palette and shape helpers)
from artkit import written
import characters

# --- track tiles ----------------------------------------------------------------------------------
T = 400  # tile pictures are stretched to their 4x4 cell; 400 px keeps them crisp


def tile_svg():
    return Svg(T, T)


def centre_dot(s):
    # Straight tiles are never rotated, so the only mark on the slab is a centre dot: a run of
    # tiles reads as a dotted centre line whichever way the track goes.
    s.add(circle(T / 2, T / 2, 22, fill=TRACK_DOT))


def make_tiles():
    s = tile_svg()
    s.add(rect(0, 0, T, T, fill=TRACK))
    centre_dot(s)
    s.save("Sprites/Tiles/straight")

    # Corner at rotation 0 joins the top and left edges; the outer corner (bottom right) is round.
    r = 300
    s = tile_svg()
    s.add(path("M0 0 L%d 0 L%d %d A%d %d 0 0 1 %d %d L0 %d Z" % (T, T, T - r, r, r, T - r, T, T), fill=TRACK))
    centre_dot(s)
    s.save("Sprites/Tiles/corner")

    # End at rotation 0 joins the left edge; the right side is a half disc.
    s = tile_svg()
    s.add(path("M0 0 L%d 0 A%d %d 0 0 1 %d %d L0 %d Z" % (T / 2, T / 2, T / 2, T / 2, T, T), fill=TRACK))
    centre_dot(s)
    s.save("Sprites/Tiles/end")

    s = tile_svg()
    s.add(rect(8, 8, T - 16, T - 16, rx=150, fill=TRACK))
    centre_dot(s)
    s.save("Sprites/Tiles/alone")

    # The gap: nothing solid, only a faint dashed ring so the eye sees where the jump lands.
    s = tile_svg()
    s.add(circle(T / 2, T / 2, 70, fill="none", stroke=WHITE, stroke_width=14, stroke_opacity=0.22,
                 stroke_dasharray="22 22", stroke_linecap="round"))
    s.save("Sprites/Tiles/gap")

    # The start platform: a big disc with a ring of studs; its centre stays plain for the level label.
    S = 1200
    s = Svg(S, S)
    c = S / 2
    s.add(circle(c, c, c, fill=TRACK))
    s.add(circle(c, c, c * 0.80, fill="none", stroke=TRACK_DOT, stroke_width=c * 0.035))
    for i in range(16):
        a = math.radians(i * 22.5)
        s.add(circle(c + math.cos(a) * c * 0.9, c + math.sin(a) * c * 0.9, c * 0.028, fill=TRACK_DOT))
    s.add(circle(c, c, c * 0.55, fill=lighten(TRACK, 0.35)))
    s.save("Sprites/Tiles/start")


# --- indicators -------------------------------------------------------------------------------------

def make_indicators():
    # The ring is white and its inner disc a dark grey, both opaque, so the game's tint colours
    # the ring and darkens the disc behind the symbol: lit (coral), the ring stands out from the
    # cream track and the white symbol from the deep disc. A waiting indicator's tint is pale and
    # half transparent, so it reads as a lighter, quieter ghost of the lit one.
    s = Svg(100, 100)
    s.add(circle(50, 50, 37, fill="#6E6E6E"))
    s.add(circle(50, 50, 41, fill="none", stroke=WHITE, stroke_width=9))
    s.add(circle(50, 50, 45.5, fill="none", stroke=INK, stroke_width=1.5, stroke_opacity=0.35))
    s.save("Sprites/Indicators/circle")

    s = Svg(100, 100)
    glow = s.radial([(0.6, RING, 0.0), (0.78, RING, 0.55), (1, RING, 0)], cx=0.5, cy=0.5, r=0.5)
    s.add(circle(50, 50, 50, fill=glow))
    s.add(circle(50, 50, 37, fill=darken(RING, 0.57)))
    s.add(circle(50, 50, 41, fill="none", stroke=RING, stroke_width=9))
    s.save("Sprites/Indicators/circle_lit")

    # Turn: one bold arrow to +x.
    s = Svg(100, 100)
    s.add(path(rounded_poly_path([(24, 43), (52, 43), (52, 29), (79, 50), (52, 71), (52, 57), (24, 57)], 3),
               fill=WHITE, stroke=INK, stroke_width=2.5, stroke_opacity=0.28, stroke_linejoin="round"))
    s.save("Sprites/Indicators/turn")

    # Jump: a hop over a gap, not an arrow. Two blocks of ground with the gap between them and a
    # bold arch from one to the other; it has no head, so it never reads as a turn.
    s = Svg(100, 100)
    s.add(path("M18 72 L36 72 M64 72 L82 72", stroke=WHITE, stroke_width=8, stroke_linecap="round"))
    arch = "M28 62 A22 22 0 0 1 72 62"
    s.add(path(arch, fill="none", stroke=INK, stroke_width=13, stroke_opacity=0.18, stroke_linecap="round"))
    s.add(path(arch, fill="none", stroke=WHITE, stroke_width=9, stroke_linecap="round"))
    s.save("Sprites/Indicators/jump")


# --- effects --------------------------------------------------------------------------------------

def make_effects():
    # White so the game can tint them; soft edges so a few of them read as a puff or a flash.
    s = Svg(100, 100)
    soft = s.radial([(0, WHITE, 0.95), (0.6, WHITE, 0.7), (1, WHITE, 0)], cx=0.5, cy=0.5, r=0.5)
    s.add(circle(50, 50, 50, fill=soft))
    s.save("Sprites/Effects/puff")

    # A burst: a ring and eight rays, drawn at the end tile when a level is won.
    s = Svg(200, 200)
    s.add(circle(100, 100, 62, fill="none", stroke=WHITE, stroke_width=10))
    for i in range(8):
        a = math.radians(i * 45)
        x1, y1 = 100 + math.cos(a) * 74, 100 + math.sin(a) * 74
        x2, y2 = 100 + math.cos(a) * 96, 100 + math.sin(a) * 96
        s.add(path("M%.1f %.1f L%.1f %.1f" % (x1, y1, x2, y2), stroke=WHITE, stroke_width=10,
                   stroke_linecap="round"))
    s.save("Sprites/Effects/burst")

    # The runner's shadow on the track: turns with the runner, never mirrored.
    s = Svg(100, 60)
    shade = s.radial([(0, INK, 0.35), (0.7, INK, 0.22), (1, INK, 0)], cx=0.5, cy=0.5, r=0.5)
    s.add(ellipse(50, 30, 50, 30, fill=shade))
    s.save("Sprites/Effects/shadow")


# --- coins ----------------------------------------------------------------------------------------

def coin(name, light, mid, dark, emblem):
    s = Svg(100, 100)
    s.add(ellipse(50, 56, 44, 42, fill=darken(dark, 0.25)))
    s.add(circle(50, 50, 44, fill=s.linear([(0, light), (1, dark)], x1=0.2, y1=0, x2=0.8, y2=1)))
    s.add(circle(50, 50, 33, fill=s.linear([(0, mid), (1, lighten(mid, 0.25))], x1=0, y1=0, x2=1, y2=1),
                 stroke=darken(mid, 0.18), stroke_width=3))
    s.add(emblem(s))
    s.add(path("M20 40 A32 32 0 0 1 44 17", fill="none", stroke=WHITE, stroke_width=5, stroke_opacity=0.6,
               stroke_linecap="round"))
    s.add(circle(50, 50, 44, fill="none", stroke=INK, stroke_width=2.5, stroke_opacity=0.4))
    s.save(name)


def make_coins():
    coin("Sprites/Coins/coin_0", GOLD_LIGHT, GOLD, GOLD_DARK,
         lambda s: polygon(star_points(50, 52, 20, 9), fill=GOLD_LIGHT, stroke=GOLD_DARK, stroke_width=2.5,
                           stroke_linejoin="round"))
    coin("Sprites/Coins/coin_1", "#B9F3E0", "#3DBE9C", "#1E7F6A",
         lambda s: path(rounded_poly_path([(50, 28), (70, 46), (50, 74), (30, 46)], 3), fill="#DFFBF2",
                        stroke="#1E7F6A", stroke_width=2.5, stroke_linejoin="round"))
    coin("Sprites/Coins/coin_2", "#FFC2D2", CORAL, CORAL_DARK,
         lambda s: path("M50 72 C30 58 26 46 32 38 C38 30 48 33 50 40 C52 33 62 30 68 38 C74 46 70 58 50 72 Z",
                        fill="#FFE4EC", stroke=CORAL_DARK, stroke_width=2.5, stroke_linejoin="round"))
    coin("Sprites/Coins/coin_3", "#D9CCF5", "#8E6BD8", "#4E3496",
         lambda s: path("M58 28 C44 30 36 42 38 54 C40 66 52 74 64 70 C52 68 44 58 46 46 C47 38 52 32 58 28 Z",
                        fill="#F1EBFF", stroke="#4E3496", stroke_width=2.5, stroke_linejoin="round"))


# --- background -----------------------------------------------------------------------------------

def make_background():
    # A slow-turning field of soft rings and pluses, white at low opacity over the camera colour.
    S = 4000
    s = Svg(S, S)
    rnd = random.Random(7)
    c = S / 2
    for r in (500, 1000, 1500, 1950):
        s.add(circle(c, c, r, fill="none", stroke=WHITE, stroke_width=26, stroke_opacity=0.035))
    placed = []
    tries = 0
    while len(placed) < 260 and tries < 5000:
        tries += 1
        x, y = rnd.uniform(60, S - 60), rnd.uniform(60, S - 60)
        if math.hypot(x - c, y - c) > c - 40:
            continue
        size = rnd.choice((28, 36, 48, 64, 90))
        if any(math.hypot(x - px, y - py) < (size + ps) * 1.6 for px, py, ps in placed):
            continue
        placed.append((x, y, size))
        op = rnd.uniform(0.05, 0.11)
        kind = rnd.random()
        if kind < 0.4:
            s.add(circle(x, y, size, fill=WHITE, fill_opacity=op))
        elif kind < 0.7:
            s.add(circle(x, y, size, fill="none", stroke=WHITE, stroke_width=size * 0.3, stroke_opacity=op))
        else:
            a = size * 0.9
            s.add(path("M%s %s L%s %s M%s %s L%s %s" % (fmt(x - a), fmt(y), fmt(x + a), fmt(y), fmt(x), fmt(y - a),
                                                         fmt(x), fmt(y + a)),
                       stroke=WHITE, stroke_width=size * 0.38, stroke_linecap="round", stroke_opacity=op,
                       transform="rotate(%d %s %s)" % (rnd.choice((0, 45)), fmt(x), fmt(y))))
    s.save("Sprites/Background/pattern")


# --- interface --------------------------------------------------------------------------------------
# Authored at the 1080x1920 reference canvas: a picture's px size is its size on that canvas.

def candy_button(name, w, h, top, bottom, lip, rx=None, stroke=None):
    rx = h / 2 if rx is None else rx
    s = Svg(w, h)
    lipd = h * 0.09
    s.add(rect(0, lipd, w, h - lipd, rx=rx, fill=lip))
    s.add(rect(0, 0, w, h - lipd, rx=rx, fill=s.linear([(0, top), (1, bottom)])))
    # The shine stays above the label's line, so white text keeps its contrast.
    s.add(rect(h * 0.18, h * 0.06, w - h * 0.36, (h - lipd) * 0.2, rx=(h - lipd) * 0.1, fill=WHITE,
               fill_opacity=0.18))
    if stroke:
        s.add(rect(1.5, 1.5, w - 3, h - 3, rx=rx, fill="none", stroke=stroke, stroke_width=3, stroke_opacity=0.5))
    s.save(name)


def round_button(name, d, top, bottom, lip):
    s = Svg(d, d)
    r = d / 2
    lipd = d * 0.06
    s.add(ellipse(r, r + lipd / 2, r, r - lipd / 2, fill=lip))
    s.add(circle(r, r - lipd / 2, r - lipd / 2, fill=s.linear([(0, top), (1, bottom)])))
    s.add(ellipse(r, r * 0.5, r * 0.55, r * 0.22, fill=WHITE, fill_opacity=0.22))
    s.save(name)


def make_buttons():
    candy_button("Sprites/UI/button_primary", 600, 170, ACCENT, darken(ACCENT, 0.08), darken(ACCENT, 0.35))
    candy_button("Sprites/UI/button_secondary", 600, 170, WHITE, "#F1E8DC", "#CDBFAE")
    # Deep enough under white text for 4.5:1 (the light mint stays for switches and frames).
    candy_button("Sprites/UI/button_green", 600, 170, lighten(MINT_DEEP, 0.08), MINT_DEEP, darken(MINT_DEEP, 0.3))
    candy_button("Sprites/UI/pill", 260, 90, lighten(INK, 0.2), INK, darken(INK, 0.4))
    candy_button("Sprites/UI/pill_light", 260, 90, WHITE, CREAM, "#CDBFAE")
    round_button("Sprites/UI/button_round", 170, ACCENT, darken(ACCENT, 0.08), darken(ACCENT, 0.35))
    round_button("Sprites/UI/button_round_light", 170, WHITE, "#F1E8DC", "#CDBFAE")
    round_button("Sprites/UI/button_round_dark", 170, lighten(INK, 0.22), INK, darken(INK, 0.4))


def make_panels():
    s = Svg(940, 1300)
    s.add(rect(0, 18, 940, 1282, rx=64, fill=INK, fill_opacity=0.35))
    s.add(rect(0, 0, 940, 1282, rx=64, fill=CREAM))
    s.add(rect(12, 12, 916, 1258, rx=54, fill="none", stroke=WHITE, stroke_width=6, stroke_opacity=0.8))
    s.save("Sprites/UI/panel")

    # Pop-up frame: a header band for the title, a cream body.
    W, H, hb = 880, 760, 150
    s = Svg(W, H)
    s.add(rect(0, 16, W, H - 16, rx=56, fill=INK, fill_opacity=0.35))
    s.add(rect(0, 0, W, H - 16, rx=56, fill=CREAM))
    s.add(path("M0 56 A56 56 0 0 1 56 0 L%d 0 A56 56 0 0 1 %d 56 L%d %d L0 %d Z" % (W - 56, W, W, hb, hb),
               fill=s.linear([(0, ACCENT), (1, darken(ACCENT, 0.08))])))
    s.add(rect(0, hb, W, 8, fill=CORAL_DARK, fill_opacity=0.6))
    s.add(rect(40, 16, W - 80, 22, rx=11, fill=WHITE, fill_opacity=0.15))
    s.save("Sprites/UI/popup_frame")

    # Dimming veil behind pop-ups (stretched to the screen).
    s = Svg(108, 192)
    s.add(rect(0, 0, 108, 192, fill=INK, fill_opacity=0.6))
    s.save("Sprites/UI/veil")

    # Tooltip: a rounded box with a small tail pointing down.
    W, H = 820, 380
    s = Svg(W, H)
    body = "M40 0 L%d 0 A40 40 0 0 1 %d 40 L%d %d A40 40 0 0 1 %d %d L%d %d L%d %d L%d %d L40 %d A40 40 0 0 1 0 %d L0 40 A40 40 0 0 1 40 0 Z" % (
        W - 40, W, W, H - 90, W - 40, H - 50, W / 2 + 40, H - 50, W / 2, H - 4, W / 2 - 40, H - 50, H - 50, H - 90)
    s.add(path(body, fill=INK, fill_opacity=0.3, transform="translate(0 6)"))
    s.add(path(body, fill=WHITE, stroke=CORAL, stroke_width=6))
    s.save("Sprites/UI/tooltip")

    # Header ribbon for titles.
    W, H = 760, 150
    s = Svg(W, H)
    s.add(path("M0 30 L70 30 L70 130 L0 130 L30 80 Z", fill=CORAL_DARK))
    s.add(path("M%d 30 L%d 30 L%d 130 L%d 130 L%d 80 Z" % (W, W - 70, W - 70, W, W - 30), fill=CORAL_DARK))
    s.add(rect(50, 10, W - 100, 110, rx=22, fill=s.linear([(0, ACCENT), (1, darken(ACCENT, 0.08))])))
    s.add(rect(70, 16, W - 140, 16, rx=8, fill=WHITE, fill_opacity=0.16))
    s.save("Sprites/UI/ribbon")

    # World cell background.
    W, H = 880, 300
    s = Svg(W, H)
    s.add(rect(0, 14, W, H - 14, rx=48, fill=INK, fill_opacity=0.3))
    s.add(rect(0, 0, W, H - 14, rx=48, fill=s.linear([(0, WHITE), (1, "#F3EADF")])))
    s.add(rect(24, 24, 240, H - 62, rx=32, fill=s.linear([(0, ACCENT), (1, darken(ACCENT, 0.08))])))
    s.save("Sprites/UI/world_cell")

    # Character cell frame and the "chosen" badge.
    s = Svg(300, 380)
    s.add(rect(0, 12, 300, 368, rx=44, fill=INK, fill_opacity=0.3))
    s.add(rect(0, 0, 300, 368, rx=44, fill=WHITE))
    s.add(rect(0, 300, 300, 68, rx=0, fill="#F3EADF"))
    s.add(path("M0 300 L300 300 L300 324 A44 44 0 0 1 256 368 L44 368 A44 44 0 0 1 0 324 Z", fill="#F3EADF"))
    s.save("Sprites/UI/char_cell")
    s = Svg(300, 380)
    s.add(rect(5, 5, 290, 358, rx=40, fill="none", stroke=MINT, stroke_width=10))
    s.save("Sprites/UI/char_cell_selected")


def icon(name, parts, size=96):
    s = Svg(size, size, (0, 0, 96, 96))
    for p in parts(s) if callable(parts) else parts:
        s.add(p)
    s.save("Sprites/UI/Icons/" + name)


def stroke_icon(d, w=11, **kw):
    return path(d, fill="none", stroke=WHITE, stroke_width=w, stroke_linecap="round", stroke_linejoin="round", **kw)


def gear(s):
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5 - 11.25 / 2)
        r = 42 if i % 2 == 0 else 32
        for da in (-6, 6):
            aa = a + math.radians(da)
            pts.append((48 + math.cos(aa) * r, 48 + math.sin(aa) * r))
    return [path(rounded_poly_path(pts, 2) + " M48 34 A14 14 0 1 0 48 62 A14 14 0 1 0 48 34 Z", fill=WHITE,
                 fill_rule="evenodd")]


def make_icons():
    icon("play", [path(rounded_poly_path([(30, 18), (80, 48), (30, 78)], 8), fill=WHITE)])
    icon("settings", gear)
    icon("home", [path(rounded_poly_path([(48, 12), (86, 46), (76, 46), (76, 84), (56, 84), (56, 62), (40, 62),
                                          (40, 84), (20, 84), (20, 46), (10, 46)], 4), fill=WHITE)])
    icon("arrow_left", [stroke_icon("M60 16 L28 48 L60 80", w=16)])
    icon("arrow_right", [stroke_icon("M36 16 L68 48 L36 80", w=16)])
    icon("character", [circle(48, 32, 20, fill=WHITE),
                       path("M12 88 C12 62 30 56 48 56 C66 56 84 62 84 88 Z", fill=WHITE)])
    icon("lock", [stroke_icon("M30 44 L30 32 C30 8 66 8 66 32 L66 44", w=10),
                  rect(18, 42, 60, 46, rx=12, fill=WHITE),
                  circle(48, 62, 6, fill=INK, fill_opacity=0.55), rect(45, 62, 6, 14, rx=3, fill=INK, fill_opacity=0.55)])
    icon("crown", lambda s: [path(rounded_poly_path([(10, 30), (30, 52), (48, 18), (66, 52), (86, 30), (78, 78), (18, 78)], 4),
                                  fill=s.linear([(0, GOLD_LIGHT), (1, GOLD)]), stroke=GOLD_DARK, stroke_width=4,
                                  stroke_linejoin="round"),
                             circle(10, 28, 6, fill=GOLD, stroke=GOLD_DARK, stroke_width=3),
                             circle(48, 16, 6, fill=GOLD, stroke=GOLD_DARK, stroke_width=3),
                             circle(86, 28, 6, fill=GOLD, stroke=GOLD_DARK, stroke_width=3),
                             rect(22, 66, 52, 6, rx=3, fill=GOLD_DARK, fill_opacity=0.5)])
    icon("coin", lambda s: [circle(48, 50, 40, fill=GOLD_DARK),
                            circle(48, 46, 40, fill=s.linear([(0, GOLD_LIGHT), (1, GOLD)])),
                            circle(48, 46, 29, fill="none", stroke=GOLD_DARK, stroke_width=4, stroke_opacity=0.6),
                            polygon(star_points(48, 47, 17, 8), fill=GOLD_LIGHT, stroke=GOLD_DARK, stroke_width=3,
                                    stroke_linejoin="round")])
    icon("video", [rect(8, 24, 58, 48, rx=12, fill=WHITE),
                   path(rounded_poly_path([(70, 42), (90, 28), (90, 68), (70, 54)], 4), fill=WHITE),
                   path(rounded_poly_path([(30, 36), (48, 48), (30, 60)], 3), fill=INK, fill_opacity=0.5)])
    icon("close", [stroke_icon("M24 24 L72 72 M72 24 L24 72", w=15)])
    icon("replay", [stroke_icon("M78 50 A30 30 0 1 1 66 26", w=12),
                    path(rounded_poly_path([(54, 12), (82, 18), (68, 42)], 3), fill=WHITE)])
    icon("quit", [stroke_icon("M40 16 L20 16 C16 16 14 18 14 22 L14 74 C14 78 16 80 20 80 L40 80", w=10),
                  stroke_icon("M38 48 L78 48", w=11),
                  path(rounded_poly_path([(66, 30), (88, 48), (66, 66)], 4), fill=WHITE)])
    speaker = path(rounded_poly_path([(10, 36), (28, 36), (50, 16), (50, 80), (28, 60), (10, 60)], 4), fill=WHITE)
    icon("sound", [speaker, stroke_icon("M62 34 C70 42 70 54 62 62", w=8), stroke_icon("M72 24 C86 38 86 58 72 72", w=8)])
    icon("sound_off", [speaker, stroke_icon("M62 36 L86 60 M86 36 L62 60", w=9)])
    note = [circle(28, 72, 13, fill=WHITE), circle(70, 64, 13, fill=WHITE),
            path(rounded_poly_path([(36, 72), (36, 22), (82, 12), (82, 64), (76, 64), (76, 26), (42, 33), (42, 72)], 2),
                 fill=WHITE)]
    icon("music", note)
    icon("music_off", note + [stroke_icon("M12 14 L86 86", w=9, stroke_opacity=1),
                              path("M12 14 L86 86", fill="none", stroke=INK, stroke_width=3, stroke_opacity=0.35,
                                   stroke_linecap="round", transform="translate(0 -7)")])
    icon("star", lambda s: [polygon(star_points(48, 52, 42, 19), fill=s.linear([(0, GOLD_LIGHT), (1, GOLD)]),
                                    stroke=GOLD_DARK, stroke_width=4, stroke_linejoin="round")])
    icon("check", [stroke_icon("M18 50 L40 72 L80 26", w=15)])
    icon("plus", [stroke_icon("M48 18 L48 78 M18 48 L78 48", w=15)])


def make_level_buttons():
    D = 180

    def base(name, face, rim, inner_rim, glow=None, op=1.0):
        s = Svg(D, D)
        if glow:
            s.add(circle(D / 2, D / 2, D / 2, fill=s.radial([(0.7, glow, 0.6), (1, glow, 0)])))
        s.add(circle(D / 2, D / 2 + 8, 76, fill=INK, fill_opacity=0.25 * op))
        s.add(circle(D / 2, D / 2, 76, fill=s.linear([(0, lighten(face, 0.5)), (1, face)])))
        s.add(circle(D / 2, D / 2, 71, fill="none", stroke=rim, stroke_width=10))
        s.add(circle(D / 2, D / 2, 62, fill="none", stroke=inner_rim, stroke_width=2.5, stroke_opacity=0.6))
        s.add(ellipse(D / 2, D / 2 - 38, 40, 14, fill=WHITE, fill_opacity=0.45))
        s.save(name)

    base("Sprites/UI/level_won", WHITE, GOLD, GOLD_DARK)
    base("Sprites/UI/level_current", WHITE, CORAL, CORAL_DARK, glow=GOLD_LIGHT)
    base("Sprites/UI/level_locked", SLATE_LIGHT, SLATE, INK_SOFT, op=0.6)

    # The crown that sits on a won level's top edge.
    s = Svg(110, 80, (-7, -4, 110, 80))
    s.add(path(rounded_poly_path([(6, 20), (26, 42), (48, 8), (70, 42), (90, 20), (82, 66), (14, 66)], 4),
               fill=s.linear([(0, GOLD_LIGHT), (1, GOLD)]), stroke=GOLD_DARK, stroke_width=5, stroke_linejoin="round"))
    for x, y in ((6, 18), (48, 6), (90, 18)):
        s.add(circle(x, y, 6, fill=GOLD, stroke=GOLD_DARK, stroke_width=3))
    s.save("Sprites/UI/level_crown")


def make_progress_and_switch():
    W, H = 640, 36
    s = Svg(W, H)
    s.add(rect(0, 4, W, H - 4, rx=(H - 4) / 2, fill=INK, fill_opacity=0.25))
    s.add(rect(0, 0, W, H - 4, rx=(H - 4) / 2, fill=SLATE_LIGHT))
    s.add(rect(6, 6, W - 12, 8, rx=4, fill=WHITE, fill_opacity=0.6))
    s.save("Sprites/UI/progress_line")
    s = Svg(W, H)
    s.add(rect(0, 0, W, H - 4, rx=(H - 4) / 2, fill=s.linear([(0, lighten(CORAL, 0.2)), (1, CORAL)])))
    s.add(rect(10, 6, W - 20, 8, rx=4, fill=WHITE, fill_opacity=0.3))
    s.save("Sprites/UI/progress_fill")
    s = Svg(80, 80)
    s.add(circle(40, 44, 34, fill=INK, fill_opacity=0.3))
    s.add(circle(40, 40, 34, fill=WHITE, stroke=CORAL, stroke_width=8))
    s.add(circle(40, 40, 12, fill=CORAL))
    s.save("Sprites/UI/progress_handle")

    for name, col in (("switch_bg_on", MINT), ("switch_bg_off", SLATE)):
        s = Svg(180, 96)
        s.add(rect(0, 6, 180, 90, rx=45, fill=darken(col, 0.3)))
        s.add(rect(0, 0, 180, 90, rx=45, fill=s.linear([(0, darken(col, 0.12)), (1, col)])))
        s.add(rect(6, 6, 168, 78, rx=39, fill="none", stroke=INK, stroke_width=3, stroke_opacity=0.15))
        s.save("Sprites/UI/" + name)
    s = Svg(80, 80)
    s.add(circle(40, 43, 36, fill=INK, fill_opacity=0.3))
    s.add(circle(40, 39, 36, fill=s.linear([(0, WHITE), (1, "#EDE4D8")])))
    s.add(ellipse(40, 24, 20, 8, fill=WHITE, fill_opacity=0.8))
    s.save("Sprites/UI/switch_knob")


def make_logo():
    # "SWITCHBACK": chunky cream letters with an ink outline and drop, over a coral track that turns.
    word = "SWITCHBACK"
    xs, total = word_layout(word, 44)
    sc = 1.0
    W = int(total * sc + 120)
    H = 300
    s = Svg(W, H)
    ox, oy = 60, 60
    tilt = [0, -6, 4, -4, 5, -5, 3, -4, 6, -3]
    track = "M40 %d L%d %d L%d %d L%d %d" % (H - 44, W * 0.36, H - 44, W * 0.52, H - 70, W - 40, H - 70)
    s.add(path(track, fill="none", stroke=darken(CORAL, 0.35), stroke_width=34, stroke_linecap="round",
               stroke_linejoin="round", transform="translate(0 8)"))
    s.add(path(track, fill="none", stroke=CORAL, stroke_width=34, stroke_linecap="round", stroke_linejoin="round"))
    s.add(path(track, fill="none", stroke=WHITE, stroke_width=6, stroke_opacity=0.7, stroke_dasharray="2 26",
               stroke_linecap="round"))
    layers = [(INK, 40, 10, 0.5), (INK, 40, 0, 1.0), (CREAM, 20, 0, 1.0)]
    for col, w, dy, op in layers:
        for ch, x, t in zip(word, xs, tilt):
            g = letter_paths(ch, 0, 0, sc, col, w, opacity=op)
            cx = ox + x * sc + LETTERS[ch][0] / 2
            s.add(group([g], transform="translate(%s %s) rotate(%d %s 50)" % (fmt(ox + x * sc), fmt(oy + dy + t * 0.8), t,
                                                                             fmt(LETTERS[ch][0] / 2))))
    s.add(circle(W - 40, H - 70, 22, fill=GOLD, stroke=INK, stroke_width=6))
    s.save("Sprites/UI/logo")

    # The app mark: a switchback track in a rounded square (for the title and the store icon).
    s = Svg(512, 512)
    s.add(rect(0, 0, 512, 512, rx=112, fill=s.linear([(0, lighten(CHAR_COLORS[0], 0.2)), (1, darken(CHAR_COLORS[0], 0.2))])))
    zig = "M120 400 L120 290 L300 290 L300 190 L392 190 L392 110"
    s.add(path(zig, fill="none", stroke=INK, stroke_width=74, stroke_opacity=0.3, stroke_linejoin="round",
               stroke_linecap="round", transform="translate(0 12)"))
    s.add(path(zig, fill="none", stroke=TRACK, stroke_width=74, stroke_linejoin="round", stroke_linecap="round"))
    s.add(path(zig, fill="none", stroke=TRACK_DOT, stroke_width=12, stroke_linecap="round", stroke_linejoin="round",
               stroke_dasharray="1 40"))
    s.add(circle(392, 110, 34, fill=CORAL, stroke=WHITE, stroke_width=10))
    s.save("Sprites/UI/app_mark")


# --- splash clip ----------------------------------------------------------------------------------

SPLASH_LETTER_H = 110


def make_splash():
    word = "QUILLMERE"
    stroke_w = 14
    sc = SPLASH_LETTER_H / 100.0
    xs, total = word_layout(word, 30)
    pad = 14
    letters = []
    for i, ch in enumerate(word):
        lw = LETTERS[ch][0]
        # Q's bowl overhangs its box on both sides.
        left = -20 if ch == "Q" else 0
        right = lw + (20 if ch == "Q" else 0)
        bw = (right - left) * sc + 2 * pad
        bh = 100 * sc + 2 * pad + (14 if ch == "Q" else 0)
        s = Svg(round(bw), round(bh))
        s.add(group([letter_paths(ch, 0, 0, sc, WHITE, stroke_w)],
                    transform="translate(%s %s)" % (fmt(pad - left * sc), fmt(pad))))
        s.save("Video/Splash/letter_%d" % i)
        cx = 540 - total * sc / 2 + xs[i] * sc + (left + right) / 2 * sc
        cy = 1160 + (7 if ch == "Q" else 0)
        letters.append((cx, cy))

    # The quill: a feather whose nib draws the underline.
    s = Svg(360, 360, (-180, -180, 360, 360))
    vane = "M-96 126 C-70 40 -10 -60 104 -150 C86 -60 40 30 -60 110 Z"
    s.add(path(vane, fill=s.linear([(0, WHITE), (1, "#CFE3EE")], x1=1, y1=0, x2=0, y2=1)))
    for t in (0.25, 0.45, 0.65):
        x0 = -96 + (104 + 96) * t
        y0 = 126 - (126 + 150) * t
        s.add(path("M%s %s l%s %s" % (fmt(x0 + 8), fmt(y0 + 6), 30, 8), stroke="#101820", stroke_width=7,
                   stroke_linecap="round"))
    s.add(path("M-112 150 C-60 60 10 -40 100 -140", fill="none", stroke=GOLD, stroke_width=7, stroke_linecap="round"))
    s.add(path("M-112 150 L-124 172", stroke=GOLD, stroke_width=9, stroke_linecap="round"))
    s.save("Video/Splash/quill")

    s = Svg(900, 900)
    s.add(circle(450, 450, 450, fill=s.radial([(0, "#2E86AB", 0.55), (0.5, "#2E86AB", 0.18), (1, "#2E86AB", 0)])))
    s.save("Video/Splash/glow")

    s = Svg(520, 520)
    s.add(circle(260, 260, 240, fill="none", stroke=WHITE, stroke_width=6, stroke_opacity=0.9))
    s.add(circle(260, 260, 222, fill="none", stroke=GOLD, stroke_width=3, stroke_opacity=0.8, stroke_dasharray="4 18",
                 stroke_linecap="round"))
    s.save("Video/Splash/ring")

    s = Svg(760, 20)
    s.add(rect(0, 4, 760, 12, rx=6, fill=GOLD))
    s.save("Video/Splash/underline")

    s = Svg(60, 60)
    s.add(polygon([(30, 0), (36, 24), (60, 30), (36, 36), (30, 60), (24, 36), (0, 30), (24, 24)], fill=GOLD_LIGHT))
    s.save("Video/Splash/spark")

    s = Svg(1080, 1920)
    s.add(rect(0, 0, 1080, 1920, fill=s.radial([(0, "#1C2B3A"), (1, "#0B1118")], cx=0.5, cy=0.45, r=0.7)))
    s.save("Video/Splash/backdrop")

    def key(f, x, y, scale=1.0, rot=0.0, alpha=1.0):
        return {"frame": f, "x": round(x, 1), "y": round(y, 1), "scale": round(scale, 3), "rotation": round(rot, 2),
                "alpha": round(alpha, 3)}

    layers = [
        {"picture": "Video/Splash/backdrop", "keys": [key(0, 540, 960)]},
        {"picture": "Video/Splash/glow", "keys": [key(0, 540, 820, 0.4, 0, 0), key(30, 540, 820, 1.1, 0, 1),
                                                   key(60, 540, 820, 1.0, 0, 0.9), key(200, 540, 820, 1.05, 0, 1),
                                                   key(239, 540, 820, 1.1, 0, 0.8)]},
        {"picture": "Video/Splash/ring", "keys": [key(6, 540, 820, 0.2, -90, 0), key(32, 540, 820, 1.06, -8, 1),
                                                   key(42, 540, 820, 1.0, 0, 1), key(239, 540, 820, 1.0, 40, 1)]},
        {"picture": "Video/Splash/quill", "keys": [key(14, 760, 560, 0.5, 40, 0), key(40, 548, 830, 1.08, -4, 1),
                                                    key(50, 540, 820, 1.0, 0, 1), key(200, 540, 812, 1.0, 2, 1),
                                                    key(239, 540, 808, 1.0, 3, 1)]},
    ]
    for i, (cx, cy) in enumerate(letters):
        f0 = 40 + i * 5
        layers.append({"picture": "Video/Splash/letter_%d" % i,
                       "keys": [key(f0, cx, cy + 60, 0.4, 0, 0), key(f0 + 10, cx, cy - 12, 1.12, 0, 1),
                                key(f0 + 16, cx, cy, 1.0, 0, 1), key(239, cx, cy, 1.0, 0, 1)]})
    layers.append({"picture": "Video/Splash/underline",
                   "keys": [key(88, 540, 1262, 0.02, 0, 0), key(104, 540, 1262, 1.0, 0, 1), key(239, 540, 1262, 1.0, 0, 1)]})
    rnd = random.Random(3)
    for i in range(7):
        a = rnd.uniform(0, math.tau)
        x, y = 540 + math.cos(a) * rnd.uniform(170, 290), 820 + math.sin(a) * rnd.uniform(170, 290)
        f0 = 34 + i * 9
        layers.append({"picture": "Video/Splash/spark",
                       "keys": [key(f0, x, y, 0.1, 0, 0), key(f0 + 8, x, y, 1.0, 45, 1), key(f0 + 22, x, y - 20, 0.2, 120, 0)]})
    clip = {"frameRate": 60, "frameCount": 240, "width": 1080, "height": 1920, "background": "#101820",
            "sound": "Sounds/splash", "layers": layers}
    p = os.path.join(RES, "Video", "splash.json")
    with open(p, "w", encoding="utf-8") as f:
        json.dump(clip, f, indent=1)
        f.write("\n")


def make_switch_controller():
    def slide(a, b):
        return [{"target": "knob", "property": "position", "keys": [[0.0, [a, 0]], [0.16, [b, 0]]]}]
    ctl = {
        "parameters": [{"name": "on", "type": "bool"}],
        "defaultState": "off",
        "states": [
            {"name": "off", "length": 0.1, "loop": True,
             "tracks": [{"target": "knob", "property": "position", "keys": [[0.0, [-40, 0]]]}]},
            {"name": "on", "length": 0.1, "loop": True,
             "tracks": [{"target": "knob", "property": "position", "keys": [[0.0, [40, 0]]]}]},
            {"name": "turnOn", "length": 0.16, "loop": False, "tracks": slide(-40, 40)},
            {"name": "turnOff", "length": 0.16, "loop": False, "tracks": slide(40, -40)},
        ],
        "transitions": [
            {"from": "off", "to": "turnOn", "bool": "on", "value": True},
            {"from": "turnOff", "to": "turnOn", "bool": "on", "value": True},
            {"from": "on", "to": "turnOff", "bool": "on", "value": False},
            {"from": "turnOn", "to": "turnOff", "bool": "on", "value": False},
            {"from": "turnOn", "to": "on", "exitTime": 1.0},
            {"from": "turnOff", "to": "off", "exitTime": 1.0},
        ],
    }
    characters.write_json("Animations/UI/Switch.json", ctl)


def main():
    make_tiles()
    make_indicators()
    make_effects()
    make_coins()
    make_background()
    make_buttons()
    make_panels()
    make_icons()
    make_level_buttons()
    make_progress_and_switch()
    make_logo()
    make_splash()
    make_switch_controller()
    characters.make_all()
    print("wrote %d pictures" % len(written))


if __name__ == "__main__":
    main()
