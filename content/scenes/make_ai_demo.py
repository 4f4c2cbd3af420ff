#!/usr/bin/env python3
"""Writes the AI demonstration scene "AI demo" (scenes/ai_demo.json) and the demo spiders it places
(templates/spiders/demo/*.json). Run it from anywhere after editing it, and commit what it writes:

    python3 content/scenes/make_ai_demo.py

Its output depends on nothing but this file, the spider generator and the player generator's formatting
helpers; do not edit it by hand.

The scene: a flat fenced field with a navigation mesh, the player rig at the middle facing north (+z)
with no spider wave, and round it one station per behaviour of the enemy state machine. A station is a
post with a coloured sign and its name drawn on the screen above it (StationLabel), plus what it shows:

    Patrol          a spider walking a square route; it sees (12 m, 120 degrees) and seeks the player
                    who walks into its view, bites, flinches when shot and dies
    Sight and seek  a spider idling behind a wall: it comes for the player who steps round the wall
    Attack dummy    a spider whose finder looks for the tag "Dummy", not for the player: it bites the
                    training dummy beside it for ever
    Got hit and dead  a spider that waits to be shot: it flinches at each hit and dies
    Heal            a spider that starts badly hurt and heals; it runs if the player comes close
    Help call       a pack spider that calls for help every few seconds and a pack mate that runs over
                    to it and walks back to its own patrol
    Defend          an armoured spider that closes its plates now and then (and when battered):
                    while closed hits do a quarter of their damage
    Flee            a weak spider that runs from the player who comes within 10 m, then heals
    Off-mesh jump   a spider patrolling between two platforms across a gap by the link joining them
    Change          a spider that retags itself ("Change Tag") and then turns into another kind
                    ("Change"), which after a while turns back
    Wanderer        the wandering enemy outside the state machine

The demo spiders are the real kinds without their difficulty component (which would scale them and
open with a random Idle or Patrol), adjusted per station below: triggers a station does not want are
left out (the spiders do not hear gunfire here, so shooting one station leaves the others alone).
"""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, ".."))


def load(name, path):
    found = importlib.util.spec_from_file_location(name, os.path.join(CONTENT, path))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


pc = load("make_player_content", "templates/player/make_player_content.py")
sp = load("make_spider_templates", "templates/spiders/make_spider_templates.py")
obj, mesh, box, obstacle, write, r = pc.obj, pc.mesh, pc.box, pc.obstacle, pc.write, pc.r

SLAB = "meshes/ground/ground.json"  # 200 x 0.5 x 200, its top at the origin: scaled into posts and walls


def slab(name, size, position, material="materials/concrete.json", color=None, collide=True, nav=None,
         tag="concrete"):
    """A box of `size` standing on `position` (its bottom there), cut from the ground slab."""
    w, h, d = size
    components = [mesh(SLAB, material, color=color)]
    if collide:
        components.append(box((200, 0.5, 200), (0, -0.25, 0)))
    if nav == "walk":
        components.append({"type": "NavMeshSource", "shape": "Box", "center": [0, -0.25, 0],
                           "size": [200, 0.5, 200]})
    elif nav == "block":
        components.append(obstacle((200, 0.5, 200), (0, -0.25, 0)))
    x, y, z = position
    return obj(name, position=(x, y + h, z), scale=[round(w / 200, 6), round(h / 0.5, 4), round(d / 200, 6)],
               tag=tag, components=components)


# ---------------------------------------------------------------- demo spiders
def brain(t):
    return next(c for c in t["object"]["children"] if c["name"] == "Brain")["components"]


def part(t, label):
    return next(c for c in brain(t) if c.get("label") == label)


def root(t, kind):
    return next(c for c in t["object"]["components"] if c["type"] == kind)


def add_state(t, state):
    brain(t).append(state)
    root(t, "AIBehaviors")["states"].append(f"Brain#{state['label']}")


def add(t, *components):
    brain(t).extend(components)


def timer(label, seconds, to):
    return {"type": "TimerTrigger", "label": label, "duration": seconds, "transitionState": f"#{to}"}


