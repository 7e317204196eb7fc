"""The six runners: body and leg drawings, faces, selection portraits and animation controllers.

Drawing coordinates are SVG pixels, y down. A body picture is 46x46 px with its centre at (0, 0);
a leg picture is 16x28 px with the hip at its centre, the leg hanging down to y = +13.
"""
import json
import math
import os

from artkit import (INK, WHITE, CHAR_COLORS, Svg, circle, ellipse, path, rect, group, polygon,
                    lighten, darken, mix, fmt, star_points, RES)

BODY = 46
LEG_W, LEG_H = 16, 28
OUT = 2.2  # outline width

# Where each part's centre sits relative to the character's origin, in the character's local
# units (100 px = 1 unit, y up). The animation controllers key these positions.
BODY_POS = (0.0, 0.04)
FRONT_POS = (0.06, -0.13)
BACK_POS = (-0.05, -0.13)


def eye(x, y, r=4.2, look=1.2, dizzy=False):
    if dizzy:
        d = r * 0.8
        return group([path("M%s %s L%s %s M%s %s L%s %s" % (fmt(x - d), fmt(y - d), fmt(x + d), fmt(y + d),
                                                           fmt(x - d), fmt(y + d), fmt(x + d), fmt(y - d)),
                           stroke=INK, stroke_width=2.2, stroke_linecap="round", fill="none")])
    return group([ellipse(x, y, r, r * 1.12, fill=WHITE, stroke=INK, stroke_width=1.4),
                  circle(x + look, y + 0.4, r * 0.55, fill=INK),
                  circle(x + look + 0.9, y - 0.9, r * 0.2, fill=WHITE)])


def shine(cx, cy, rx, ry, rot=-30, op=0.35):
    return ellipse(cx, cy, rx, ry, fill=WHITE, fill_opacity=op, transform="rotate(%s %s %s)" % (rot, fmt(cx), fmt(cy)))


def blush(x, y, op=0.45):
    return ellipse(x, y, 3.2, 2.0, fill="#FF7A8A", fill_opacity=op)


# --- bodies -----------------------------------------------------------------------------------
# Each returns a list of SVG fragments, drawn in a 46x46 box centred on (0, 0).

def body_pip(s, dizzy):
    base = "#FFD45C"
    g = s.radial([(0, lighten(base, 0.45)), (1, darken(base, 0.08))], cx=0.35, cy=0.3, r=0.75)
    cap = CHAR_COLORS[0]
    return [
        path("M-17 4 L-22 -1 L-21 7 Z", fill=darken(base, 0.12), stroke=INK, stroke_width=1.6, stroke_linejoin="round"),
        circle(0, 3, 17, fill=g, stroke=INK, stroke_width=OUT),
        ellipse(-5, 8, 7, 4.5, fill=darken(base, 0.1), transform="rotate(-20 -5 8)"),
        path("M15 -1 L23 3 L15 7 Z", fill="#F28C28", stroke=INK, stroke_width=1.5, stroke_linejoin="round"),
        path("M-13 -7 C-12 -20 12 -21 14 -8 Z", fill=cap, stroke=INK, stroke_width=OUT, stroke_linejoin="round"),
        path("M8 -9 C14 -11 20 -10 22 -7 C18 -5 12 -5 8 -6 Z", fill=darken(cap, 0.2), stroke=INK,
             stroke_width=1.5, stroke_linejoin="round"),
        circle(0, -17, 2.6, fill=WHITE, stroke=INK, stroke_width=1.2),
        shine(-7, -9, 3, 1.6, op=0.4),
        eye(8, 0, 4, dizzy=dizzy),
        blush(5, 8),
    ]


