#!/usr/bin/env python3
"""Writes the nine spider kinds from the table KINDS below: for each kind K

    content/meshes/spiders/K/{body,head,eyes,glow,leg_upper,leg_lower,far,far_glow}.json   mesh recipes
    content/materials/spider_K.json, spider_K_glow.json                                      its two materials
    content/templates/spiders/models/K.json       the animated model (bones for anims/spider.json)
    content/templates/spiders/models/K_far.json   the cheap far model: two static meshes
    content/sounds/K_{hiss,bite,hurt,death}.json  its sound recipes

Run from anywhere after editing it (do not edit its output by hand):
    python3 content/meshes/spiders/make_spider_kinds.py

Every kind shares the part layout of content/anims/README.md: Body (with Head) and eight hip pivots
LegL1..LegR4 under the model's root, each with Upper and Lower. Sizes here are for a spider of scale
1; the kind's `size` becomes Body's scale and, since the hips are Body's siblings, the hips' scale too
(their positions are scaled by it), so the whole model grows evenly. The legs' rest angles are worked
out so that every foot touches y = 0.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Robots get an Animator (anims/spider.controller.json); the rest the clip player.
ANIMATOR_KINDS = ("robot_spider", "roboling")

KINDS = {
    # size: Body's scale. height: the body's height above the ground at scale 1. thorax/abdomen:
    # radii [x, y, z]. legs: upper and lower length, thickness, the upper's rise (degrees) and the
    # yaw of legs 1..4 on the right side (0 = forward, 90 = straight out).
    "tarantula": dict(
        size=1.45, height=0.42, style="hairy", thorax=[0.3, 0.2, 0.32], abdomen=[0.4, 0.34, 0.44],
        upper=0.6, lower=0.78, thick=0.085, rise=38, yaws=[32, 72, 108, 146],
        base=[0.34, 0.22, 0.14], dark=[0.16, 0.1, 0.06], accent=[0.78, 0.56, 0.32], marks="hair",
        eye=[0.5, 0.12, 0.08], eye_size=0.7, gait=1.0,
        sound=dict(pitch=0.55, timbre="deep", seed=310)),
    "geolycos": dict(
        size=1.1, height=0.34, style="organic", thorax=[0.24, 0.15, 0.3], abdomen=[0.26, 0.21, 0.42],
        upper=0.66, lower=1.05, thick=0.05, rise=44, yaws=[28, 66, 112, 152],
        base=[0.5, 0.44, 0.36], dark=[0.2, 0.16, 0.12], accent=[0.8, 0.74, 0.62], marks="stripes",
        eye=[1.0, 0.75, 0.25], eye_size=0.95, gait=1.3,
        sound=dict(pitch=1.1, timbre="dry", seed=320)),
    "roboling": dict(
        size=0.7, height=0.42, style="robot_small", thorax=[0.32, 0.26, 0.32], abdomen=[0.3, 0.26, 0.3],
        upper=0.5, lower=0.72, thick=0.05, rise=40, yaws=[38, 74, 106, 142],
        base=[0.72, 0.72, 0.76], dark=[0.25, 0.26, 0.3], accent=[0.85, 0.6, 0.25], marks="none",
        eye=[1.0, 0.55, 0.05], eye_size=2.2, gait=1.4,
        sound=dict(pitch=1.9, timbre="metal", seed=330)),
    "araneus": dict(
        size=1.0, height=0.5, style="organic", thorax=[0.22, 0.15, 0.24], abdomen=[0.5, 0.46, 0.48],
        upper=0.6, lower=0.9, thick=0.055, rise=46, yaws=[30, 70, 110, 150],
        base=[0.72, 0.46, 0.2], dark=[0.3, 0.17, 0.08], accent=[0.96, 0.93, 0.84], marks="cross",
        eye=[0.8, 0.15, 0.1], eye_size=0.9, gait=0.9,
        sound=dict(pitch=1.25, timbre="dry", seed=340)),
    "cicurina": dict(
        size=0.7, height=0.3, style="organic", thorax=[0.22, 0.14, 0.24], abdomen=[0.27, 0.23, 0.34],
        upper=0.46, lower=0.66, thick=0.045, rise=40, yaws=[34, 70, 110, 146],
        base=[0.9, 0.85, 0.74], dark=[0.66, 0.58, 0.5], accent=[0.98, 0.95, 0.9], marks="chevrons",
        eye=[0.85, 0.55, 0.55], eye_size=0.6, gait=1.1,
        sound=dict(pitch=1.7, timbre="dry", seed=350)),
    "black_widow": dict(
        size=0.95, height=0.48, style="organic", thorax=[0.2, 0.14, 0.22], abdomen=[0.46, 0.44, 0.48],
        upper=0.72, lower=1.0, thick=0.045, rise=50, yaws=[26, 64, 114, 154],
        base=[0.05, 0.05, 0.06], dark=[0.02, 0.02, 0.025], accent=[0.9, 0.06, 0.04], marks="hourglass",
        eye=[0.9, 0.05, 0.05], eye_size=0.8, gait=1.0,
        sound=dict(pitch=1.35, timbre="sharp", seed=360)),
    "acid_spider": dict(
        size=1.05, height=0.42, style="organic", thorax=[0.26, 0.18, 0.28], abdomen=[0.4, 0.34, 0.46],
        upper=0.62, lower=0.86, thick=0.06, rise=42, yaws=[30, 70, 110, 150],
        base=[0.26, 0.4, 0.12], dark=[0.1, 0.18, 0.05], accent=[0.6, 1.0, 0.2], marks="acid",
        eye=[0.55, 1.0, 0.15], eye_size=1.0, gait=1.0,
        sound=dict(pitch=0.9, timbre="wet", seed=370)),
    "robot_spider": dict(
        size=1.3, height=0.46, style="robot", thorax=[0.3, 0.16, 0.32], abdomen=[0.36, 0.24, 0.44],
        upper=0.64, lower=0.9, thick=0.06, rise=36, yaws=[34, 70, 110, 146],
        base=[0.36, 0.39, 0.44], dark=[0.16, 0.17, 0.2], accent=[0.55, 0.6, 0.66], marks="plates",
        eye=[0.2, 0.55, 1.0], eye_size=1.1, gait=0.8,
        sound=dict(pitch=0.75, timbre="metal", seed=380)),
    "skull_spider": dict(
        size=1.15, height=0.44, style="organic", thorax=[0.25, 0.17, 0.27], abdomen=[0.44, 0.34, 0.5],
        upper=0.64, lower=0.92, thick=0.055, rise=42, yaws=[30, 70, 110, 150],
        base=[0.26, 0.13, 0.22], dark=[0.12, 0.05, 0.1], accent=[0.94, 0.92, 0.86], marks="skull",
        eye=[1.0, 0.2, 0.05], eye_size=1.0, gait=1.0,
        sound=dict(pitch=0.95, timbre="sharp", seed=390)),
}

LEG_LENGTH = [1.06, 0.96, 0.92, 1.04]  # per pair, front to back: front and back legs reach further
LEG_Z = [0.62, 0.22, -0.18, -0.55]     # hips along the thorax, as parts of its z radius


# ---- small geometry helpers ----

def r(v):
    x = round(v, 4)
    return int(x) if x == int(x) else x


def vec(v):
    return [r(x) for x in v]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def mul(a, k):
    return [x * k for x in a]


def length(a):
    return math.sqrt(sum(x * x for x in a))


def norm(a):
    n = length(a)
    return [x / n for x in a]


def aim(d):
    """Euler degrees (z, then x, then y) that turn +y onto the direction d."""
    d = norm(d)
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, d[1]))))
    yaw = math.degrees(math.atan2(d[0], d[2])) if abs(d[0]) + abs(d[2]) > 1e-9 else 0.0
    return [pitch, yaw, 0]


def part(shape, color, position=(0, 0, 0), rotation=None, scale=None, **fields):
    p = {"shape": shape}
    for k, v in fields.items():
        p[k] = vec(v) if isinstance(v, (list, tuple)) else (r(v) if isinstance(v, float) else v)
    if rotation is not None and any(abs(x) > 1e-6 for x in rotation):
        p["rotation"] = vec(rotation)
    if scale is not None:
        p["scale"] = vec(scale) if isinstance(scale, (list, tuple)) else r(scale)
    p["position"] = vec(position)
    p["color"] = vec(color)
    return p


def rod(shape, a, b, color, **fields):
    """A y-aligned primitive (cylinder, capsule, cone, taper) laid from point a to point b."""
    d = sub(b, a)
    if shape == "capsule":
        fields.setdefault("height", length(d) + 2 * fields.get("radius", 0.5))
    elif shape == "taper":
        s = fields.pop("section")
        fields["size"] = [s[0], length(d), s[1]]
    else:
        fields["height"] = length(d)
    return part(shape, color, mul(add(a, b), 0.5), aim(d), **fields)


def ellipsoid_point(center, radii, u, v, lift=0.0):
    """The point of an ellipsoid's upper surface above (u, v), its x and z as parts of the radii, and
    the surface normal there; `lift` raises it along the normal."""
    y = math.sqrt(max(0.0, 1 - u * u - v * v))
    local = [u * radii[0], y * radii[1], v * radii[2]]
    n = norm([local[0] / radii[0] ** 2, local[1] / radii[1] ** 2, local[2] / radii[2] ** 2])
    return add(add(center, local), mul(n, lift)), n


def dot(center, radii, u, v, size, color, lift=0.0, flat=0.3, segments=7):
    """A round fleck lying on an ellipsoid's surface: markings are drawn with these, so they follow
    the curve instead of cutting into it."""
    p, n = ellipsoid_point(center, radii, u, v, lift + 0.5 * flat * size)  # the whole fleck above the skin
    return part("sphere", color, p, aim(n), [1, flat, 1], radius=size, segments=segments, rings=4)


def line_of_dots(center, radii, a, b, count, size, color, lift=0.0):
    out = []
    for i in range(count):
        t = i / (count - 1) if count > 1 else 0.5
        out.append(dot(center, radii, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, size, color, lift))
    return out


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


# ---- the model's proportions ----

# The death clip's last pose of Body (anims/make_default_clips.py): dropped by this many metres,
# whatever the spider's size, and turned by these Euler degrees.
DEATH_DROP = 0.14
DEATH_TURN = [4, 0, 18]


def lowest_when_dead(shape, k):
    """The lowest point of thorax and abdomen, in Body's axes at scale 1, in the death pose's turn."""
    turn = rotation_matrix(DEATH_TURN)
    low = 0.0
    for c, radii in ((shape.thorax_c, k["thorax"]), (shape.abdomen_c, k["abdomen"])):
        centre = apply(turn, c)
        reach = math.sqrt(sum((turn[1][j] * radii[j]) ** 2 for j in range(3)))
        low = min(low, centre[1] - reach)
    return low


class Shape:
    """Where everything sits for one kind, at scale 1, in Body's axes unless said otherwise."""

    def __init__(self, k):
        self.k = k
        tx, ty, tz = k["thorax"]
        ax, ay, az = k["abdomen"]
        self.thorax_c = [0, 0, 0]
        self.abdomen_c = [0, ay * 0.35, -(tz * 0.8 + az * 0.92)]
        if k["style"] == "robot_small":  # one round hull, no waist
            self.abdomen_c = [0, 0.02, -tz * 0.55]
        self.head_pos = [0, ty * 0.25, tz * 0.78]
        self.hips = []  # per leg index 0..3: the right hip in Body's axes
        for i in range(4):
            z = LEG_Z[i] * tz
            x = tx * math.sqrt(max(0.05, 1 - LEG_Z[i] ** 2)) * 0.85
            self.hips.append([x, -ty * 0.15, z])
        # Stand high enough that the dead body lies on the ground rather than in it.
        k["height"] = max(k["height"], DEATH_DROP / k["size"] - lowest_when_dead(self, k) + 0.01)

    def leg(self, i):
        """Upper and lower length and the rise and drop angles (degrees) of the legs of pair i."""
        k = self.k
        upper, lower = k["upper"] * LEG_LENGTH[i], k["lower"] * LEG_LENGTH[i]
        rise = math.radians(k["rise"])
        foot = k["thick"] * 0.3
        hip_y = k["height"] + self.hips[i][1]
        drop = math.asin(min(0.999, (hip_y + upper * math.sin(rise) - foot) / lower))
        return upper, lower, k["rise"], math.degrees(drop)