def demo_spider(key, name, initial="idle", senses=None, **root_fields):
    t = sp.spider(key, sp.kind(key), difficulty=False)
    t["object"]["name"] = name
    fsm = root(t, "AIBehaviors")
    fsm["initialState"] = f"Brain#{initial}"
    fsm.update(root_fields)
    if senses:
        fsm["sightDistance"], fsm["sightFOV"] = senses
    # Nobody here hears gunfire: a shot at one station must not bring the others.
    for state in brain(t):
        if "triggers" in state:
            state["triggers"] = [x for x in state["triggers"] if "hears_shots" not in x]
    return t


def demo_spiders():
    out = {}

    t = demo_spider("spider", "Patrol spider", initial="patrol", senses=(12, 120))
    part(t, "idle_hears")["distanceThreshold"] = 4
    part(t, "patrol_hears")["distanceThreshold"] = 4
    out["patrol"] = t

    t = demo_spider("tarantula", "Seeker", senses=(25, 140))
    part(t, "idle")["triggers"] = ["#idle_sees"]
    out["seeker"] = t

    # Its finder and its seek look for the dummy; a bite goes to what the attack state's finder found.
    t = demo_spider("black_widow", "Dummy hunter", initial="seek",
                    objectFinder={"useCustomTags": True, "tags": ["Dummy"], "cachePoint": "OnCreation"})
    part(t, "seek")["seekItemsWithTag"] = "Dummy"
    part(t, "idle")["triggers"] = []
    out["dummy_hunter"] = t

    t = demo_spider("skull_spider", "Target spider")
    part(t, "idle")["triggers"] = []
    part(t, "gothit_recovers")["transitionState"] = "#idle"
    out["target"] = t

    t = demo_spider("cicurina", "Healer", initial="healing", health=30)
    part(t, "healed")["transitionState"] = "#idle"
    part(t, "idle")["triggers"] = ["#healing_disturbed"]
    out["healer"] = t

    t = demo_spider("cicurina", "Fleer", health=40)
    add(t, {"type": "WithinDistanceTrigger", "label": "idle_flees", "distanceThreshold": 10,
            "transitionState": "#flee"})
    part(t, "idle")["triggers"] = ["#idle_flees"]
    part(t, "healed")["transitionState"] = "#idle"
    out["fleer"] = t

    t = demo_spider("geolycos", "Pack caller")
    add(t, timer("idle_calls", 7, "gethelp"))
    part(t, "idle")["triggers"] = ["#idle_calls"]
    part(t, "gethelp_done")["transitionState"] = "#idle"
    part(t, "gothit_recovers")["transitionState"] = "#idle"
    out["pack_caller"] = t

    t = demo_spider("geolycos", "Pack mate", initial="patrol")
    part(t, "patrol")["triggers"] = ["#patrol_jammed"]
    part(t, "idle")["triggers"] = []
    part(t, "help")["triggers"] = []
    part(t, "help")["helpPointReachedState"] = "#patrol"
    part(t, "gothit_recovers")["transitionState"] = "#patrol"
    out["pack_mate"] = t

    t = demo_spider("robot_spider", "Defender")
    add(t, timer("idle_braces", 4, "defend"))
    part(t, "idle")["triggers"] = ["#idle_braces"]
    part(t, "defend_opens")["transitionState"] = "#idle"
    part(t, "gothit_recovers")["transitionState"] = "#idle"
    out["defender"] = t

    t = demo_spider("acid_spider", "Jumper", initial="patrol")
    part(t, "patrol")["triggers"] = ["#patrol_on_link", "#patrol_jammed"]
    part(t, "idle")["triggers"] = []
    out["jumper"] = t

    for key, kind, name, into in [("changer", "spider", "Changer", "changed"),
                                  ("changed", "tarantula", "Changed", "changer")]:
        t = demo_spider(kind, name)
        if key == "changer":
            add(t, timer("idle_retags", 5, "retag"), timer("retag_changes", 2.5, "change"))
            part(t, "idle")["triggers"] = ["#idle_retags"]
            add_state(t, {"type": "ChangeTagState", "label": "retag", "name": "Change Tag", "newTag": "Marked",
                          "triggers": ["#retag_changes"], "animationStates": ["Animations#hit"]})
        else:
            add(t, timer("idle_changes", 6, "change"))
            part(t, "idle")["triggers"] = ["#idle_changes"]
        add_state(t, {"type": "ChangeState", "label": "change", "name": "Change",
                      "changeInto": f"templates/spiders/demo/{into}.json", "animationStates": ["Animations#idle"]})
        part(t, "gothit_recovers")["transitionState"] = "#idle"
        out[key] = t
    return out