def body_mossy(s, dizzy):
    base = "#6CC15A"
    g = s.radial([(0, lighten(base, 0.35)), (1, darken(base, 0.15))], cx=0.35, cy=0.3, r=0.8)
    leaf = "#3E9A46"
    return [
        path("M-2 -11 C-3 -16 -1 -19 1 -21", stroke=darken(leaf, 0.2), stroke_width=2, fill="none", stroke_linecap="round"),
        path("M1 -20 C6 -25 14 -23 15 -18 C10 -15 4 -16 1 -20 Z", fill=leaf, stroke=INK, stroke_width=1.5),
        path("M0 -19 C-4 -24 -11 -23 -12 -19 C-8 -16 -3 -16 0 -19 Z", fill=lighten(leaf, 0.15), stroke=INK, stroke_width=1.5),
        rect(-19, -12, 38, 31, rx=13, fill=g, stroke=INK, stroke_width=OUT),
        circle(-10, 10, 2.6, fill=darken(base, 0.18)),
        circle(-13, 2, 1.8, fill=darken(base, 0.18)),
        circle(-4, 15, 1.6, fill=darken(base, 0.18)),
        circle(10, -11, 6.5, fill=g, stroke=INK, stroke_width=OUT),
        eye(10.5, -11, 4.2, dizzy=dizzy),
        path("M9 4 C12 8 16 7 17 3", stroke=INK, stroke_width=1.8, fill="none", stroke_linecap="round"),
        blush(6, 4),
        shine(-10, -5, 4, 2, op=0.35),
    ]


def body_ember(s, dizzy):
    base = "#FF7A3D"
    g = s.linear([(0, "#FFB347"), (1, "#E8502F")], x1=0, y1=0, x2=0, y2=1)
    return [
        path("M-15 -4 C-18 -12 -13 -18 -9 -22 C-9 -17 -6 -15 -4 -15 C-4 -20 0 -23 4 -23 "
             "C2 -19 6 -16 9 -15 C10 -17 12 -18 14 -18 C12 -12 18 -8 17 2 Z",
             fill="#FFC94A", stroke=INK, stroke_width=OUT, stroke_linejoin="round"),
        path("M-16 2 C-17 -10 -8 -15 2 -15 C12 -15 19 -8 18 3 C18 14 10 19 1 19 C-8 19 -16 13 -16 2 Z",
             fill=g, stroke=INK, stroke_width=OUT),
        path("M16 -2 L23 3 L16 8 Z", fill=darken(base, 0.1), stroke=INK, stroke_width=1.5, stroke_linejoin="round"),
        circle(22, 3, 1.6, fill=INK),
        ellipse(2, 11, 8, 6, fill="#FFE1A8"),
        path("M4 -6 L13 -8", stroke=INK, stroke_width=2, stroke_linecap="round") if not dizzy else "",
        eye(9, -2, 3.8, dizzy=dizzy),
        blush(5, 6),
        shine(-8, -7, 3.5, 1.8, op=0.3),
    ]


def body_violet(s, dizzy):
    base = "#B79CE8"
    g = s.radial([(0, lighten(base, 0.35)), (1, darken(base, 0.1))], cx=0.35, cy=0.35, r=0.75)
    hat = CHAR_COLORS[3]
    hg = s.linear([(0, lighten(hat, 0.15)), (1, darken(hat, 0.2))], x1=0, y1=0, x2=1, y2=1)
    return [
        ellipse(0, 7, 15, 15.5, fill=g, stroke=INK, stroke_width=OUT),
        path("M-19 -3 C-10 -7 10 -7 19 -3 C12 0 -12 0 -19 -3 Z", fill=darken(hat, 0.25), stroke=INK, stroke_width=1.6),
        path("M-12 -4 C-9 -12 -6 -18 -2 -20 C-8 -22 -14 -20 -19 -22 C-12 -14 -3 -16 2 -21 "
             "C6 -14 10 -8 12 -4 Z", fill=hg, stroke=INK, stroke_width=OUT, stroke_linejoin="round"),
        polygon(star_points(1, -10, 3.6, 1.6), fill="#FFD75E", stroke=INK, stroke_width=0.8),
        eye(8, 6, 3.8, dizzy=dizzy),
        path("M8 14 C10 16 13 15 14 13", stroke=INK, stroke_width=1.5, fill="none", stroke_linecap="round"),
        blush(4, 12),
        shine(-7, 2, 3, 1.6, op=0.4),
    ]


