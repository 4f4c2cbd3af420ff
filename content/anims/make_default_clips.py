#!/usr/bin/env python3
"""Writes the default clip files of content/anims/ (spider.json and the weapons' files).

The clips are additive (offsets from each part's rest placement), so they fit whatever placement the
models give their parts; the part layout they expect is in README.md. Run from anywhere:
    python3 content/anims/make_default_clips.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LEGS = [f"Leg{side}{i}" for side in "LR" for i in range(1, 5)]


def r(v):
    x = round(v, 4)
    return int(x) if x == int(x) else x  # 0 rather than 0.0 or -0.0


def vec(*v):
    return [r(x) for x in v]


def keys(times, fn):
    return [[r(t), vec(*fn(t))] for t in times]


def forward_sign(leg):
    # Hips face outward (+z along the leg, +y up): turning about +y swings a left leg forward and a
    # right leg backward.
    return 1.0 if leg[3] == "L" else -1.0


def gait(period, swing, lift, knee, bob, roll, pitch):
    """Alternating tetrapod gait: L1 R2 L3 R4 step together, then R1 L2 R3 L4."""
    steps = 16
    times = [period * k / steps for k in range(steps + 1)]
    tracks = [{
        "path": "Body",
        "position": keys(times, lambda t: (0, bob * math.sin(4 * math.pi * t / period), 0)),
        "rotation": keys(times, lambda t: (pitch, 0, roll * math.sin(2 * math.pi * t / period))),
    }]
    for leg in LEGS:
        index = int(leg[4])
        group_a = (leg[3] == "L") == (index % 2 == 1)
        phase0 = 0.0 if group_a else 0.5
        sign = forward_sign(leg)

        def leg_phase(t, phase0=phase0):
            return (t / period + phase0) % 1.0

        def upper(t, sign=sign):
            p = leg_phase(t)
            if p < 0.5:  # in the air, moving forward
                a = -swing + 2 * swing * (p / 0.5)
                up = -lift * math.sin(math.pi * p / 0.5)
            else:  # on the ground, pushing back
                a = swing - 2 * swing * ((p - 0.5) / 0.5)
                up = 0.0
            return (up, sign * a, 0)

        def lower(t):
            p = leg_phase(t)
            return (knee * math.sin(math.pi * p / 0.5) if p < 0.5 else 0.0, 0, 0)

        tracks.append({"path": f"{leg}/Upper", "rotation": keys(times, upper)})
        tracks.append({"path": f"{leg}/Upper/Lower", "rotation": keys(times, lower)})
    return tracks


def spider_idle():
    period = 2.0
    times = [0, 0.5, 1.0, 1.5, 2.0]
    tracks = [
        {"path": "Body", "position": keys(times, lambda t: (0, 0.008 * math.sin(math.pi * t), 0))},
        {"path": "Body/Head", "rotation": keys(times, lambda t: (0, 6 * math.sin(math.pi * t), 0))},
    ]
    for leg in ("LegL1", "LegR1"):
        tracks.append({"path": f"{leg}/Upper",
                       "rotation": keys(times, lambda t: (-6 * max(0.0, math.sin(math.pi * t)), 0, 0))})
    return {"name": "idle", "length": period, "wrapMode": "Loop", "additive": True, "tracks": tracks}


def spider_attack(name, with_event):
    # Rear back, lunge and bite at 0.5 of the round, recover.
    clip = {
        "name": name, "length": 1.0, "wrapMode": "Loop", "additive": True,
        "tracks": [
            {"path": "Body",
             "position": [[0, vec(0, 0, 0)], [0.3, vec(0, 0.03, -0.05)], [0.5, vec(0, -0.02, 0.12)],
                          [0.75, vec(0, 0, 0.04)], [1.0, vec(0, 0, 0)]],
             "rotation": [[0, vec(0, 0, 0)], [0.3, vec(-8, 0, 0)], [0.5, vec(12, 0, 0)], [1.0, vec(0, 0, 0)]]},
            {"path": "Body/Head",
             "rotation": [[0, vec(0, 0, 0)], [0.35, vec(-20, 0, 0)], [0.5, vec(25, 0, 0)], [0.8, vec(0, 0, 0)],
                          [1.0, vec(0, 0, 0)]]},
        ],
    }
    for leg in ("LegL1", "LegR1"):
        clip["tracks"].append({"path": f"{leg}/Upper",
                               "rotation": [[0, vec(0, 0, 0)], [0.3, vec(-40, 0, 0)], [0.5, vec(10, 0, 0)],
                                            [0.9, vec(0, 0, 0)], [1.0, vec(0, 0, 0)]]})
        clip["tracks"].append({"path": f"{leg}/Upper/Lower",
                               "rotation": [[0, vec(0, 0, 0)], [0.3, vec(30, 0, 0)], [0.5, vec(-10, 0, 0)],
                                            [0.9, vec(0, 0, 0)], [1.0, vec(0, 0, 0)]]})
    if with_event:
        clip["events"] = [{"time": 0.5, "function": "Attack"}]
    return clip


def spider_hit():
    return {
        "name": "hit", "length": 0.4, "wrapMode": "Once", "additive": True,
        "tracks": [
            {"path": "Body",
             "position": [[0, vec(0, 0, 0)], [0.1, vec(0, 0.02, -0.06)], [0.4, vec(0, 0, 0)]],
             "rotation": [[0, vec(0, 0, 0)], [0.1, vec(-10, 0, 4)], [0.4, vec(0, 0, 0)]]},
            {"path": "Body/Head", "rotation": [[0, vec(0, 0, 0)], [0.1, vec(-15, 0, 0)], [0.4, vec(0, 0, 0)]]},
        ],
    }


def spider_death():
    clip = {
        "name": "death", "length": 1.2, "wrapMode": "ClampForever", "additive": True,
        "tracks": [
            {"path": "Body",
             "position": [[0, vec(0, 0, 0)], [0.25, vec(0, 0.04, -0.03)], [0.7, vec(0, -0.12, 0)],
                          [1.2, vec(0, -0.14, 0)]],
             "rotation": [[0, vec(0, 0, 0)], [0.25, vec(-12, 0, 0)], [0.7, vec(6, 0, 15)], [1.2, vec(4, 0, 18)]]},
            {"path": "Body/Head", "rotation": [[0, vec(0, 0, 0)], [0.7, vec(20, 0, 0)], [1.2, vec(25, 0, 0)]]},
        ],
    }
    # The legs curl in under the body, the back ones a little later.
    for leg in LEGS:
        delay = (int(leg[4]) - 1) * 0.06
        clip["tracks"].append({"path": f"{leg}/Upper",
                               "rotation": [[0, vec(0, 0, 0)], [r(0.2 + delay), vec(-15, 0, 0)],
                                            [r(0.8 + delay), vec(-55, 0, 0)], [1.2, vec(-55, 0, 0)]]})
        clip["tracks"].append({"path": f"{leg}/Upper/Lower",
                               "rotation": [[0, vec(0, 0, 0)], [r(0.8 + delay), vec(85, 0, 0)], [1.2, vec(85, 0, 0)]]})
    return clip


def spider():
    walk = {"name": "walk", "length": 0.8, "wrapMode": "Loop", "additive": True,
            "tracks": gait(0.8, swing=18, lift=25, knee=20, bob=0.015, roll=2, pitch=0)}
    run = {"name": "run", "length": 0.45, "wrapMode": "Loop", "additive": True,
           "tracks": gait(0.45, swing=26, lift=35, knee=30, bob=0.03, roll=3, pitch=4)}
    return {"comment": "Written by make_default_clips.py; the part layout is in README.md.",
            "clips": [walk, run, spider_idle(), spider_attack("attack", False), spider_attack("bite", True),
                      spider_hit(), spider_death()]}


def gun(fire, kick, climb, reload, ready=0.5, hide=0.4, pump=False, swing=None, shell=False):
    """fire: length of the fire clip (the time between shots); kick: backward travel; climb: muzzle rise.
    swing: a melee blow instead of a shot ("stab", "bat" or "saw"); shell: the reload clip is one shell
    pushed into a tube (short, played once per shell)."""
    fire_pos = [[0, vec(0, 0, 0)], [r(0.25 * fire), vec(0, 0.002, -kick)], [fire, vec(0, 0, 0)]]
    fire_rot = [[0, vec(0, 0, 0)], [r(0.25 * fire), vec(-climb, 0, 0)], [fire, vec(0, 0, 0)]]
    if swing == "stab":  # a quick thrust forward and back, the blade turning in
        fire_pos = [[0, vec(0, 0, 0)], [r(0.3 * fire), vec(-0.04, 0.02, 0.16)], [fire, vec(0, 0, 0)]]
        fire_rot = [[0, vec(0, 0, 0)], [r(0.3 * fire), vec(-10, -15, -20)], [fire, vec(0, 0, 0)]]
    elif swing == "bat":  # wind up to the right, swing across to the left, come back
        fire_pos = [[0, vec(0, 0, 0)], [r(0.25 * fire), vec(0.1, 0.05, -0.05)], [r(0.5 * fire), vec(-0.18, 0, 0.12)],
                    [fire, vec(0, 0, 0)]]
        fire_rot = [[0, vec(0, 0, 0)], [r(0.25 * fire), vec(-20, 40, 20)], [r(0.5 * fire), vec(10, -70, -30)],
                    [fire, vec(0, 0, 0)]]
    elif swing == "saw":  # the engine's shudder while the chain bites
        fire_pos = [[0, vec(0, 0, 0)], [r(0.5 * fire), vec(0.003, -0.004, 0.02)], [fire, vec(0, 0, 0)]]
        fire_rot = [[0, vec(0, 0, 0)], [r(0.5 * fire), vec(1.5, 0, 1)], [fire, vec(0, 0, 0)]]
    if pump:  # kick, settle, then work the pump
        fire_pos = [[0, vec(0, 0, 0)], [r(0.12 * fire), vec(0, 0.004, -kick)], [r(0.4 * fire), vec(0, 0, 0)],
                    [r(0.6 * fire), vec(0, -0.02, -0.03)], [fire, vec(0, 0, 0)]]
        fire_rot = [[0, vec(0, 0, 0)], [r(0.12 * fire), vec(-climb, 0, 0)], [r(0.4 * fire), vec(0, 0, 0)],
                    [r(0.6 * fire), vec(4, 0, -6)], [fire, vec(0, 0, 0)]]
    L = reload
    reload_keys = {"path": "Model",
                   "position": [[0, vec(0, 0, 0)], [r(0.15 * L), vec(0, -0.05, 0)], [r(0.35 * L), vec(0, -0.08, 0.01)],
                                [r(0.6 * L), vec(0, -0.04, 0)], [r(0.85 * L), vec(0, -0.01, 0)], [L, vec(0, 0, 0)]],
                   "rotation": [[0, vec(0, 0, 0)], [r(0.15 * L), vec(10, 0, 25)], [r(0.35 * L), vec(14, 0, 30)],
                                [r(0.6 * L), vec(6, 0, 28)], [r(0.85 * L), vec(2, 0, 10)], [L, vec(0, 0, 0)]]}
    if shell:  # tilted to the side for the loading port, a shell pushed in
        reload_keys = {"path": "Model",
                       "position": [[0, vec(0, 0, 0)], [r(0.4 * L), vec(0, -0.03, 0.015)], [L, vec(0, 0, 0)]],
                       "rotation": [[0, vec(0, 0, 0)], [r(0.4 * L), vec(6, 0, -22)], [L, vec(0, 0, 0)]]}
    return {"comment": "Written by make_default_clips.py; the part layout is in README.md.", "clips": [
        {"name": "fire", "length": fire, "wrapMode": "Once", "additive": True,
         "tracks": [{"path": "Model", "position": fire_pos, "rotation": fire_rot}]},
        {"name": "reload", "length": L, "wrapMode": "Once", "additive": True, "tracks": [reload_keys]},
        {"name": "ready", "length": ready, "wrapMode": "Once", "additive": True,
         "tracks": [{"path": "Model",
                     "position": [[0, vec(0, -0.25, 0)], [r(0.7 * ready), vec(0, -0.02, 0)], [ready, vec(0, 0, 0)]],
                     "rotation": [[0, vec(35, 0, -10)], [r(0.7 * ready), vec(3, 0, 0)], [ready, vec(0, 0, 0)]]}]},
        {"name": "hide", "length": hide, "wrapMode": "Once", "additive": True,
         "tracks": [{"path": "Model",
                     "position": [[0, vec(0, 0, 0)], [hide, vec(0, -0.25, 0)]],
                     "rotation": [[0, vec(0, 0, 0)], [hide, vec(35, 0, -10)]]}]},
    ]}


def grenade_thrower():
    # The thrower releases its grenade 1 s into the throw (its default delay), so the hand is forward then.
    return {"comment": "Written by make_default_clips.py; the part layout is in README.md.", "clips": [
        {"name": "throwAnim", "length": 1.4, "wrapMode": "Once", "additive": True,
         "tracks": [{"path": "Hand",
                     "position": [[0, vec(0, -0.2, 0)], [0.3, vec(0, 0, 0)], [0.7, vec(0.02, 0.06, -0.12)],
                                  [1.0, vec(0, 0.02, 0.16)], [1.4, vec(0, -0.22, 0.05)]],
                     "rotation": [[0, vec(30, 0, 0)], [0.3, vec(0, 0, 0)], [0.7, vec(-45, 0, 10)], [1.0, vec(40, 0, 0)],
                                  [1.4, vec(60, 0, 0)]]}]},
    ]}


def shop_item():
    return {"comment": "Written by make_default_clips.py; the part layout is in README.md.", "clips": [
        {"name": "inspect", "length": 2.0, "wrapMode": "Once", "additive": True,
         "tracks": [{"path": "Model",
                     "position": [[0, vec(0, 0, 0)], [0.5, vec(0, 0.05, 0)], [1.5, vec(0, 0.05, 0)], [2.0, vec(0, 0, 0)]],
                     "rotation": [[0, vec(0, 0, 0)], [0.5, vec(-10, 90, 0)], [1.0, vec(-15, 180, 0)],
                                  [1.5, vec(-10, 270, 0)], [2.0, vec(0, 360, 0)]]}]},
    ]}


GUNS = {
    # name: fire, kick, climb, reload, ready, hide
    "pistol": dict(fire=0.25, kick=0.03, climb=6, reload=1.5),
    "smg": dict(fire=0.08, kick=0.012, climb=2, reload=1.8),
    "rifle": dict(fire=0.1, kick=0.015, climb=2.5, reload=2.0),
    "machinegun": dict(fire=0.1, kick=0.015, climb=2.5, reload=2.5),
    "shotgun": dict(fire=0.8, kick=0.06, climb=10, reload=2.2, pump=True),
    "sniper": dict(fire=1.0, kick=0.07, climb=9, reload=2.5, ready=0.7),
    "rpg": dict(fire=0.6, kick=0.08, climb=6, reload=2.0, ready=0.7, hide=0.5),
    # The shop's further weapons (balance: content/catalogue/README.md).
    "heavy_pistol": dict(fire=0.38, kick=0.04, climb=9, reload=1.7),
    "double_barrel": dict(fire=0.35, kick=0.07, climb=12, reload=2.0),
    "compact_smg": dict(fire=0.06, kick=0.01, climb=1.8, reload=1.6),
    "revolver": dict(fire=0.5, kick=0.05, climb=12, reload=2.4),
    "pdr": dict(fire=0.085, kick=0.012, climb=2, reload=1.9),
    "anti_materiel": dict(fire=1.4, kick=0.1, climb=12, reload=3.0, ready=0.9, hide=0.5),
    "battle_rifle": dict(fire=0.15, kick=0.02, climb=3.5, reload=2.4),
    "pump_shotgun": dict(fire=0.85, kick=0.06, climb=10, reload=0.5, pump=True, shell=True),
    "slugger": dict(fire=0.8, kick=0.07, climb=11, reload=2.4, pump=True),
    "minigun": dict(fire=0.05, kick=0.006, climb=0.6, reload=3.5, ready=0.9, hide=0.6),
    "crossbow": dict(fire=0.3, kick=0.02, climb=3, reload=1.6),
    "thumper": dict(fire=0.7, kick=0.06, climb=8, reload=2.6, ready=0.6),
    "pulser": dict(fire=0.16, kick=0.01, climb=1.5, reload=1.0),
    "flamethrower": dict(fire=0.1, kick=0.003, climb=0.4, reload=2.5, ready=0.6),
    "knife": dict(fire=0.4, kick=0, climb=0, reload=1.0, ready=0.35, hide=0.3, swing="stab"),
    "bat": dict(fire=0.75, kick=0, climb=0, reload=1.0, ready=0.45, swing="bat"),
    "chainsaw": dict(fire=0.1, kick=0, climb=0, reload=1.0, ready=0.8, swing="saw"),
}


def flat(value):
    """Numbers, and lists of them, as one line."""
    return not isinstance(value, (dict, list)) or (
        isinstance(value, list) and all(not isinstance(v, dict) and flat(v) for v in value)
        and sum(isinstance(v, list) for v in value) <= 2)


def dumps(value, indent=0):
    # Keys stay on one line each ([time, [x, y, z]]); objects and longer lists open up.
    pad = "  " * (indent + 1)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dumps(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"
    if isinstance(value, list) and not flat(value):
        return "[\n" + ",\n".join(pad + dumps(v, indent + 1) for v in value) + "\n" + "  " * indent + "]"
    return json.dumps(value, separators=(", ", ": "))


def write(name, data):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(dumps(data) + "\n")


def main():
    write("spider.json", spider())
    for name, params in GUNS.items():
        write(f"{name}.json", gun(**params))
    write("grenade_thrower.json", grenade_thrower())
    write("shop_item.json", shop_item())


if __name__ == "__main__":
    main()