# ---------------------------------------------------------------- stations
# name, sign colour, position of the post, the spider's place relative to the post, its yaw.
STATIONS = [
    ("Got hit and dead", [0.9, 0.2, 0.2, 1], (-13.3, 0, 4.3)),
    ("Attack dummy", [0.95, 0.55, 0.1, 1], (-9.4, 0, 9.4)),
    ("Defend", [0.55, 0.55, 0.6, 1], (-4.8, 0, 14.2)),
    ("Heal", [0.2, 0.8, 0.3, 1], (0, 0, 15)),
    ("Help call", [0.95, 0.85, 0.2, 1], (5.2, 0, 14.5)),
    ("Change", [0.7, 0.3, 0.85, 1], (10.5, 0, 10.5)),
    ("Flee", [0.3, 0.75, 0.95, 1], (14.2, 0, 4.6)),
    ("Sight and seek", [1, 1, 1, 1], (18.8, 0, -6.8)),
    ("Off-mesh jump", [0.2, 0.45, 0.95, 1], (0, 0, -24)),
    ("Patrol", [0.95, 0.95, 0.5, 1], (-18.8, 0, -6.8)),
    ("Wanderer", [0.45, 0.25, 0.1, 1], (-11, 0, -19)),
]


def add3(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def post(name, colour):
    return [
        slab("Post", (0.15, 2.2, 0.15), (0, 0, 0), material="materials/wood_planks.json", tag="wood"),
        slab("Sign", (1.3, 0.55, 0.2), (0, 1.75, -0.1), material="materials/painted.json", color=colour,
             collide=False, tag="wood"),
    ]


def spider_at(name, variant, offset, yaw, overrides=None):
    o = {"name": name, "template": f"templates/spiders/demo/{variant}.json", "position": r(offset),
         "rotation": [0, yaw, 0]}
    if overrides:
        o["overrides"] = overrides
    return o


def route(name, points):
    return obj(name, children=[obj(f"Point {i + 1}", position=p) for i, p in enumerate(points)])


def station(name, colour, at):
    path = f"Stations/{name}"
    # The post stands just off the spot toward the player's start so that it does not hide it.
    contents = []
    yaw_home = 180  # facing the player's start at the middle, roughly
    if name == "Patrol":
        contents.append(route("Route", [(-3, 0, -3), (3, 0, -3), (3, 0, 3), (-3, 0, 3)]))
        contents.append(spider_at("Spider", "patrol", (-3, 0, -1), 0, {"": {"SetPatrolPoints": {
            "patrolPoints": f"{path}/Route"}}}))
    elif name == "Sight and seek":
        # The wall stands between the spider and the middle; the spider faces the wall's end.
        contents.append(slab("Wall", (0.4, 2.5, 6), (-2.5, 0, 0), nav="block"))
        contents.append(spider_at("Spider", "seeker", (1.5, 0, 0), -90))
    elif name == "Attack dummy":
        contents.append(obj("Dummy", position=(2, 0, 2), tag="Dummy", layer="Props", components=[
            mesh("meshes/props/barrel.json", "materials/painted.json", color=[0.9, 0.75, 0.5, 1]),
            box((0.62, 0.89, 0.62), (0, 0.445, 0)), obstacle((0.62, 0.89, 0.62), (0, 0.445, 0)),
            {"type": "TrainingDummy"}]))
        contents.append(spider_at("Spider", "dummy_hunter", (-1, 0, 3), 90))
    elif name == "Got hit and dead":
        contents.append(spider_at("Spider", "target", (-2, 0, 1.5), 110))
    elif name == "Heal":
        contents.append(spider_at("Spider", "healer", (0, 0, 3), yaw_home))
    elif name == "Help call":
        contents.append(spider_at("Caller", "pack_caller", (-1, 0, 2.5), yaw_home))
        contents.append(route("Mate route", [(6, 0, 8), (8, 0, 10)]))
        contents.append(spider_at("Mate", "pack_mate", (6, 0, 8), yaw_home, {"": {"SetPatrolPoints": {
            "patrolPoints": f"{path}/Mate route"}}}))
    elif name == "Defend":
        contents.append(spider_at("Spider", "defender", (0, 0, 3), yaw_home))
    elif name == "Flee":
        contents.append(spider_at("Spider", "fleer", (3, 0, 2), -110))
    elif name == "Change":
        contents.append(spider_at("Spider", "changer", (1.5, 0, 2.5), -135))
    elif name == "Off-mesh jump":
        # Two platforms a metre high, 2.4 m apart (x -5.5..-1.2 and 1.2..5.5), joined by a link.
        contents.append(slab("Platform west", (4.3, 1, 5), (-3.35, 0, -3), nav="walk"))
        contents.append(slab("Platform east", (4.3, 1, 5), (3.35, 0, -3), nav="walk"))
        contents.append(obj("Link", position=(0, 1, -3), components=[
            {"type": "NavMeshLink", "startPoint": [-1.5, 0, 0], "endPoint": [1.5, 0, 0], "bidirectional": True,
             "width": 2}]))
        contents.append(route("Route", [(-4.5, 1, -3), (4.5, 1, -3)]))
        contents.append(spider_at("Spider", "jumper", (-4.5, 1, -3), 90, {"": {"SetPatrolPoints": {
            "patrolPoints": f"{path}/Route"}}}))
    elif name == "Wanderer":
        contents.append({"name": "Wanderer", "template": "templates/spiders/wanderer.json", "position": [0, 0, -3],
                         "overrides": {"": {"creeper": {"viewdistance": 7}}}})
    label = {"type": "StationLabel", "text": name, "colour": colour, "height": 2.7, "size": 20}
    return obj(name, position=at, components=[label], children=post(name, colour) + contents)


# ---------------------------------------------------------------- the scene
def ground():
    return [
        obj("Ground", tag="concrete", layer="Ground", components=[
            mesh("meshes/ground/meadow.json", "materials/ground_grass.json", shadows=False),
            box((200, 1, 200), (0, -0.5, 0)),
            {"type": "NavMeshSource", "shape": "Box", "center": [0, -0.25, 0], "size": [64, 0.5, 64]}]),
        obj("Fence", children=[
            obj(f"Fence {side}", position=p, components=[box(size, (0, 2, 0)), obstacle(size, (0, 2, 0))])
            for side, p, size in [("north", (0, 0, 32), (66, 4, 1)), ("south", (0, 0, -32), (66, 4, 1)),
                                  ("east", (32, 0, 0), (1, 4, 66)), ("west", (-32, 0, 0), (1, 4, 66))]]),
    ]


def scene():
    objects = [obj("Environment", components=[{
        "type": "RenderSettings", "sunDirection": r([-0.5, -0.7, 0.45]), "sunColor": [1, 0.93, 0.8],
        "sunIntensity": 1.2, "ambientSky": [0.52, 0.6, 0.72], "ambientGround": [0.36, 0.33, 0.28],
        "fogColor": [0.72, 0.78, 0.84], "fogStart": 30, "fogEnd": 90, "skyColor": [0.32, 0.52, 0.82],
        "shadowDistance": 40}])]
    objects += ground()
    # Supply boxes land around these at the start (the player's controller scatters them).
    objects.append(obj("BoxSpawns", children=[obj(f"Box spawn {i + 1}", position=p)
                                              for i, p in enumerate([(-4, -1, -8), (5, -1, -9)])]))
    objects.append({"name": "Player rig", "template": "templates/player/player_rig.json", "position": [0, 0, 0],
                    "overrides": {"Player": {"playercontroller": {"poleMist": [], "GrandChild": "BoxSpawns",
                                                                  "dinoNaInst": []}}}})
    # After the player: the spiders' finders look for the player when they are made.
    objects.append(obj("Stations", children=[station(n, c, p) for n, c, p in STATIONS]))
    return {"scene": "AI demo", "objects": objects}


def main():
    for key, t in demo_spiders().items():
        write(f"templates/spiders/demo/{key}.json", t)
    write("scenes/ai_demo.json", scene())


if __name__ == "__main__":
    main()