def body_sunny(s, dizzy):
    base = "#F5B73F"
    g = s.radial([(0, lighten(base, 0.4)), (1, darken(base, 0.1))], cx=0.35, cy=0.3, r=0.8)
    return [
        circle(-11, -11, 6, fill=base, stroke=INK, stroke_width=OUT),
        circle(-11, -11, 3, fill=darken(base, 0.2)),
        circle(7, -13, 6, fill=base, stroke=INK, stroke_width=OUT),
        circle(7, -13, 3, fill=darken(base, 0.2)),
        ellipse(0, 4, 20, 16, fill=g, stroke=INK, stroke_width=OUT),
        ellipse(14, 7, 7, 5.5, fill="#FFE3B0", stroke=INK, stroke_width=1.4),
        ellipse(19, 5, 2.4, 1.8, fill=INK),
        path("M13 10 C15 12 18 12 19 10", stroke=INK, stroke_width=1.3, fill="none", stroke_linecap="round"),
        (group([path("M-2 -3 L18 -3", stroke=INK, stroke_width=1.8),
                rect(1, -5, 8, 6, rx=2.5, fill=INK),
                rect(11, -5, 7, 6, rx=2.5, fill=INK),
                path("M3 -3.5 L6 -3.5", stroke=WHITE, stroke_width=1, stroke_opacity=0.7, stroke_linecap="round")])
         if not dizzy else group([eye(7, -2, 3.6, dizzy=True), eye(15, -2, 3.0, dizzy=True)])),
        blush(5, 8),
        shine(-10, -2, 4, 2, op=0.35),
    ]


def body_frost(s, dizzy):
    base = "#2F4E66"
    g = s.linear([(0, lighten(base, 0.15)), (1, darken(base, 0.15))], x1=0, y1=0, x2=1, y2=1)
    scarf = "#F26B5B"
    return [
        ellipse(0, 4, 14, 19, fill=g, stroke=INK, stroke_width=OUT),
        ellipse(5, 8, 8, 12, fill="#EAF6F8"),
        path("M-13 -10 C-13 -22 13 -22 13 -10 Z", fill="#E8F4F6", stroke=INK, stroke_width=OUT, stroke_linejoin="round"),
        rect(-14, -12, 28, 5, rx=2.5, fill=CHAR_COLORS[5], stroke=INK, stroke_width=1.5),
        circle(-3, -21, 3.2, fill=CHAR_COLORS[5], stroke=INK, stroke_width=1.4),
        eye(7, -3, 3.6, dizzy=dizzy),
        path("M13 -1 L20 1 L13 3 Z", fill="#F5A03A", stroke=INK, stroke_width=1.3, stroke_linejoin="round"),
        path("M-13 6 C-6 10 6 10 14 6 L14 10 C6 14 -6 14 -13 10 Z", fill=scarf, stroke=INK, stroke_width=1.5),
        path("M-10 9 L-16 20 L-10 19 L-7 10 Z", fill=darken(scarf, 0.1), stroke=INK, stroke_width=1.4, stroke_linejoin="round"),
        blush(4, 3, op=0.35),
        shine(-7, -2, 2.6, 1.4, op=0.25),
    ]


BODIES = [body_pip, body_mossy, body_ember, body_violet, body_sunny, body_frost]


# --- legs ---------------------------------------------------------------------------------------
# Hip at (0, 0); the leg hangs to y = +13, the foot points to +x.

def leg_pip(s, front):
    c = "#F28C28" if front else darken("#F28C28", 0.12)
    return [path("M0 -1 L0 9", stroke=INK, stroke_width=4.4, stroke_linecap="round"),
            path("M0 -1 L0 9", stroke=c, stroke_width=2.2, stroke_linecap="round"),
            path("M-2 11 L6 11 M0 9 L5 13 M0 9 L-3 12", stroke=INK, stroke_width=4.2, stroke_linecap="round"),
            path("M-2 11 L6 11 M0 9 L5 13 M0 9 L-3 12", stroke=c, stroke_width=2.0, stroke_linecap="round")]


def capsule_leg(s, front, leg, foot, foot_d, width=6):
    lc = leg if front else darken(leg, 0.15)
    fc = foot if front else darken(foot, 0.15)
    return [rect(-width / 2, -3, width, 14, rx=width / 2, fill=lc, stroke=INK, stroke_width=1.6),
            path(foot_d, fill=fc, stroke=INK, stroke_width=1.6, stroke_linejoin="round")]


def leg_mossy(s, front):
    return capsule_leg(s, front, "#5DB04E", "#4C9A40", "M-4 9 C-4 14 7 14 7 11 C7 8 -4 7 -4 9 Z", width=7)


def leg_ember(s, front):
    return capsule_leg(s, front, "#3A3A48", "#E8502F", "M-4 9 L5 9 C8 9 8 13 5 13 L-4 13 Z", width=5)


