#!/usr/bin/env python3
"""Writes the mesh recipes of the shop's further weapons into content/meshes/weapons/ (the pistol,
the assault rifle, the submachine gun and the rocket launcher are drawn by hand next to them; the
knife, bat and chainsaw live in ../shop/). Each weapon is built from primitives with its own
proportions and details so that no two look alike; all follow the conventions of ../README.md
(barrel along +z, origin at the top of the grip, grey-scale with accents for the look materials).

MUZZLES gives each weapon's muzzle (or nozzle, or blade tip) in its own axes: the weapon templates
(../../templates/weapons/make_weapon_templates.py) put the ray firer and the muzzle flash there.
Run from anywhere:
    python3 content/meshes/weapons/make_weapon_meshes.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

DARK = [0.12, 0.12, 0.13]
STEEL = [0.3, 0.3, 0.32]
BLACK = [0.06, 0.06, 0.06]
POLY = [0.17, 0.17, 0.18]
WOOD = [0.5, 0.33, 0.19]
WOOD_DARK = [0.38, 0.24, 0.13]
LIGHT = [0.6, 0.6, 0.62]


def r(v):
    x = round(v, 4)
    return int(x) if x == int(x) else x


def vec(v):
    return [r(x) for x in v]


def box(name, size, pos, color, rot=None):
    p = {"name": name, "shape": "box", "size": vec(size), "position": vec(pos), "color": color}
    if rot:
        p["rotation"] = rot
    return p


def taper(name, size, top, pos, color, rot=None):
    p = {"name": name, "shape": "taper", "size": vec(size), "top": vec(top), "position": vec(pos), "color": color}
    if rot:
        p["rotation"] = rot
    return p


def tube(name, radius, length, pos, color, segments=10, rot=None, top=None):
    """A cylinder along z (or along `rot`), centred on `pos`."""
    p = {"name": name, "shape": "cylinder", "height": r(length), "segments": segments,
         "rotation": rot or [90, 0, 0], "position": vec(pos), "color": color}
    if top is None:
        p["radius"] = r(radius)
    else:
        p["bottomRadius"], p["topRadius"] = r(radius), r(top)
    return p


def ball(name, radius, pos, color):
    return {"name": name, "shape": "sphere", "radius": r(radius), "segments": 10, "rings": 6,
            "position": vec(pos), "color": color}


def grip(z=-0.04, angle=16, color=POLY, height=0.105, width=0.03):
    return taper("grip", [width, height, 0.045], [1, 0.88], [0, -0.047, z], color, [angle, 0, 0])


def trigger(z=0.0, guard=0.05):
    return [box("trigger guard", [0.008, 0.006, guard], [0, -0.022, z + 0.01], DARK),
            box("trigger", [0.005, 0.02, 0.006], [0, -0.008, z], BLACK, [10, 0, 0])]


# ---------------------------------------------------------------- the weapons

def heavy_pistol():
    # A long square slide with a compensator and a big hammer: the sidearm's bigger brother.
    return [
        box("slide", [0.038, 0.042, 0.23], [0, 0.04, 0.05], STEEL),
        box("slide serrations", [0.04, 0.03, 0.05], [0, 0.04, -0.035], DARK),
        box("compensator", [0.038, 0.036, 0.05], [0, 0.04, 0.19], DARK),
        box("compensator port", [0.04, 0.01, 0.03], [0, 0.058, 0.19], BLACK),
        box("frame", [0.034, 0.024, 0.19], [0, 0.008, 0.045], POLY),
        box("rail", [0.03, 0.012, 0.06], [0, -0.008, 0.11], DARK),
        tube("bore", 0.009, 0.01, [0, 0.042, 0.215], BLACK),
        grip(-0.045, 14, [0.3, 0.24, 0.17], 0.115, 0.034),
        *trigger(0.02, 0.055),
        box("hammer", [0.012, 0.02, 0.014], [0, 0.058, -0.08], DARK, [-30, 0, 0]),
        box("front sight", [0.006, 0.01, 0.008], [0, 0.066, 0.155], BLACK),
        box("rear sight", [0.026, 0.01, 0.008], [0, 0.066, -0.06], BLACK),
    ]


def double_barrel():
    # Two barrels side by side over a wooden fore-end, a break-open action and a straight stock.
    return [
        tube("barrel left", 0.014, 0.6, [-0.015, 0.03, 0.36], STEEL),
        tube("barrel right", 0.014, 0.6, [0.015, 0.03, 0.36], STEEL),
        box("rib", [0.01, 0.008, 0.6], [0, 0.047, 0.36], DARK),
        box("fore-end", [0.05, 0.03, 0.24], [0, 0.005, 0.24], WOOD),
        box("action", [0.056, 0.06, 0.12], [0, 0.02, 0.02], LIGHT),
        box("top lever", [0.012, 0.008, 0.04], [0, 0.054, -0.03], DARK),
        *trigger(0.0, 0.06),
        taper("wrist", [0.04, 0.06, 0.12], [1, 0.85], [0, -0.005, -0.1], WOOD, [8, 0, 0]),
        taper("stock", [0.046, 0.11, 0.26], [1, 0.6], [0, -0.03, -0.28], WOOD, [-4, 0, 0]),
        box("butt pad", [0.048, 0.12, 0.015], [0, -0.04, -0.415], BLACK),
        ball("bead", 0.004, [0, 0.054, 0.65], [0.9, 0.9, 0.9]),
    ]


def compact_smg():
    # A small box with the magazine in the grip, a stubby barrel and a folded wire stock.
    return [
        box("receiver", [0.04, 0.06, 0.2], [0, 0.025, 0.05], POLY),
        box("top cover", [0.036, 0.012, 0.16], [0, 0.06, 0.04], DARK),
        box("cocking knob", [0.012, 0.012, 0.016], [0, 0.072, 0.1], BLACK),
        tube("barrel", 0.009, 0.07, [0, 0.025, 0.18], BLACK),
        tube("barrel nut", 0.014, 0.02, [0, 0.025, 0.155], DARK),
        taper("grip", [0.032, 0.11, 0.04], [1, 0.9], [0, -0.05, 0.0], POLY, [4, 0, 0]),
        *trigger(0.03, 0.045),
        box("stock arm left", [0.006, 0.006, 0.2], [-0.024, 0.03, 0.02], LIGHT),
        box("stock arm right", [0.006, 0.006, 0.2], [0.024, 0.03, 0.02], LIGHT),
        box("butt plate", [0.054, 0.05, 0.008], [0, 0.01, 0.125], LIGHT),
        box("sling loop", [0.006, 0.02, 0.006], [0.024, 0.0, -0.04], DARK),
    ]


def compact_smg_magazine():
    return [box("magazine", [0.026, 0.09, 0.03], [0, -0.13, 0.0], DARK, [4, 0, 0]),
            box("base", [0.03, 0.012, 0.034], [0, -0.176, -0.003], BLACK, [4, 0, 0])]


def revolver():
    # Round grip, open top strap, a long barrel with an under-lug; the cylinder is its own part.
    return [
        box("frame", [0.034, 0.05, 0.1], [0, 0.03, 0.02], STEEL),
        box("top strap", [0.022, 0.01, 0.1], [0, 0.061, 0.03], STEEL),
        tube("barrel", 0.011, 0.19, [0, 0.048, 0.165], STEEL),
        box("under-lug", [0.018, 0.02, 0.18], [0, 0.03, 0.165], STEEL),
        box("vent rib", [0.01, 0.008, 0.19], [0, 0.062, 0.165], DARK),
        box("front sight", [0.005, 0.014, 0.01], [0, 0.068, 0.25], BLACK),
        box("hammer", [0.01, 0.024, 0.02], [0, 0.065, -0.04], DARK, [-35, 0, 0]),
        taper("grip", [0.03, 0.11, 0.05], [1, 0.75], [0, -0.045, -0.045], WOOD, [22, 0, 0]),
        box("grip cap", [0.032, 0.012, 0.04], [0, -0.1, -0.07], DARK, [22, 0, 0]),
        box("trigger guard", [0.007, 0.006, 0.05], [0, -0.014, 0.02], STEEL),
        box("trigger", [0.005, 0.02, 0.006], [0, -0.002, 0.012], BLACK, [15, 0, 0]),
        tube("bore", 0.006, 0.006, [0, 0.048, 0.259], BLACK),
    ]


def revolver_cylinder():
    parts = [tube("cylinder", 0.028, 0.06, [0, 0, 0], LIGHT, segments=12)]
    for i in range(6):
        import math
        a = math.radians(60 * i)
        parts.append(tube(f"chamber {i + 1}", 0.0065, 0.062, [0.016 * math.cos(a), 0.016 * math.sin(a), 0], BLACK, 8))
    return parts


def pdr():
    # A bullpup personal defence rifle: magazine behind the grip, a carry handle, a short barrel.
    return [
        box("body", [0.05, 0.08, 0.42], [0, 0.02, -0.02], POLY),
        taper("nose", [0.05, 0.07, 0.1], [0.8, 0.7], [0, 0.02, 0.24], POLY, [90, 0, 0]),
        tube("barrel", 0.01, 0.09, [0, 0.03, 0.33], BLACK),
        tube("flash hider", 0.014, 0.03, [0, 0.03, 0.385], DARK),
        box("carry handle", [0.024, 0.02, 0.22], [0, 0.1, 0.0], DARK),
        box("handle post front", [0.02, 0.04, 0.02], [0, 0.075, 0.1], DARK),
        box("handle post back", [0.02, 0.04, 0.02], [0, 0.075, -0.1], DARK),
        grip(0.02, 10),
        *trigger(0.06, 0.05),
        box("butt pad", [0.052, 0.085, 0.016], [0, 0.02, -0.235], BLACK),
        box("cheek piece", [0.04, 0.012, 0.12], [0, 0.066, -0.16], DARK),
    ]


def pdr_magazine():
    return [box("magazine", [0.028, 0.13, 0.05], [0, -0.08, -0.12], DARK, [-4, 0, 0])]


def carbine():
    # A flat-top carbine: rail and a red-dot sight, a railed handguard, a collapsible stock.
    return [
        box("upper", [0.046, 0.05, 0.26], [0, 0.035, 0.04], STEEL),
        box("lower", [0.044, 0.04, 0.16], [0, -0.005, 0.03], DARK),
        box("rail", [0.026, 0.012, 0.46], [0, 0.066, 0.17], BLACK),
        box("handguard", [0.054, 0.054, 0.24], [0, 0.03, 0.3], POLY),
        box("handguard rail left", [0.01, 0.02, 0.22], [-0.03, 0.03, 0.3], BLACK),
        box("handguard rail right", [0.01, 0.02, 0.22], [0.03, 0.03, 0.3], BLACK),
        tube("barrel", 0.01, 0.16, [0, 0.03, 0.48], BLACK),
        tube("muzzle device", 0.015, 0.04, [0, 0.03, 0.575], DARK),
        box("sight body", [0.034, 0.04, 0.06], [0, 0.094, 0.08], DARK),
        box("sight glass", [0.026, 0.028, 0.004], [0, 0.098, 0.112], [0.7, 0.15, 0.1]),
        grip(-0.03, 20),
        *trigger(0.02),
        box("buffer tube", [0.026, 0.026, 0.16], [0, 0.03, -0.17], DARK),
        taper("stock", [0.04, 0.08, 0.12], [1, 0.8], [0, 0.01, -0.24], POLY),
        box("charging handle", [0.03, 0.01, 0.02], [0, 0.066, -0.08], BLACK),
    ]


def carbine_magazine():
    return [box("magazine", [0.026, 0.15, 0.05], [0, -0.09, 0.07], DARK, [10, 0, 0]),
            box("base", [0.03, 0.012, 0.056], [0, -0.165, 0.082], BLACK, [10, 0, 0])]


def sniper():
    # A long fluted barrel, a big scope on rings, a bolt handle, a thumbhole stock and a bipod.
    return [
        box("receiver", [0.046, 0.05, 0.22], [0, 0.03, 0.02], STEEL),
        tube("barrel", 0.012, 0.62, [0, 0.035, 0.44], DARK),
        tube("muzzle brake", 0.018, 0.05, [0, 0.035, 0.775], BLACK),
        tube("scope", 0.022, 0.3, [0, 0.105, 0.04], BLACK, 12),
        tube("scope objective", 0.022, 0.06, [0, 0.105, 0.22], BLACK, 12, top=0.032),
        tube("scope eyepiece", 0.026, 0.05, [0, 0.105, -0.13], BLACK, 12),
        tube("turret", 0.012, 0.03, [0, 0.135, 0.04], DARK, 8, rot=[0, 0, 0]),
        box("ring front", [0.02, 0.04, 0.016], [0, 0.075, 0.1], DARK),
        box("ring back", [0.02, 0.04, 0.016], [0, 0.075, -0.03], DARK),
        box("bolt handle", [0.05, 0.008, 0.008], [0.035, 0.03, -0.04], DARK),
        ball("bolt knob", 0.011, [0.062, 0.03, -0.04], BLACK),
        box("fore-end", [0.05, 0.05, 0.34], [0, 0.0, 0.3], [0.35, 0.38, 0.28]),
        grip(-0.05, 10, [0.35, 0.38, 0.28]),
        *trigger(0.0),
        taper("stock", [0.05, 0.12, 0.32], [1, 0.55], [0, -0.02, -0.26], [0.35, 0.38, 0.28]),
        box("cheek rest", [0.04, 0.03, 0.14], [0, 0.05, -0.24], [0.3, 0.32, 0.24]),
        box("bipod left", [0.008, 0.16, 0.008], [-0.03, -0.08, 0.42], BLACK, [0, 0, 12]),
        box("bipod right", [0.008, 0.16, 0.008], [0.03, -0.08, 0.42], BLACK, [0, 0, -12]),
    ]


def sniper_magazine():
    return [box("magazine", [0.03, 0.05, 0.08], [0, -0.02, 0.06], BLACK)]


def anti_materiel():
    # Enormous: a heavy barrel with a two-chamber brake, a big box magazine, a scope and a carry grip.
    return [
        box("receiver", [0.07, 0.08, 0.42], [0, 0.03, 0.0], STEEL),
        box("rail", [0.03, 0.014, 0.3], [0, 0.077, 0.02], BLACK),
        tube("barrel", 0.018, 0.7, [0, 0.04, 0.55], DARK),
        tube("barrel shroud", 0.028, 0.26, [0, 0.04, 0.33], STEEL, 8),
        box("brake", [0.06, 0.04, 0.1], [0, 0.04, 0.93], BLACK),
        box("brake port front", [0.064, 0.02, 0.02], [0, 0.04, 0.955], DARK),
        box("brake port back", [0.064, 0.02, 0.02], [0, 0.04, 0.905], DARK),
        tube("scope", 0.024, 0.32, [0, 0.12, 0.02], BLACK, 12),
        tube("scope objective", 0.024, 0.07, [0, 0.12, 0.21], BLACK, 12, top=0.036),
        box("carry grip", [0.022, 0.03, 0.12], [0, 0.13, 0.3], DARK),
        grip(-0.03, 8),
        *trigger(0.02),
        box("stock", [0.06, 0.1, 0.24], [0, 0.01, -0.33], STEEL),
        box("butt pad", [0.062, 0.13, 0.03], [0, 0.0, -0.46], BLACK),
        box("monopod", [0.012, 0.1, 0.012], [0, -0.07, -0.38], BLACK),
        box("bipod left", [0.01, 0.2, 0.01], [-0.04, -0.1, 0.62], BLACK, [0, 0, 14]),
        box("bipod right", [0.01, 0.2, 0.01], [0.04, -0.1, 0.62], BLACK, [0, 0, -14]),
    ]


def anti_materiel_magazine():
    return [box("magazine", [0.05, 0.14, 0.1], [0, -0.07, 0.12], DARK),
            box("base", [0.054, 0.014, 0.104], [0, -0.145, 0.12], BLACK)]


def battle_rifle():
    # A full-length rifle in wood and steel: long handguard, iron sights, a straight big magazine.
    return [
        box("receiver", [0.048, 0.07, 0.3], [0, 0.025, 0.04], STEEL),
        box("handguard", [0.054, 0.06, 0.36], [0, 0.02, 0.37], WOOD),
        box("top handguard", [0.04, 0.018, 0.3], [0, 0.06, 0.36], WOOD_DARK),
        tube("barrel", 0.011, 0.24, [0, 0.03, 0.66], DARK),
        tube("flash hider", 0.016, 0.05, [0, 0.03, 0.79], BLACK, 6),
        box("front sight post", [0.01, 0.05, 0.014], [0, 0.06, 0.7], DARK),
        box("rear sight", [0.03, 0.03, 0.03], [0, 0.075, -0.08], DARK),
        box("cocking handle", [0.03, 0.014, 0.014], [0.03, 0.04, 0.14], BLACK),
        grip(-0.05, 18, WOOD),
        *trigger(0.0),
        taper("stock", [0.046, 0.1, 0.34], [1, 0.7], [0, -0.02, -0.27], WOOD, [-6, 0, 0]),
        box("butt plate", [0.048, 0.11, 0.01], [0, -0.03, -0.44], BLACK),
    ]


def battle_rifle_magazine():
    return [box("magazine", [0.03, 0.17, 0.07], [0, -0.1, 0.1], DARK),
            box("base", [0.034, 0.012, 0.074], [0, -0.185, 0.1], BLACK)]


def pump_shotgun():
    # A pump gun: tube magazine under the barrel, a ribbed pump, a pistol grip and a synthetic stock.
    return [
        box("receiver", [0.05, 0.07, 0.2], [0, 0.02, 0.02], DARK),
        tube("barrel", 0.014, 0.56, [0, 0.04, 0.4], STEEL),
        tube("magazine tube", 0.013, 0.44, [0, 0.006, 0.34], STEEL),
        box("pump", [0.05, 0.046, 0.16], [0, 0.006, 0.32], POLY),
        box("pump rib 1", [0.054, 0.05, 0.01], [0, 0.006, 0.27], BLACK),
        box("pump rib 2", [0.054, 0.05, 0.01], [0, 0.006, 0.32], BLACK),
        box("pump rib 3", [0.054, 0.05, 0.01], [0, 0.006, 0.37], BLACK),
        box("barrel clamp", [0.036, 0.05, 0.02], [0, 0.022, 0.6], DARK),
        ball("bead", 0.005, [0, 0.058, 0.67], [0.9, 0.9, 0.9]),
        box("ejection port", [0.052, 0.02, 0.06], [0.002, 0.04, 0.04], BLACK),
        grip(-0.06, 16),
        *trigger(0.0),
        taper("stock", [0.046, 0.1, 0.28], [1, 0.7], [0, -0.015, -0.25], POLY, [-4, 0, 0]),
        box("shell holder", [0.012, 0.04, 0.1], [0.03, 0.0, -0.22], BLACK),
    ]


def crossbow():
    # A stock with a rail, the limbs across it, the string drawn back, a stirrup and a small scope.
    return [
        box("rail", [0.04, 0.03, 0.5], [0, 0.035, 0.18], WOOD),
        box("flight groove", [0.008, 0.004, 0.46], [0, 0.052, 0.2], BLACK),
        box("riser", [0.07, 0.05, 0.06], [0, 0.03, 0.42], DARK),
        box("limb left", [0.3, 0.018, 0.03], [-0.17, 0.035, 0.4], STEEL, [0, 18, 0]),
        box("limb right", [0.3, 0.018, 0.03], [0.17, 0.035, 0.4], STEEL, [0, -18, 0]),
        tube("cam left", 0.02, 0.02, [-0.31, 0.035, 0.34], DARK, 10, rot=[0, 0, 0]),
        tube("cam right", 0.02, 0.02, [0.31, 0.035, 0.34], DARK, 10, rot=[0, 0, 0]),
        box("string left", [0.3, 0.003, 0.003], [-0.16, 0.055, 0.17], LIGHT, [0, -38, 0]),
        box("string right", [0.3, 0.003, 0.003], [0.16, 0.055, 0.17], LIGHT, [0, 38, 0]),
        box("stirrup", [0.12, 0.012, 0.012], [0, 0.03, 0.47], DARK),
        box("latch", [0.04, 0.03, 0.05], [0, 0.055, -0.02], DARK),
        tube("scope", 0.014, 0.14, [0, 0.1, 0.05], BLACK),
        box("scope mount", [0.014, 0.03, 0.05], [0, 0.075, 0.05], DARK),
        grip(-0.05, 12, WOOD),
        *trigger(0.0),
        taper("stock", [0.04, 0.09, 0.3], [1, 0.7], [0, -0.005, -0.22], WOOD),
    ]


def crossbow_bolt():
    return [tube("shaft", 0.004, 0.4, [0, 0, 0], [0.7, 0.62, 0.45], 6),
            {"name": "head", "shape": "cone", "radius": 0.008, "height": 0.03, "segments": 6,
             "rotation": [90, 0, 0], "position": [0, 0, 0.215], "color": LIGHT},
            box("vane top", [0.002, 0.016, 0.05], [0, 0.008, -0.17], [0.8, 0.2, 0.15]),
            box("vane left", [0.016, 0.002, 0.05], [-0.008, -0.004, -0.17], [0.8, 0.8, 0.8]),
            box("vane right", [0.016, 0.002, 0.05], [0.008, -0.004, -0.17], [0.8, 0.8, 0.8])]


def minigun():
    # The motor housing and feed chute; the six-barrel cluster is its own part (it spins).
    return [
        box("housing", [0.11, 0.11, 0.26], [0, 0.03, 0.05], DARK),
        tube("motor", 0.04, 0.12, [0.0, 0.03, -0.13], STEEL, 12),
        box("carry handle", [0.02, 0.02, 0.24], [0, 0.15, 0.08], BLACK),
        box("handle post front", [0.018, 0.05, 0.018], [0, 0.11, 0.18], BLACK),
        box("handle post back", [0.018, 0.05, 0.018], [0, 0.11, -0.02], BLACK),
        box("spade grip", [0.03, 0.1, 0.04], [0, -0.05, -0.02], POLY, [10, 0, 0]),
        box("ammo box", [0.1, 0.12, 0.14], [-0.11, -0.02, 0.02], [0.35, 0.38, 0.28]),
        box("feed chute", [0.05, 0.03, 0.1], [-0.06, 0.03, 0.06], BLACK, [0, 0, -20]),
        box("front plate", [0.12, 0.12, 0.02], [0, 0.03, 0.19], STEEL),
    ]


def minigun_barrels():
    import math
    parts = [tube("hub", 0.018, 0.5, [0, 0, 0.25], STEEL)]
    for i in range(6):
        a = math.radians(60 * i)
        parts.append(tube(f"barrel {i + 1}", 0.009, 0.5, [0.03 * math.cos(a), 0.03 * math.sin(a), 0.25], DARK, 8))
    parts.append(tube("clamp back", 0.045, 0.02, [0, 0, 0.04], STEEL, 12))
    parts.append(tube("clamp front", 0.045, 0.02, [0, 0, 0.46], STEEL, 12))
    return parts


def flamethrower():
    # Two fuel tanks under a long nozzle tube, a pilot light at the tip, a grip and a fore handle.
    return [
        tube("tank left", 0.035, 0.3, [-0.038, -0.05, 0.1], [0.7, 0.7, 0.7], 12),
        tube("tank right", 0.035, 0.3, [0.038, -0.05, 0.1], [0.7, 0.7, 0.7], 12),
        ball("tank cap left", 0.035, [-0.038, -0.05, 0.25], [0.7, 0.7, 0.7]),
        ball("tank cap right", 0.035, [0.038, -0.05, 0.25], [0.7, 0.7, 0.7]),
        box("strap", [0.12, 0.075, 0.02], [0, -0.05, 0.06], BLACK),
        tube("pipe", 0.018, 0.62, [0, 0.03, 0.25], STEEL),
        tube("heat shield", 0.03, 0.3, [0, 0.03, 0.36], DARK, 8),
        tube("nozzle", 0.02, 0.06, [0, 0.03, 0.58], BLACK, 10, top=0.026),
        box("pilot light", [0.014, 0.014, 0.03], [0, 0.058, 0.58], [0.9, 0.55, 0.2]),
        box("valve", [0.03, 0.03, 0.04], [0, 0.06, -0.02], [0.7, 0.2, 0.15]),
        grip(-0.04, 10),
        *trigger(0.0),
        box("fore handle", [0.03, 0.1, 0.035], [0, -0.03, 0.4], POLY),
        box("back plate", [0.05, 0.06, 0.1], [0, 0.02, -0.1], DARK),
    ]


def slugger():
    # A short, thick slug barrel with a heat shield, ghost-ring sights and a box magazine; pump-action.
    return [
        box("receiver", [0.058, 0.08, 0.22], [0, 0.02, 0.02], STEEL),
        tube("barrel", 0.02, 0.42, [0, 0.04, 0.33], DARK, 12),
        box("heat shield", [0.05, 0.02, 0.3], [0, 0.066, 0.3], BLACK),
        box("heat shield holes", [0.052, 0.008, 0.28], [0, 0.07, 0.3], LIGHT),
        tube("choke", 0.025, 0.04, [0, 0.04, 0.55], BLACK, 8),
        box("pump", [0.058, 0.05, 0.14], [0, 0.0, 0.25], [0.55, 0.2, 0.15]),
        box("ghost ring", [0.03, 0.03, 0.006], [0, 0.085, -0.07], BLACK),
        box("front post", [0.008, 0.03, 0.01], [0, 0.075, 0.5], BLACK),
        grip(-0.05, 14),
        *trigger(0.0),
        box("stock", [0.05, 0.09, 0.26], [0, 0.0, -0.22], POLY),
        box("stock hole", [0.052, 0.04, 0.12], [0, 0.01, -0.2], BLACK),
        box("butt pad", [0.052, 0.1, 0.02], [0, 0.0, -0.36], [0.55, 0.2, 0.15]),
    ]


def slugger_magazine():
    return [box("magazine", [0.05, 0.08, 0.08], [0, -0.06, 0.08], DARK)]


def thumper():
    # A 40 mm grenade launcher: a fat short barrel, a revolving drum, a ladder sight and a folding stock.
    return [
        tube("barrel", 0.03, 0.3, [0, 0.05, 0.32], [0.4, 0.44, 0.3], 12),
        tube("muzzle", 0.034, 0.03, [0, 0.05, 0.465], DARK, 12),
        tube("bore", 0.021, 0.01, [0, 0.05, 0.482], BLACK, 12),
        tube("drum", 0.075, 0.14, [0, 0.03, 0.09], [0.4, 0.44, 0.3], 8),
        tube("drum hub", 0.02, 0.16, [0, 0.03, 0.09], DARK, 8),
        box("frame", [0.04, 0.03, 0.32], [0, -0.05, 0.12], DARK),
        box("ladder sight", [0.03, 0.06, 0.01], [0, 0.11, 0.22], BLACK, [-20, 0, 0]),
        box("fore grip", [0.03, 0.09, 0.035], [0, -0.09, 0.3], POLY),
        grip(-0.05, 12),
        *trigger(-0.01),
        box("stock arm", [0.02, 0.02, 0.26], [0, 0.02, -0.2], DARK),
        box("stock pad", [0.03, 0.1, 0.02], [0, -0.01, -0.33], BLACK),
    ]


def thumper_grenade():
    return [tube("case", 0.02, 0.05, [0, 0, -0.01], [0.7, 0.6, 0.3], 10),
            {"name": "nose", "shape": "sphere", "radius": 0.02, "segments": 10, "rings": 6,
             "position": [0, 0, 0.015], "color": [0.45, 0.5, 0.35]}]


def pulser():
    # Smooth energy-weapon lines: a rounded body, three glowing coils round the emitter, a cell.
    return [
        {"name": "body", "shape": "capsule", "radius": 0.04, "height": 0.36, "segments": 12, "rings": 6,
         "rotation": [90, 0, 0], "position": [0, 0.03, 0.06], "color": [0.8, 0.82, 0.85]},
        tube("emitter", 0.016, 0.3, [0, 0.03, 0.34], STEEL, 12),
        tube("coil 1", 0.03, 0.018, [0, 0.03, 0.28], [0.3, 0.9, 1.0], 12),
        tube("coil 2", 0.03, 0.018, [0, 0.03, 0.35], [0.3, 0.9, 1.0], 12),
        tube("coil 3", 0.03, 0.018, [0, 0.03, 0.42], [0.3, 0.9, 1.0], 12),
        tube("emitter tip", 0.022, 0.03, [0, 0.03, 0.5], DARK, 12, top=0.012),
        box("fin top", [0.006, 0.04, 0.2], [0, 0.08, 0.04], [0.8, 0.82, 0.85]),
        box("cell", [0.03, 0.06, 0.1], [0.045, 0.0, -0.03], [0.3, 0.9, 1.0]),
        box("cell clamp", [0.034, 0.066, 0.02], [0.045, 0.0, -0.03], DARK),
        box("display", [0.03, 0.02, 0.04], [0, 0.078, -0.1], [0.3, 0.9, 1.0]),
        taper("grip", [0.032, 0.1, 0.04], [1, 0.8], [0, -0.05, -0.03], [0.8, 0.82, 0.85], [14, 0, 0]),
        *trigger(0.01),
        taper("stock", [0.04, 0.07, 0.16], [0.6, 0.8], [0, 0.02, -0.2], [0.8, 0.82, 0.85]),
    ]


# name: (comment, parts, muzzle); muzzle None for parts that are not a weapon of their own
MESHES = {
    "heavy_pistol": ("Heavy pistol: a long slide with a compensator", heavy_pistol, [0, 0.042, 0.222]),
    "double_barrel": ("Double-barrelled shotgun, break action", double_barrel, [0, 0.03, 0.66]),
    "double_barrel_shells": ("The double-barrel's spare shells on the stock (its clipShell)",
                             lambda: [tube(f"shell {i}", 0.01, 0.05, [0.028, -0.03 + 0.022 * i, -0.26], [0.75, 0.2, 0.15], 8,
                                           rot=[0, 90, 0]) for i in range(3)], None),
    "compact_smg": ("Compact submachine gun with the magazine in the grip", compact_smg, [0, 0.025, 0.215]),
    "compact_smg_magazine": ("The compact submachine gun's magazine", compact_smg_magazine, None),
    "revolver": ("Revolver; the cylinder is revolver_cylinder.json", revolver, [0, 0.048, 0.262]),
    "revolver_cylinder": ("The revolver's six-chamber cylinder, centred on its axis", revolver_cylinder, None),
    "pdr": ("Bullpup personal defence rifle", pdr, [0, 0.03, 0.4]),
    "pdr_magazine": ("The PDR's magazine, behind the grip", pdr_magazine, None),
    "carbine": ("Flat-top carbine with a red-dot sight", carbine, [0, 0.03, 0.595]),
    "carbine_magazine": ("The carbine's curved magazine", carbine_magazine, None),
    "sniper": ("Bolt-action sniper rifle with scope and bipod", sniper, [0, 0.035, 0.8]),
    "sniper_magazine": ("The sniper rifle's box magazine", sniper_magazine, None),
    "anti_materiel": ("Anti-materiel rifle: heavy barrel, two-chamber brake", anti_materiel, [0, 0.04, 0.98]),
    "anti_materiel_magazine": ("The anti-materiel rifle's big box magazine", anti_materiel_magazine, None),
    "battle_rifle": ("Battle rifle in wood and steel", battle_rifle, [0, 0.03, 0.815]),
    "battle_rifle_magazine": ("The battle rifle's straight magazine", battle_rifle_magazine, None),
    "pump_shotgun": ("Pump shotgun with tube magazine", pump_shotgun, [0, 0.04, 0.68]),
    "crossbow": ("Crossbow; the loaded bolt is crossbow_bolt.json", crossbow, [0, 0.062, 0.45]),
    "crossbow_bolt": ("A crossbow bolt, centred, head along +z", crossbow_bolt, None),
    "minigun": ("Minigun housing; the barrels are minigun_barrels.json", minigun, [0, 0.03, 0.7]),
    "minigun_barrels": ("The minigun's six barrels, from the housing's front along +z", minigun_barrels, None),
    "flamethrower": ("Flamethrower: two tanks, a long nozzle", flamethrower, [0, 0.03, 0.62]),
    "slugger": ("Slug gun: a thick barrel with a heat shield", slugger, [0, 0.04, 0.575]),
    "slugger_magazine": ("The slug gun's box magazine", slugger_magazine, None),
    "thumper": ("Drum grenade launcher", thumper, [0, 0.05, 0.49]),
    "thumper_grenade": ("A 40 mm grenade, centred, nose along +z", thumper_grenade, None),
    "pulser": ("Energy rifle with glowing coils", pulser, [0, 0.03, 0.52]),
}

MUZZLES = {name: m[2] for name, m in MESHES.items() if m[2] is not None}


def main():
    for name, (comment, build, _) in MESHES.items():
        data = {"comment": comment + ". Written by make_weapon_meshes.py; barrel along +z, origin at the top "
                                     "of the grip, grey-scale with accents.",
                "flat": True, "parts": build()}
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write("{\n")
            f.write(f'  "comment": {json.dumps(data["comment"])},\n  "flat": true,\n  "parts": [\n')
            f.write(",\n".join("    " + json.dumps(p) for p in data["parts"]))
            f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