# ---- mesh recipes ----

def body_parts(k, s, far=False):
    style, marks = k["style"], k["marks"]
    base, dark, accent = k["base"], k["dark"], k["accent"]
    tr, ar = k["thorax"], k["abdomen"]
    seg = 7 if far else 12
    out = []
    if style in ("robot", "robot_small"):
        if style == "robot":
            out.append(part("taper", base, [0, -tr[1] * 0.2, 0], size=[tr[0] * 2, tr[1] * 1.3, tr[2] * 2],
                             top=[0.7, 0.8]))
            out.append(part("box", dark, [0, tr[1] * 0.6, 0], size=[tr[0] * 1.1, tr[1] * 0.5, tr[2] * 1.4]))
            ac = s.abdomen_c
            out.append(part("taper", base, add(ac, [0, -ar[1] * 0.4, 0]), [0, 0, 0],
                             size=[ar[0] * 2, ar[1] * 1.4, ar[2] * 2], top=[0.75, 0.85]))
            out.append(part("wedge", accent, add(ac, [0, ar[1] * 0.55, ar[2] * 0.1]),
                             size=[ar[0] * 1.3, ar[1] * 0.45, ar[2] * 1.5]))
            out.append(rod("cylinder", [0, 0.02, -tr[2] * 0.9], add(ac, [0, 0, ar[2] * 0.9]), dark,
                           radius=0.08, segments=6))
            if not far:
                for side in (-1, 1):  # armour plates on the flanks and ribs across the back
                    out.append(part("box", dark, add(ac, [side * ar[0] * 1.02, 0, 0]), [0, 0, side * 8],
                                    size=[0.05, ar[1] * 1.1, ar[2] * 1.6]))
                    out.append(part("box", accent, [side * tr[0] * 0.95, tr[1] * 0.1, 0], [0, 0, side * 20],
                                    size=[0.05, tr[1] * 0.8, tr[2] * 1.5]))
                for j in range(3):
                    out.append(part("box", dark, add(ac, [0, ar[1] * 0.8 - 0.02 * j, ar[2] * (0.45 - 0.45 * j)]),
                                    size=[ar[0] * 1.5, 0.04, 0.05]))
                out.append(part("cylinder", dark, add(ac, [0, ar[1] * 1.05, -ar[2] * 0.6]), radius=0.05,
                                height=0.14, segments=6))
        else:  # the roboling: a faceted dome on a skirt
            out.append(part("sphere", base, [0, 0, -tr[2] * 0.25], scale=[1, 0.8, 1.15], radius=tr[0],
                             segments=6 if far else 8, rings=4 if far else 5))
            out.append(part("cylinder", dark, [0, -tr[1] * 0.35, -tr[2] * 0.25], scale=[1, 1, 1.15],
                             radius=tr[0] * 1.08, height=tr[1] * 0.35, segments=6 if far else 8))
            out.append(part("cylinder", accent, [0, tr[1] * 0.55, -tr[2] * 0.3], radius=tr[0] * 0.45,
                             height=tr[1] * 0.25, segments=8))
            out.append(rod("cylinder", [0, tr[1] * 0.7, -tr[2] * 0.45], [0, tr[1] * 1.9, -tr[2] * 0.8], dark,
                           radius=0.02, segments=5))
        return out

    # Organic bodies: thorax, waist, abdomen, then the kind's markings on the abdomen.
    out.append(part("sphere", base, [0, 0, 0], scale=tr, radius=1, segments=seg, rings=seg // 2 + 1))
    out.append(part("sphere", dark, [0, tr[1] * 0.35, -tr[2] * 0.05], scale=[tr[0] * 0.75, tr[1] * 0.7, tr[2] * 0.8],
                    radius=1, segments=seg - 2, rings=seg // 2))
    ac = s.abdomen_c
    out.append(rod("cylinder", [0, 0, -tr[2] * 0.7], add(ac, [0, -ar[1] * 0.2, ar[2] * 0.8]), dark,
                   radius=min(tr[0], ar[0]) * 0.3, segments=6))
    belly = mix(base, dark, 0.35) if marks != "hourglass" else base
    out.append(part("sphere", belly, ac, scale=ar, radius=1, segments=seg + 2, rings=seg // 2 + 2))
    out.append(rod("cone", add(ac, [0, -ar[1] * 0.1, -ar[2] * 0.9]), add(ac, [0, -ar[1] * 0.2, -ar[2] * 1.12]), dark,
                   radius=0.06, segments=6))
    if far:
        if marks in ("cross", "hourglass", "skull"):
            out += marking(k, s, far=True)
        return out
    out += marking(k, s)
    return out


def marking(k, s, far=False):
    ac, ar = s.abdomen_c, k["abdomen"]
    base, dark, accent = k["base"], k["dark"], k["accent"]
    marks = k["marks"]
    out = []
    if marks == "stripes":  # wolf spider: a pale band down the middle between dark ones
        thorax = k["thorax"]
        for u in (-0.35, 0.35):
            out += line_of_dots(ac, ar, (u, 0.75), (u * 0.8, -0.75), 9, ar[0] * 0.2, dark, 0.005)
            out += line_of_dots([0, 0, 0], thorax, (u * 1.3, 0.65), (u * 1.3, -0.6), 5, thorax[0] * 0.22, dark, 0.005)
        out += line_of_dots(ac, ar, (0, 0.8), (0, -0.8), 9, ar[0] * 0.16, k["accent"], 0.01)
        out += line_of_dots([0, 0, 0], thorax, (0, 0.7), (0, -0.7), 5, thorax[0] * 0.2, k["accent"], 0.01)
        for v in (-0.3, 0.05, 0.4):  # chevrons
            for u in (-0.55, 0.55):
                out.append(dot(ac, ar, u, v, ar[0] * 0.12, dark, 0.01))
    elif marks == "cross":  # orb weaver: a white cross over a darker leaf pattern
        for side in (-1, 1):
            out += line_of_dots(ac, ar, (side * 0.5, 0.55), (side * 0.3, -0.8), 7, ar[0] * 0.14, dark, 0.004)
        n = 5 if far else 10
        out += line_of_dots(ac, ar, (0, 0.8), (0, -0.3), n, ar[0] * (0.17 if far else 0.12), accent, 0.012)
        out += line_of_dots(ac, ar, (-0.42, 0.45), (0.42, 0.45), max(3, n - 3), ar[0] * (0.17 if far else 0.12),
                            accent, 0.012)
        if not far:
            for u, v in ((-0.28, 0.05), (0.28, 0.05), (-0.2, -0.3), (0.2, -0.3)):
                out.append(dot(ac, ar, u, v, ar[0] * 0.08, accent, 0.012))
    elif marks == "hourglass":  # widow: red hourglass on the back, glossy highlights
        rows = 4 if far else 7
        for i in range(rows):  # two filled triangles, tip to tip, on the front of the back
            t = i / (rows - 1)
            w = 0.03 + 0.3 * t
            count = max(1, round(w / 0.07) + 1)
            for v in (0.25 + 0.4 * t, 0.25 - 0.4 * t):
                out += line_of_dots(ac, ar, (-w, v), (w, v), count, ar[0] * (0.1 if far else 0.075), accent, 0.012)
        if not far:
            for u, v, size in ((-0.5, 0.2, 0.12), (-0.55, 0.05, 0.06), (0.3, -0.6, 0.07)):
                out.append(dot(ac, ar, u, v, ar[0] * size, [0.75, 0.75, 0.8], 0.006, flat=0.2))
            # the belly's hourglass too, where the real one is
            out.append(part("sphere", accent, add(ac, [0, -ar[1] * 0.97, 0.06]), [0, 0, 0], [0.5, 0.15, 1.1],
                            radius=ar[0] * 0.3, segments=6, rings=4))
    elif marks == "skull":  # a bone-white skull on the back, its crown toward the spinnerets
        white = accent
        sh, sc = 0.3, 1.15

        def sdot(c, radii, u, v, size, color, lift=0.0, flat=0.3):
            return dot(c, radii, u * sc, v * sc + sh, size * sc, color, lift, flat)
        cranium = [(u, v) for u in (-0.3, -0.15, 0, 0.15, 0.3) for v in (-0.05, -0.25, -0.45)]
        cranium += [(u, -0.6) for u in (-0.15, 0, 0.15)]
        for u, v in cranium:
            out.append(sdot(ac, ar, u, v, ar[0] * 0.17, white, 0.01))
        for u in (-0.12, 0, 0.12):  # jaw and teeth
            out.append(sdot(ac, ar, u, 0.18, ar[0] * 0.12, white, 0.01))
        if not far:
            for u in (-0.15, -0.05, 0.05, 0.15):
                out.append(sdot(ac, ar, u, 0.3, ar[0] * 0.06, white, 0.012))
        sockets = [(-0.16, -0.2), (0.16, -0.2)]
        for u, v in sockets:
            out.append(sdot(ac, ar, u, v, ar[0] * 0.12, [0.03, 0.02, 0.03], 0.03, flat=0.25))
        out.append(sdot(ac, ar, 0, 0.02, ar[0] * 0.06, [0.03, 0.02, 0.03], 0.03, flat=0.25))
    elif marks == "chevrons":  # faint, as a pale cave spider has
        for v in (0.45, 0.1, -0.25, -0.55):
            for side in (-1, 1):
                out.append(dot(ac, ar, side * 0.2, v - 0.1, ar[0] * 0.13, dark, 0.005))
            out.append(dot(ac, ar, 0, v, ar[0] * 0.13, dark, 0.005))
    elif marks == "acid":  # dark blotches between the glowing sacs (those are on the glow mesh)
        for u, v in ((-0.5, 0.3), (0.5, 0.3), (0, -0.1), (-0.4, -0.5), (0.4, -0.5)):
            out.append(dot(ac, ar, u, v, ar[0] * 0.18, dark, 0.004))
    elif marks == "hair":  # tarantula: bristles all over the abdomen and a pale rim on the thorax
        for ring in range(5):
            polar = 0.25 + ring * 0.32
            for j in range(10 - ring % 2):
                az = 2 * math.pi * (j + 0.5 * ring) / (10 - ring % 2)
                u, v = math.sin(polar) * math.sin(az), math.sin(polar) * math.cos(az)
                p, n = ellipsoid_point(ac, ar, u * 0.98, v * 0.98)
                tip = add(p, mul(n, 0.1))
                out.append(rod("cone", p, tip, mix(k["base"], k["accent"], 0.5 + 0.1 * (j % 3)), radius=0.03,
                               segments=4))
        thorax = k["thorax"]
        for j in range(8):  # the carapace's dark rays
            a = 2 * math.pi * (j + 0.5) / 8
            out += line_of_dots([0, 0, 0], thorax, (0.25 * math.sin(a), 0.25 * math.cos(a)),
                                (0.7 * math.sin(a), 0.7 * math.cos(a)), 3, thorax[0] * 0.1, k["dark"], 0.004)
    return out


def head_parts(k, s, far=False):
    style = k["style"]
    tr = k["thorax"]
    hr = [tr[0] * 0.62, tr[1] * 0.75, tr[2] * 0.45]
    base, dark = k["base"], k["dark"]
    out = []
    if style == "robot":
        out.append(part("taper", base, [0, 0, hr[2] * 0.4], [90, 0, 0], size=[hr[0] * 2, hr[2] * 1.6, hr[1] * 1.6],
                        top=[0.6, 0.6]))
        for side in (-1, 1):  # mandible blades
            out.append(rod("taper", [side * hr[0] * 0.4, -hr[1] * 0.5, hr[2] * 1.0],
                           [side * hr[0] * 0.2, -hr[1] * 1.6, hr[2] * 1.5], dark, section=[0.05, 0.08], top=[0.3, 0.3]))
        return out
    if style == "robot_small":
        out.append(part("box", dark, [0, -0.02, 0.02], size=[hr[0] * 1.8, hr[1] * 1.2, hr[2] * 1.2]))
        for side in (-1, 1):
            out.append(rod("cylinder", [side * hr[0] * 0.5, -hr[1] * 0.5, hr[2] * 0.5],
                           [side * hr[0] * 0.35, -hr[1] * 1.3, hr[2] * 1.1], k["accent"], radius=0.025, segments=5))
        return out
    out.append(part("sphere", base, [0, 0, hr[2] * 0.5], scale=hr, radius=1, segments=7 if far else 10, rings=6))
    if far:
        return out
    fang = [0.12, 0.1, 0.09] if k["marks"] != "acid" else [0.2, 0.35, 0.1]
    for side in (-1, 1):
        root = [side * hr[0] * 0.35, -hr[1] * 0.55, hr[2] * 1.25]
        out.append(rod("cylinder", add(root, [0, 0.06, -0.04]), root, mix(base, dark, 0.5), radius=hr[0] * 0.28,
                       segments=6))
        out.append(rod("cone", root, add(root, [-side * 0.02, -0.16, 0.04]), fang, radius=hr[0] * 0.16, segments=6))
        palp_a = [side * hr[0] * 0.75, -hr[1] * 0.35, hr[2] * 1.15]
        palp_b = add(palp_a, [side * 0.08, -0.1, 0.16])
        out.append(rod("capsule", palp_a, palp_b, base, radius=k["thick"] * 0.45, segments=6, rings=3))
        out.append(rod("capsule", palp_b, add(palp_b, [side * 0.02, -0.14, 0.08]), base, radius=k["thick"] * 0.4,
                       segments=6, rings=3))
        if k["marks"] == "hair":
            out.append(part("sphere", k["accent"], add(palp_b, [side * 0.02, -0.14, 0.08]), radius=0.045, segments=5,
                            rings=3))
    return out


def eye_parts(k, s):
    tr = k["thorax"]
    hr = [tr[0] * 0.62, tr[1] * 0.75, tr[2] * 0.45]
    e = k["eye_size"]
    white = [1, 1, 1]
    front = [0, 0, hr[2] * 0.5]
    if k["style"] == "robot_small":  # two big lamps on the face
        return [part("sphere", white, [side * hr[0] * 0.45, 0.02, hr[2] * 0.62], radius=0.045 * e, segments=8, rings=5)
                for side in (-1, 1)]
    if k["style"] == "robot":  # a bar of lights and two lenses
        return ([part("box", white, [0, hr[1] * 0.35, hr[2] * 1.05], [-20, 0, 0], size=[hr[0] * 1.1, 0.04, 0.04])] +
                [part("sphere", white, [side * hr[0] * 0.45, -hr[1] * 0.05, hr[2] * 1.12], radius=0.05 * e,
                      segments=8, rings=5) for side in (-1, 1)])
    out = []
    # the big front pair, then three smaller pairs around them
    layout = [(0.28, 0.45, 0.06), (0.62, 0.3, 0.038), (0.18, 0.8, 0.03), (0.5, 0.68, 0.028)]
    if k["marks"] == "stripes":  # wolf spider: two huge eyes over a row of four small
        layout = [(0.3, 0.55, 0.075), (0.62, 0.75, 0.05), (0.22, 0.1, 0.03), (0.55, 0.12, 0.028)]
    for (u, h, size) in layout:
        for side in (-1, 1):
            p, n = ellipsoid_point(add(front, [0, 0, 0]), [hr[0], hr[2], hr[1]], side * u, 0.0)
            # the eyes sit on the head's front: map the ellipsoid's "up" onto the head's +z
            pos = [p[0], hr[1] * (h - 0.1), front[2] + math.sqrt(max(0.0, 1 - u * u - (h - 0.1) ** 2)) * hr[2]]
            out.append(part("sphere", white, pos, radius=size * e, segments=7, rings=4))
    return out


def glow_parts(k, s, far=False):
    """Parts on Body drawn with the glowing material (lights, venom); None when the kind has none."""
    ac, ar = s.abdomen_c, k["abdomen"]
    white = [1, 1, 1]
    if k["marks"] == "acid":
        spots = [(-0.3, 0.5, 0.16), (0.3, 0.5, 0.16), (-0.5, -0.05, 0.13), (0.5, -0.05, 0.13), (0, 0.15, 0.2),
                 (-0.25, -0.45, 0.14), (0.25, -0.45, 0.14), (0, -0.7, 0.1)]
        if far:
            spots = spots[:5]
        out = [dot(ac, ar, u, v, ar[0] * size, white, 0.01, flat=0.55) for u, v, size in spots]
        if not far:  # drips under the fangs
            for side in (-1, 1):
                out.append(part("sphere", white, add(s.head_pos, [side * 0.06, -0.3, k["thorax"][2] * 0.62]),
                                scale=[1, 1.6, 1], radius=0.03, segments=6, rings=4))
        return out
    if k["marks"] == "plates":
        out = []
        for side in (-1, 1):
            out.append(part("box", white, add(ac, [side * ar[0] * 1.06, 0, 0]), [0, 0, side * 8],
                            size=[0.03, 0.05, ar[2] * 1.3]))
            out.append(part("box", white, [side * k["thorax"][0] * 0.75, k["thorax"][1] * 0.55, 0],
                            [0, 0, side * 20], size=[0.04, 0.03, k["thorax"][2] * 1.2]))
        out.append(part("sphere", white, add(ac, [0, ar[1] * 1.2, -ar[2] * 0.6]), radius=0.06, segments=6, rings=4))
        if not far:
            for j in range(3):
                out.append(part("box", white, add(ac, [0, ar[1] * 0.82 - 0.02 * j, ar[2] * (0.25 - 0.45 * j)]),
                                size=[ar[0] * 0.5, 0.03, 0.04]))
        return out
    if k["style"] == "robot_small":  # the antenna's lamp and a ring of lights on the dome
        tr = k["thorax"]
        out = [part("sphere", white, [0, tr[1] * 1.95, -tr[2] * 0.82], radius=0.05, segments=6, rings=4)]
        lamps = 3 if far else 6
        for j in range(lamps):
            a = 2 * math.pi * (j + 0.5) / lamps
            ring = 0.97 * math.sqrt(1 - 0.3 ** 2)
            out.append(part("sphere", white, [math.sin(a) * tr[0] * ring, 0.3 * 0.8 * tr[0], -tr[2] * 0.25 +
                                              math.cos(a) * tr[0] * 1.15 * ring], radius=0.04, segments=5, rings=3))
        return out
    return None


def leg_upper_parts(k, upper, far=False):
    t = k["thick"]
    base, dark, accent = k["base"], k["dark"], k["accent"]
    if k["style"] in ("robot", "robot_small"):
        out = [part("box", base, [0, 0, upper * 0.5], size=[t * 1.6, t * 2.2, upper])]
        if far:
            return out
        out += [part("cylinder", dark, [0, 0, 0], [0, 0, 90], radius=t * 1.3, height=t * 2.6, segments=8),
                part("cylinder", accent, [0, 0, upper], [0, 0, 90], radius=t * 1.1, height=t * 2.2, segments=8)]
        if k["style"] == "robot":
            out.append(part("box", dark, [0, t * 1.2, upper * 0.5], size=[t * 0.8, t * 0.6, upper * 0.8]))
        return out
    out = [rod("capsule", [0, 0, 0], [0, 0, upper], base, radius=t, segments=6 if far else 8, rings=3)]
    if far:
        return out
    band = accent if k["marks"] in ("hair", "stripes", "cross", "skull") else dark
    out.append(rod("cylinder", [0, 0, upper * 0.88], [0, 0, upper * 1.0], band, radius=t * 1.1, segments=8))
    out.append(part("sphere", mix(base, dark, 0.4), [0, 0, upper], radius=t * 1.12, segments=7, rings=4))
    if k["marks"] == "hair":
        out += bristles(k, upper, t, 7)
    return out


def leg_lower_parts(k, lower, far=False):
    t = k["thick"]
    base, dark, accent = k["base"], k["dark"], k["accent"]
    if k["style"] in ("robot", "robot_small"):
        out = [rod("taper", [0, 0, 0], [0, 0, lower * 0.92], base, section=[t * 1.5, t * 1.9], top=[0.5, 0.45]),
               rod("cone", [0, 0, lower * 0.9], [0, 0, lower], dark, radius=t * 0.5, segments=4 if far else 6)]
        if not far:
            out.append(rod("cylinder", [0, t * 0.9, lower * 0.05], [0, t * 0.6, lower * 0.55], dark, radius=t * 0.35,
                           segments=6))
        return out
    out = [rod("cylinder", [0, 0, -t * 0.4], [0, 0, lower], base, bottomRadius=t * 0.9, topRadius=t * 0.28,
               segments=6 if far else 8)]
    if far:
        return out
    band = accent if k["marks"] in ("hair", "stripes", "cross", "skull") else dark
    for a, b in ((0.3, 0.36), (0.62, 0.68)):
        rad = t * (0.9 - 0.62 * (a + b) / 2) * 1.12
        out.append(rod("cylinder", [0, 0, lower * a], [0, 0, lower * b], band, radius=rad, segments=8))
    if k["marks"] == "hair":
        out += bristles(k, lower * 0.8, t * 0.8, 7)
    return out


def bristles(k, span, t, count):
    out = []
    for j in range(count):
        z = span * (0.12 + 0.8 * j / count)
        a = 2.4 * j
        d = [math.cos(a), math.sin(a), 0.45]
        p = [math.cos(a) * t * 0.9, math.sin(a) * t * 0.9, z]
        out.append(rod("cone", p, add(p, mul(norm(d), 0.09)), mix(k["base"], k["accent"], 0.6), radius=0.022,
                       segments=4))
    return out


def recipe(comment, parts):
    return {"comment": comment, "flat": True, "parts": parts}


# ---- placement: bones and the far model ----

def bone_tree(name, k, s):
    """The template's children: Body (with Head) and the eight hips, each with Upper and Lower."""
    z = k["size"]
    children = [{"name": "Body", "position": vec([0, k["height"] * z, 0]), "scale": vec([z, z, z]),
                 "children": [{"name": "Head", "position": vec(s.head_pos)}]}]
    for side in "LR":
        sign = 1 if side == "R" else -1
        for i in range(4):
            upper, lower, rise, drop = s.leg(i)
            hip = s.hips[i]
            yaw = k["yaws"][i] * sign
            children.append({
                "name": f"Leg{side}{i + 1}",
                "position": vec(mul([hip[0] * sign, k["height"] + hip[1], hip[2]], z)),
                "rotation": vec([0, yaw, 0]),
                "scale": vec([z, z, z]),
                "children": [{"name": "Upper", "rotation": vec([-rise, 0, 0]),
                              "children": [{"name": "Lower", "position": vec([0, 0, upper]),
                                            "rotation": vec([rise + drop, 0, 0])}]}],
            })
    return children


def place(parts, position, rotation=None, scale=1.0):
    """A recipe part including `parts` at a placement (for the far model, which has no bones)."""
    return {"parts": parts, "position": position, "rotation": rotation or [0, 0, 0], "scale": scale}


def bake(group):
    """Flattens placed groups into one part list: positions, rotations and scales worked out here so
    the far model is a single mesh."""
    out = []
    for g in group:
        for p in g["parts"]:
            q = dict(p)
            rot = rotation_matrix(g["rotation"])
            own = rotation_matrix(p.get("rotation", [0, 0, 0]))
            q["position"] = vec(add(g["position"], mul(apply(rot, p["position"]), g["scale"])))
            total = matmul(rot, own)
            q["rotation"] = vec(euler_of(total))
            sc = p.get("scale", 1)
            q["scale"] = vec([x * g["scale"] for x in sc]) if isinstance(sc, list) else r(sc * g["scale"])
            out.append(q)
    return out


def rotation_matrix(e):
    x, y, z = (math.radians(a) for a in e)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return matmul(ry, matmul(rx, rz))  # z first, then x, then y


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def euler_of(m):
    """Euler degrees of R = Ry * Rx * Rz."""
    x = math.asin(max(-1.0, min(1.0, -m[1][2])))
    if abs(math.cos(x)) > 1e-6:
        y = math.atan2(m[0][2], m[2][2])
        z = math.atan2(m[1][0], m[1][1])
    else:
        y = math.atan2(-m[2][0], m[0][0])
        z = 0.0
    return [math.degrees(x), math.degrees(y), math.degrees(z)]


def far_groups(k, s, parts_of_body, parts_of_head, leg_parts):
    """Groups of parts placed as the model stands at rest."""
    z = k["size"]
    body_pos = [0, k["height"] * z, 0]
    groups = [place(parts_of_body, body_pos, None, z),
              place(parts_of_head, add(body_pos, mul(s.head_pos, z)), None, z)]
    for side in "LR":
        sign = 1 if side == "R" else -1
        for i in range(4):
            upper, lower, rise, drop = s.leg(i)
            hip = mul([s.hips[i][0] * sign, k["height"] + s.hips[i][1], s.hips[i][2]], z)
            yaw = k["yaws"][i] * sign
            up_part, low_part = leg_parts(i)
            groups.append(place(up_part, hip, [-rise, yaw, 0], z))
            knee = add(hip, apply(rotation_matrix([-rise, yaw, 0]), [0, 0, upper * z]))
            groups.append(place(low_part, knee, [drop, yaw, 0], z))
    return groups


# ---- materials, templates ----

def materials(name, k, index):
    # The parts carry the kind's colours; the body material only adds grain (and keeps each kind's
    # file distinct). The glow material lights eyes, lamps and venom in the kind's eye colour.
    metal = k["style"] in ("robot", "robot_small")
    body = {"comment": f"The {name.replace('_', ' ')}: colours are in its meshes; this adds grain.",
            "color": vec([0.99 - 0.01 * index, 0.985 - 0.005 * index, 0.98]), "detail": 0.08 if metal else 0.22}
    e = k["eye"]
    glow = {"comment": f"The {name.replace('_', ' ')}'s glowing eyes and lights.", "color": vec(e),
            "emissive": vec(mul(e, 0.7)), "unlit": True}
    return body, glow


def model_template(name, k, s, has_glow):
    bones, meshes, mats = [], [], []

    def add_part(bone, mesh, material=""):
        bones.append(bone)
        meshes.append(f"meshes/spiders/{name}/{mesh}.json")
        mats.append(material)

    glow = f"materials/spider_{name}_glow.json"
    add_part("Body", "body")
    if has_glow:
        add_part("Body", "glow", glow)
    add_part("Body/Head", "head")
    add_part("Body/Head", "eyes", glow)
    for side in "LR":
        for i in range(4):
            add_part(f"Leg{side}{i + 1}/Upper", f"leg_upper_{i + 1}")
            add_part(f"Leg{side}{i + 1}/Upper/Lower", f"leg_lower_{i + 1}")
    if name in ANIMATOR_KINDS:
        player = {"type": "Animator", "controller": "anims/spider.controller.json", "speed": k["gait"]}
    else:
        player = {"type": "Animation", "clips": ["anims/spider.json"], "clip": "idle"}
    skin = {"type": "SkinnedMeshRenderer", "material": f"materials/spider_{name}.json", "bones": bones,
            "meshes": meshes, "materials": mats}
    # Template files take no comment: this script and anims/README.md say what the parts are.
    return {"object": {"name": "Spider model", "components": [player, skin], "children": bone_tree(name, k, s)}}


def far_template(name, has_glow):
    obj = {"name": "Spider far model",
           "components": [{"type": "MeshRenderer", "mesh": f"meshes/spiders/{name}/far.json",
                           "material": f"materials/spider_{name}.json"}]}
    obj["children"] = [{"name": "Glow", "components": [
        {"type": "MeshRenderer", "mesh": f"meshes/spiders/{name}/far_glow.json",
         "material": f"materials/spider_{name}_glow.json", "castShadows": False}]}]
    return {"object": obj}


# ---- sounds ----

def env(attack, decay, sustain, release, curve=2):
    return {"attack": attack, "decay": decay, "sustain": sustain, "release": release, "curve": curve}


def fq(f):
    return r(max(20.0, min(16000.0, f)))


def sounds(name, k):
    snd = k["sound"]
    p, timbre, seed = snd["pitch"], snd["timbre"], snd["seed"]
    metal, wet, deep = timbre == "metal", timbre == "wet", timbre == "deep"
    tone = "square" if metal else "saw"
    who = name.replace("_", " ")
    out = {}

    hiss = [{"wave": "noise", "duration": 0.55, "gain": 0.8, "tremolo": {"rate": r(27 * p), "depth": 0.5},
             "envelope": env(0.08, 0.2, 0.7, 0.3), "filter": {"type": "highpass", "cutoff": fq(3200 * p)}},
            {"wave": "noise", "duration": 0.5, "gain": 0.5, "tremolo": {"rate": r(13 * p), "depth": 0.4},
             "envelope": env(0.1, 0.2, 0.6, 0.3),
             "filter": {"type": "bandpass", "cutoff": fq(1900 * p), "cutoffEnd": fq(2600 * p), "q": 2}}]
    if metal:  # a servo whine under a hiss of air
        hiss.append({"wave": "square", "frequency": fq(330 * p), "frequencyEnd": fq(520 * p), "duty": 0.3,
                     "duration": 0.5, "gain": 0.35, "vibrato": {"rate": 9, "depth": 0.4},
                     "envelope": env(0.05, 0.2, 0.6, 0.25), "filter": {"type": "bandpass", "cutoff": fq(1400 * p),
                                                                         "q": 4}})
    if wet:  # bubbling
        hiss.append({"wave": "sine", "frequency": 180, "frequencyEnd": 90, "duration": 0.5, "gain": 0.5,
                     "tremolo": {"rate": 11, "depth": 0.9}, "vibrato": {"rate": 7, "depth": 4},
                     "envelope": env(0.05, 0.2, 0.6, 0.3)})
    if deep:  # a low rasp from a big body
        hiss.append({"wave": "saw", "frequency": 70, "frequencyEnd": 55, "duration": 0.6, "gain": 0.45,
                     "tremolo": {"rate": 18, "depth": 0.6}, "envelope": env(0.1, 0.2, 0.7, 0.35),
                     "filter": {"type": "lowpass", "cutoff": 500}})
    out["hiss"] = {"description": f"The {who}'s hiss.", "seed": seed + 1, "peak": 0.7, "layers": hiss}

    bite = [{"wave": "noise", "frequency": fq(2200 * p), "duration": 0.01, "gain": 1, "drive": 4,
             "envelope": env(0.0005, 0.01, 0, 0.03, 3),
             "filter": {"type": "bandpass", "cutoff": fq(1600 * p), "q": 1.5}},
            {"wave": "noise", "frequency": fq(1900 * p), "start": 0.07, "duration": 0.01, "gain": 0.9, "drive": 4,
             "envelope": env(0.0005, 0.01, 0, 0.03, 3),
             "filter": {"type": "bandpass", "cutoff": fq(1300 * p), "q": 1.5}},
            {"wave": tone, "frequency": fq(220 * p), "frequencyEnd": fq(85 * p), "start": 0.06, "duration": 0.07,
             "gain": 0.6, "envelope": env(0.005, 0.07, 0, 0.06),
             "filter": {"type": "lowpass", "cutoff": fq(900 * p), "cutoffEnd": fq(300 * p)}}]
    if metal:  # the clang of steel jaws
        bite.append({"wave": "square", "frequency": fq(1250 * p), "start": 0.07, "duration": 0.02, "gain": 0.5,
                     "envelope": env(0.001, 0.02, 0.2, 0.12, 3),
                     "filter": {"type": "bandpass", "cutoff": fq(2500 * p), "q": 6}})
    else:
        bite.append({"wave": "noise", "start": 0.06, "duration": 0.1 if wet else 0.08, "gain": 0.6 if wet else 0.3,
                     "envelope": env(0.005, 0.08, 0, 0.08 if wet else 0.05),
                     "filter": {"type": "bandpass", "cutoff": fq(500 if wet else 700 * p), "q": 2}})
    if wet:
        bite.append({"wave": "sine", "frequency": 260, "frequencyEnd": 120, "start": 0.08, "duration": 0.08,
                     "gain": 0.5, "envelope": env(0.004, 0.08, 0, 0.06)})
    out["bite"] = {"description": f"The {who}'s bite.", "seed": seed + 2, "peak": 0.8, "layers": bite}

    hurt = [{"wave": tone, "frequency": fq(950 * p), "frequencyEnd": fq(620 * p), "duration": 0.16, "gain": 0.7,
             "vibrato": {"rate": r(31 * min(p, 1.5)), "depth": 0.3 if metal else 1.2},
             "envelope": env(0.01, 0.1, 0.5, 0.1), "filter": {"type": "bandpass", "cutoff": fq(2100 * p), "q": 2}},
            {"wave": "noise", "duration": 0.16, "gain": 0.45, "tremolo": {"rate": 31, "depth": 0.6},
             "envelope": env(0.01, 0.1, 0.4, 0.1), "filter": {"type": "highpass", "cutoff": fq(2500 * p)}}]
    if metal:  # sparks and a struck plate
        hurt.append({"wave": "triangle", "frequency": fq(1800 * p), "duration": 0.03, "gain": 0.45,
                     "envelope": env(0.001, 0.03, 0.3, 0.2, 3)})
    if deep:
        hurt.append({"wave": "saw", "frequency": 110, "frequencyEnd": 70, "duration": 0.18, "gain": 0.5,
                     "envelope": env(0.01, 0.12, 0.4, 0.1), "filter": {"type": "lowpass", "cutoff": 600}})
    if wet:
        hurt.append({"wave": "noise", "duration": 0.14, "gain": 0.4, "tremolo": {"rate": 15, "depth": 0.8},
                     "envelope": env(0.01, 0.1, 0.3, 0.1), "filter": {"type": "lowpass", "cutoff": 700}})
    out["hurt"] = {"description": f"The {who} hurt.", "seed": seed + 3, "peak": 0.75, "layers": hurt}

    death = [{"wave": tone, "frequency": fq(1200 * p), "frequencyEnd": fq(180 * p), "duration": 0.5, "gain": 0.7,
              "vibrato": {"rate": 24, "depth": 0.4 if metal else 1.5}, "envelope": env(0.01, 0.3, 0.5, 0.25),
              "filter": {"type": "bandpass", "cutoff": fq(2400 * p), "cutoffEnd": fq(700 * p), "q": 1.8}},
             {"wave": "noise", "duration": 0.45, "gain": 0.35, "tremolo": {"rate": 24, "depth": 0.6},
              "envelope": env(0.01, 0.3, 0.3, 0.2), "filter": {"type": "highpass", "cutoff": fq(2200 * p)}},
             {"wave": "noise", "frequency": fq(1500 * p), "start": 0.45, "duration": 0.12, "gain": 0.6, "drive": 3,
              "tremolo": {"rate": 35, "depth": 0.9}, "envelope": env(0.002, 0.12, 0.2, 0.1),
              "filter": {"type": "bandpass", "cutoff": fq(1200 * p), "q": 1.2}}]
    if metal:  # powering down, then a rattle of parts
        death.append({"wave": "square", "frequency": fq(400 * p), "frequencyEnd": fq(40 * p), "duration": 0.7,
                      "gain": 0.4, "duty": 0.25, "envelope": env(0.01, 0.5, 0.4, 0.2),
                      "filter": {"type": "lowpass", "cutoff": fq(2000 * p), "cutoffEnd": 200}})
    if wet:  # a burst sac
        death.append({"wave": "noise", "start": 0.5, "duration": 0.25, "gain": 0.6,
                      "tremolo": {"rate": 9, "depth": 0.8}, "envelope": env(0.005, 0.2, 0.3, 0.2),
                      "filter": {"type": "lowpass", "cutoff": 800, "cutoffEnd": 250}})
    if deep:
        death.append({"wave": "sine", "frequency": 90, "frequencyEnd": 40, "start": 0.4, "duration": 0.3,
                      "gain": 0.6, "envelope": env(0.005, 0.25, 0.2, 0.2)})
    out["death"] = {"description": f"The {who}'s death.", "seed": seed + 4, "peak": 0.8, "layers": death}
    return out


# ---- writing ----

def write(path, data):
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    text = json.dumps(data, indent=1) + "\n"
    with open(full, "w") as f:
        f.write(text)


def main():
    for index, (name, k) in enumerate(KINDS.items()):
        s = Shape(k)
        folder = f"meshes/spiders/{name}"
        gen = "Written by make_spider_kinds.py."
        write(f"{folder}/body.json", recipe(f"The {name} body (the Body bone), facing +z. {gen}", body_parts(k, s)))
        write(f"{folder}/head.json", recipe(f"The {name} head (the Head bone). {gen}", head_parts(k, s)))
        write(f"{folder}/eyes.json", recipe(f"The {name} eyes, drawn glowing. {gen}", eye_parts(k, s)))
        glow = glow_parts(k, s)
        if glow:
            write(f"{folder}/glow.json", recipe(f"The {name} lights on the Body bone, drawn glowing. {gen}", glow))
        for i in range(4):
            upper, lower, _, _ = s.leg(i)
            write(f"{folder}/leg_upper_{i + 1}.json",
                  recipe(f"Upper leg of pair {i + 1}: from the hip along +z to the knee. {gen}",
                         leg_upper_parts(k, upper)))
            write(f"{folder}/leg_lower_{i + 1}.json",
                  recipe(f"Lower leg of pair {i + 1}: from the knee along +z to the foot. {gen}",
                         leg_lower_parts(k, lower)))

        def far_legs(i):
            upper, lower, _, _ = s.leg(i)
            return leg_upper_parts(k, upper, far=True), leg_lower_parts(k, lower, far=True)

        far = bake(far_groups(k, s, body_parts(k, s, far=True), head_parts(k, s, far=True), far_legs))
        write(f"{folder}/far.json", recipe(f"The {name} at rest in one low-detail mesh, for far away. {gen}", far))
        far_glow_parts = eye_parts(k, s)
        z = k["size"]
        body_pos = [0, k["height"] * z, 0]
        glow_groups = [place(far_glow_parts, add(body_pos, mul(s.head_pos, z)), None, z)]
        if glow:
            glow_groups.append(place(glow_parts(k, s, far=True), body_pos, None, z))
        write(f"{folder}/far_glow.json", recipe(f"The {name}'s far-away eyes and lights. {gen}", bake(glow_groups)))

        body_mat, glow_mat = materials(name, k, index)
        write(f"materials/spider_{name}.json", body_mat)
        write(f"materials/spider_{name}_glow.json", glow_mat)
        write(f"templates/spiders/models/{name}.json", model_template(name, k, s, bool(glow)))
        write(f"templates/spiders/models/{name}_far.json", far_template(name, bool(glow)))
        for what, data in sounds(name, k).items():
            write(f"sounds/{name}_{what}.json", data)


if __name__ == "__main__":
    main()