def leg_violet(s, front):
    return capsule_leg(s, front, "#6C4BA6", "#3D2A66", "M-3 9 L3 9 C6 9 7 7 7.5 5 C8.5 9 7 13 3 13 L-3 13 Z", width=5)


def leg_sunny(s, front):
    return capsule_leg(s, front, "#F0AD35", "#8A5A2B", "M-5 8 C-5 14 7 14 7 10 C7 7 -5 6 -5 8 Z", width=8)


def leg_frost(s, front):
    return capsule_leg(s, front, "#2F4E66", "#F5A03A", "M-3 9 L7 10 L4 12 L7 13.5 L-3 13.5 Z", width=5)


LEGS = [leg_pip, leg_mossy, leg_ember, leg_violet, leg_sunny, leg_frost]


def char_group(s, cid, dizzy=False):
    """The whole runner in SVG px around its origin (y down): back leg, front leg, body."""
    def at(pos):
        return "translate(%s %s)" % (fmt(pos[0] * 100), fmt(-pos[1] * 100))
    return [group(LEGS[cid](s, False), transform=at(BACK_POS)),
            group(LEGS[cid](s, True), transform=at(FRONT_POS)),
            group(BODIES[cid](s, dizzy), transform=at(BODY_POS))]


def motif(cid, x, y, r, color, op):
    """A small shape that belongs to a character's world, for backgrounds and portraits."""
    if cid == 0:   # bubbles
        return circle(x, y, r, fill="none", stroke=color, stroke_width=r * 0.25, stroke_opacity=op)
    if cid == 1:   # leaves
        return path("M%s %s c%s %s %s %s %s %s c%s %s %s %s %s %s Z" % (
            fmt(x - r), fmt(y), fmt(r * 0.5), fmt(-r), fmt(r * 1.5), fmt(-r), fmt(r * 2), fmt(0),
            fmt(-r * 0.5), fmt(r), fmt(-r * 1.5), fmt(r), fmt(-r * 2), fmt(0)), fill=color, fill_opacity=op)
    if cid == 2:   # embers
        return path("M%s %s c%s %s %s %s 0 %s c%s %s %s %s 0 %s Z" % (
            fmt(x), fmt(y - r), fmt(r * 0.9), fmt(r * 0.8), fmt(r * 0.8), fmt(r * 1.9), fmt(r * 2),
            fmt(-r * 0.8), fmt(-r * 0.1), fmt(-r * 0.9), fmt(-r * 1.2), fmt(-r * 2)), fill=color, fill_opacity=op)
    if cid == 3:   # stars
        return polygon(star_points(x, y, r, r * 0.45), fill=color, fill_opacity=op)
    if cid == 4:   # little suns
        rays = []
        for i in range(8):
            a = math.radians(i * 45)
            rays.append("M%s %s L%s %s" % (fmt(x + math.cos(a) * r * 0.75), fmt(y + math.sin(a) * r * 0.75),
                                          fmt(x + math.cos(a) * r * 1.2), fmt(y + math.sin(a) * r * 1.2)))
        return group([circle(x, y, r * 0.5, fill=color, fill_opacity=op),
                      path(" ".join(rays), stroke=color, stroke_width=r * 0.2, stroke_linecap="round", stroke_opacity=op)])
    # snowflakes
    arms = []
    for i in range(3):
        a = math.radians(i * 60)
        arms.append("M%s %s L%s %s" % (fmt(x - math.cos(a) * r), fmt(y - math.sin(a) * r),
                                      fmt(x + math.cos(a) * r), fmt(y + math.sin(a) * r)))
    return path(" ".join(arms), stroke=color, stroke_width=r * 0.22, stroke_linecap="round", stroke_opacity=op)


def make_parts(cid):
    for dizzy, name in ((False, "body"), (True, "body_dizzy")):
        s = Svg(BODY, BODY, (-BODY / 2, -BODY / 2, BODY, BODY))
        s.add(group(BODIES[cid](s, dizzy)))
        s.save("Sprites/Skins/%d/%s" % (cid, name))
    for front, name in ((True, "legFront"), (False, "legBack")):
        s = Svg(LEG_W, LEG_H, (-LEG_W / 2, -LEG_H / 2, LEG_W, LEG_H))
        s.add(group(LEGS[cid](s, front)))
        s.save("Sprites/Skins/%d/%s" % (cid, name))


def make_face(cid):
    col = CHAR_COLORS[cid]
    s = Svg(120, 120)
    g = s.radial([(0, lighten(col, 0.35)), (1, darken(col, 0.1))], cx=0.4, cy=0.35, r=0.7)
    s.add(circle(60, 60, 56, fill=g, stroke=WHITE, stroke_width=6))
    s.add(circle(60, 60, 59, fill="none", stroke=INK, stroke_width=2, stroke_opacity=0.35))
    s.add(group(BODIES[cid](s, False), transform="translate(58 64) scale(2.05)"))
    s.save("Sprites/Faces/%d" % cid)


def make_portrait(cid):
    col = CHAR_COLORS[cid]
    s = Svg(300, 300)
    g = s.radial([(0, lighten(col, 0.4)), (0.7, col), (1, darken(col, 0.2))], cx=0.5, cy=0.4, r=0.75)
    s.add(rect(6, 6, 288, 288, rx=56, fill=g))
    import random
    rnd = random.Random(100 + cid)
    for _ in range(14):
        x, y = rnd.uniform(30, 270), rnd.uniform(30, 200)
        s.add(motif(cid, x, y, rnd.uniform(7, 14), WHITE, rnd.uniform(0.12, 0.25)))
    s.add(ellipse(150, 262, 80, 14, fill=INK, fill_opacity=0.25))
    s.add(group(char_group(s, cid), transform="translate(150 152) scale(4.2)"))
    s.add(rect(6, 6, 288, 288, rx=56, fill="none", stroke=WHITE, stroke_width=8, stroke_opacity=0.9))
    s.save("Sprites/Characters/%d" % (cid + 1))


def make_backdrop(cid):
    col = CHAR_COLORS[cid]
    s = Svg(2000, 2000)
    # Soft enough that the track over its middle keeps its contrast with the world.
    g = s.radial([(0, lighten(col, 0.25), 0.45), (0.45, lighten(col, 0.12), 0.2), (1, col, 0)],
                 cx=0.5, cy=0.5, r=0.5)
    s.add(rect(0, 0, 2000, 2000, fill=g))
    import random
    rnd = random.Random(200 + cid)
    for _ in range(70):
        a = rnd.uniform(0, math.tau)
        d = rnd.uniform(150, 950) ** 1.0
        x, y = 1000 + math.cos(a) * d, 1000 + math.sin(a) * d
        op = 0.12 * max(0.0, 1 - d / 1000)
        s.add(motif(cid, x, y, rnd.uniform(14, 34), WHITE, op))
    s.save("Sprites/Skins/%d/backdrop" % cid)


# --- animation controllers ------------------------------------------------------------------------
# Per-character feel: run cycle length (s), bob height (local units), leg swing (degrees).
FEEL = [
    dict(cycle=0.36, bob=0.030, swing=38, idle=1.2),   # Pip: quick and light
    dict(cycle=0.46, bob=0.045, swing=28, idle=1.6),   # Mossy: heavy hops
    dict(cycle=0.32, bob=0.025, swing=44, idle=1.0),   # Ember: fast strides
    dict(cycle=0.42, bob=0.035, swing=32, idle=1.8),   # Violet: floaty
    dict(cycle=0.40, bob=0.040, swing=30, idle=1.4),   # Sunny: bouncy
    dict(cycle=0.38, bob=0.020, swing=26, idle=1.5),   # Frost: waddle
]

PARTS = {"body": BODY_POS, "legFront": FRONT_POS, "legBack": BACK_POS}


def r3(v):
    return round(v, 4)


def topple(theta_deg, pivot=(-0.06, -0.26)):
    """Part positions and rotations when the whole runner is turned by theta about pivot."""
    t = math.radians(theta_deg)
    c, s = math.cos(t), math.sin(t)
    # Lying down, the round body rests on the ground rather than sinking through it.
    lift = 0.12 * max(0.0, s)
    out = {}
    for name, (x, y) in PARTS.items():
        dx, dy = x - pivot[0], y - pivot[1]
        out[name] = ([r3(pivot[0] + c * dx - s * dy), r3(pivot[1] + s * dx + c * dy + lift)], r3(theta_deg))
    return out


def pose_tracks(poses, extra_rot=None):
    """poses: list of (time, {part: ([x, y], rot)}) → position and rotation tracks per part."""
    tracks = []
    for name in PARTS:
        tracks.append({"target": name, "property": "position", "keys": [[r3(t), p[name][0]] for t, p in poses]})
        rot = [[r3(t), r3(p[name][1] + (extra_rot[name][i] if extra_rot else 0))] for i, (t, p) in enumerate(poses)]
        tracks.append({"target": name, "property": "rotation", "keys": rot})
    return tracks


def still(name, scale=(1.0, 1.0)):
    return {"target": name, "property": "scale", "keys": [[0.0, list(scale)]]}


def controller(cid):
    f = FEEL[cid]
    sk = "Sprites/Skins/%d/" % cid
    bx, by = BODY_POS
    fx, fy = FRONT_POS
    kx, ky = BACK_POS
    states = []

    # Standing before the first tap: a slow breath.
    L = f["idle"]
    states.append({"name": "idle", "length": L, "loop": True, "tracks": [
        {"target": "body", "property": "sprite", "keys": [[0.0, sk + "body"]]},
        {"target": "body", "property": "position", "keys": [[0.0, [bx, by]], [L / 2, [bx, r3(by + 0.012)]], [L, [bx, by]]]},
        {"target": "body", "property": "scale", "keys": [[0.0, [1.0, 1.0]], [L / 2, [1.03, 0.97]], [L, [1.0, 1.0]]]},
        {"target": "body", "property": "rotation", "keys": [[0.0, 0.0]]},
        {"target": "legFront", "property": "position", "keys": [[0.0, [fx, fy]]]},
        {"target": "legFront", "property": "rotation", "keys": [[0.0, 0.0]]},
        {"target": "legBack", "property": "position", "keys": [[0.0, [kx, ky]]]},
        {"target": "legBack", "property": "rotation", "keys": [[0.0, 0.0]]},
        still("legFront"), still("legBack"),
        {"target": "body", "property": "alpha", "keys": [[0.0, 1.0]]},
    ]})

    # Running: legs swing in opposition, the body bobs twice a cycle and leans forward.
    C, sw, bob = f["cycle"], f["swing"], f["bob"]
    q = C / 4
    states.append({"name": "run", "length": C, "loop": True, "tracks": [
        {"target": "body", "property": "sprite", "keys": [[0.0, sk + "body"]]},
        {"target": "body", "property": "position", "keys": [
            [0.0, [bx, by]], [q, [bx, r3(by + bob)]], [2 * q, [bx, by]], [3 * q, [bx, r3(by + bob)]], [C, [bx, by]]]},
        {"target": "body", "property": "rotation", "keys": [[0.0, -6.0], [q, -4.0], [2 * q, -6.0], [3 * q, -4.0], [C, -6.0]]},
        {"target": "body", "property": "scale", "keys": [
            [0.0, [1.03, 0.97]], [q, [0.98, 1.02]], [2 * q, [1.03, 0.97]], [3 * q, [0.98, 1.02]], [C, [1.03, 0.97]]]},
        {"target": "legFront", "property": "rotation", "keys": [[0.0, sw], [2 * q, -sw], [C, sw]]},
        {"target": "legBack", "property": "rotation", "keys": [[0.0, -sw], [2 * q, sw], [C, -sw]]},
        {"target": "legFront", "property": "position", "keys": [
            [0.0, [fx, fy]], [q, [fx, r3(fy + 0.02)]], [2 * q, [fx, fy]], [3 * q, [fx, r3(fy + 0.01)]], [C, [fx, fy]]]},
        {"target": "legBack", "property": "position", "keys": [
            [0.0, [kx, ky]], [q, [kx, r3(ky + 0.01)]], [2 * q, [kx, ky]], [3 * q, [kx, r3(ky + 0.02)]], [C, [kx, ky]]]},
        still("legFront"), still("legBack"),
        {"target": "body", "property": "alpha", "keys": [[0.0, 1.0]]},
    ]})

    # Jumping: stretch on take-off, legs tucked up under the body, squash on landing.
    J = 0.6
    states.append({"name": "jump", "length": J, "loop": False, "tracks": [
        {"target": "body", "property": "sprite", "keys": [[0.0, sk + "body"]]},
        {"target": "body", "property": "position", "keys": [[0.0, [bx, by]], [0.12, [bx, r3(by + 0.05)]],
                                                            [0.45, [bx, r3(by + 0.04)]], [J, [bx, by]]]},
        {"target": "body", "property": "scale", "keys": [[0.0, [0.9, 1.12]], [0.15, [1.0, 1.0]], [0.48, [1.0, 1.0]],
                                                         [0.54, [1.12, 0.88]], [J, [1.0, 1.0]]]},
        {"target": "body", "property": "rotation", "keys": [[0.0, 6.0], [0.3, -8.0], [J, 0.0]]},
        {"target": "legFront", "property": "position", "keys": [[0.0, [fx, fy]], [0.12, [r3(fx + 0.02), r3(fy + 0.08)]],
                                                                [0.45, [r3(fx + 0.02), r3(fy + 0.07)]], [J, [fx, fy]]]},
        {"target": "legBack", "property": "position", "keys": [[0.0, [kx, ky]], [0.12, [r3(kx - 0.01), r3(ky + 0.08)]],
                                                               [0.45, [r3(kx - 0.01), r3(ky + 0.07)]], [J, [kx, ky]]]},
        {"target": "legFront", "property": "rotation", "keys": [[0.0, 20.0], [0.12, 70.0], [0.45, 60.0], [J, 0.0]]},
        {"target": "legBack", "property": "rotation", "keys": [[0.0, -20.0], [0.12, 40.0], [0.45, 35.0], [J, 0.0]]},
        still("legFront"), still("legBack"),
        {"target": "body", "property": "alpha", "keys": [[0.0, 1.0]]},
    ]})

    # Falling: the whole runner topples backwards about its back foot, bounces once, lies dizzy.
    die_keys = [(0.0, topple(0)), (0.1, topple(-8)), (0.35, topple(60)), (0.5, topple(92)),
                (0.6, topple(82)), (0.72, topple(90)), (1.0, topple(90))]
    kick = {"body": [0, 0, 0, 0, 0, 0, 0], "legFront": [0, 10, 30, 40, 20, 25, 25], "legBack": [0, -10, -20, -10, 5, 0, 0]}
    die_tracks = pose_tracks(die_keys, kick)
    die_tracks += [
        {"target": "body", "property": "sprite", "keys": [[0.0, sk + "body"], [0.3, sk + "body_dizzy"]]},
        {"target": "body", "property": "scale", "keys": [[0.0, [1.0, 1.0]], [0.5, [1.1, 0.9]], [0.62, [1.0, 1.0]]]},
        still("legFront"), still("legBack"),
        {"target": "body", "property": "alpha", "keys": [[0.0, 1.0]]},
    ]
    states.append({"name": "die", "length": 1.0, "loop": False, "tracks": die_tracks})

    # Getting up: roll back upright with a small hop, shake off the dizziness, then stand.
    rev_keys = [(0.0, topple(90)), (0.25, topple(40)), (0.45, topple(-10)), (0.6, topple(4)), (0.8, topple(0))]
    rev_tracks = pose_tracks(rev_keys)
    rev_tracks += [
        {"target": "body", "property": "sprite", "keys": [[0.0, sk + "body_dizzy"], [0.3, sk + "body"]]},
        {"target": "body", "property": "scale", "keys": [[0.0, [1.0, 1.0]], [0.45, [0.92, 1.1]], [0.62, [1.08, 0.93]],
                                                         [0.8, [1.0, 1.0]]]},
        still("legFront"), still("legBack"),
        {"target": "body", "property": "alpha", "keys": [[0.0, 1.0]]},
    ]
    states.append({"name": "revive", "length": 0.8, "loop": False, "tracks": rev_tracks})

    return {
        "parameters": [{"name": n, "type": "trigger"} for n in ("run-trigger", "jump-trigger", "die-trigger", "revive-trigger")],
        "defaultState": "idle",
        "states": states,
        "transitions": [
            {"from": "any", "to": "die", "trigger": "die-trigger"},
            {"from": "any", "to": "revive", "trigger": "revive-trigger"},
            {"from": "any", "to": "jump", "trigger": "jump-trigger"},
            {"from": "any", "to": "run", "trigger": "run-trigger"},
            {"from": "jump", "to": "run", "exitTime": 1.0},
            {"from": "revive", "to": "idle", "exitTime": 1.0},
        ],
    }


def write_json(rel, data):
    p = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def make_all():
    for cid in range(len(CHAR_COLORS)):
        make_parts(cid)
        make_face(cid)
        make_portrait(cid)
        make_backdrop(cid)
        write_json("Animations/%d/Player.json" % cid, controller(cid))
