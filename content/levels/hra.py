"""Hra: the first level. A village green in the hills: four houses, a road with parked cars, a concrete
bunker with two ladders, the shooting range with a target for every surface, loose crates and drums."""
import levelkit as k
from levelkit import box, mesh, obj, obstacle

NAME = "Hra"
FILE = "scenes/Hra.json"
START = (0, 0, -26)

BUNKER = (10, 3.7, -12)  # top middle; 10 wide (x 5..15), 8 deep (z -16..-8), 3.7 high


def bunker():
    # The roof is walkable: the acid spiders jump onto it from the north side.
    return [k.block("Bunker", BUNKER, (10, 3.7, 8)),
            k.link("Bunker jump", (10, 3.7, -9), (10, 0, -5.6))]


def ladders():
    # The east ladder stands against the bunker's east face; the south one leans on its south face.
    east = k.ladder("Ladder east", (15.06, 0, -12), 90)
    south = obj("Ladder south", position=(8, 0, -17.45), components=[
        mesh("meshes/ladders/ladder_slanted.json", "materials/painted.json")], children=[
        obj("Climb zone", position=(0, 1.775, -0.35), rotation=(0, 180, 0), layer="Triggers", components=[
            box((1.6, 3.55, 2.6), trigger=True),
            {"type": "Ladder", "ladderTop": "Ladder south/Top", "ladderBottom": "Ladder south/Bottom"}]),
        obj("Bottom", position=(0, 0.2, -0.75)),
        obj("Top", position=(0, 3.9, 0.65)),
    ])
    return [east, south]


def targets():
    """The shooting range: one target for each surface of hit-scan fire, left to right."""
    z = 16
    out = []
    slab = k.SLAB  # a 200 x 0.5 x 200 slab, scaled to boards and panes
    specs = [
        ("concrete", obj("Concrete wall", scale=[0.009, 4.4, 0.0015], position=(0, 2.2, 0), components=[
            mesh(slab, "materials/concrete.json"), box((200, 0.5, 200), (0, -0.25, 0))])),
        ("nodecal", obj("Painted board", scale=[0.009, 4.0, 0.0008], position=(0, 2.0, 0), components=[
            mesh(slab, "materials/painted.json", color=[0.95, 0.8, 0.2, 1]), box((200, 0.5, 200), (0, -0.25, 0))])),
        ("metal", obj("Steel drums", components=[mesh("meshes/props/barrel.json", "materials/painted.json"),
                                                 box((0.62, 0.89, 0.62), (0, 0.445, 0))], children=[
            obj("Top drum", position=(0, 0.89, 0), rotation=(0, 40, 0),
                components=[mesh("meshes/props/barrel.json", "materials/painted.json")])])),
        ("wood", obj("Plank target", components=[mesh("meshes/props/wooden_crate.json", "materials/wood_planks.json"),
                                                 box((1, 1, 1), (0, 0.5, 0))], children=[
            obj("Upper crate", position=(0.1, 1, 0), rotation=(0, 15, 0),
                components=[mesh("meshes/props/wooden_crate.json", "materials/wood_planks.json")])])),
        ("exploze", obj("Fuel drum", components=[
            mesh("meshes/props/barrel.json", "materials/painted.json", color=[1, 0.35, 0.25, 1]),
            box((0.62, 0.89, 0.62), (0, 0.445, 0))])),
        ("water", obj("Water tank", scale=[0.0075, 2.4, 0.005], position=(0, 1.2, 0), components=[
            mesh(slab, "materials/glass.json", color=[0.3, 0.55, 1, 1]), box((200, 0.5, 200), (0, -0.25, 0))])),
        ("glass", obj("Glass pane", scale=[0.0075, 4.0, 0.0004], position=(0, 2.0, 0), components=[
            mesh(slab, "materials/glass.json"), box((200, 0.5, 200), (0, -0.25, 0))])),
        ("flesh", obj("Carcass", position=(0, 0.4, 0), rotation=(0, 180, 0), components=[
            mesh("meshes/spider/body.json", "materials/spider_brown.json"),
            box((0.9, 0.8, 1.6), (0, 0.15, -0.45))])),
        ("Rigid", obj("Loose crate", components=[
            mesh("meshes/props/wooden_crate.json", "materials/wood_planks.json", color=[0.8, 0.85, 1, 1]),
            box((1, 1, 1), (0, 0.5, 0)), {"type": "RigidBody", "mass": 15}])),
        ("dino", obj("Spider dummy", position=(0, 0.45, 0), rotation=(0, 180, 0), components=[
            mesh("meshes/spider/body.json", "materials/spider_black.json"),
            box((0.9, 0.8, 1.6), (0, 0.15, -0.45))], children=[
            obj("Head", position=(0, 0.1, 0.3), components=[mesh("meshes/spider/head.json", "materials/spider_black.json")],
                children=[obj("Eyes", components=[mesh("meshes/spider/eyes.json", "materials/spider_eyes.json")])])])),
    ]
    for i, (tag, target) in enumerate(specs):
        x = -4 + i * 2.2
        target["tag"] = tag
        target["layer"] = "Props"
        out.append(obj(f"Target {tag}", position=(x, 0, z), children=[target]))
    # A low wall behind the range catches what misses.
    out.append(obj("Range backstop", position=(6, 3, z + 3), scale=[0.14, 12, 0.004], tag="concrete", components=[
        mesh(slab, "materials/concrete.json"), box((200, 0.5, 200), (0, -0.25, 0)),
        obstacle((200, 0.5, 200), (0, -0.25, 0))]))
    return [obj("Shooting range", children=out)]


def loose_props():
    stack = [(-3, 0, -10, 0), (-1.9, 0, -10.2, 12), (-2.5, 1, -10.1, 35), (-3.2, 0, -11.2, 5), (1.5, 0, -11, 20)]
    out = [k.crate(f"Crate {i + 1}", x, y, z, yaw) for i, (x, y, z, yaw) in enumerate(stack)]
    out += [k.drum(f"Drum {i + 1}", x, z) for i, (x, z) in enumerate([(2.6, -12.3), (3.2, -11.6), (-5.5, 8.5)])]
    # On the bunker's roof: cover and the armour that rewards the climb.
    out += [k.crate(f"Roof crate {i + 1}", x, 3.7, z, 20 * i) for i, (x, z) in enumerate([(7, -10), (13, -14.5)])]
    return [obj("Loose props", children=out)]


TREES = [(-38, -20, "pine"), (-34, -32, "round"), (-20, -38, "pine"), (-6, -40, "pine"), (10, -38, "round"),
         (24, -34, "pine"), (34, -24, "round"), (38, -8, "pine"), (40, 8, "pine"), (36, 22, "round"),
         (26, 34, "pine"), (12, 38, "round"), (-2, 40, "pine"), (-16, 36, "round"), (-30, 30, "pine"),
         (-38, 16, "round"), (-40, 0, "pine"), (30, -14, "pine"), (-30, -8, "round"), (18, 26, "pine")]
BOULDERS = [(-32, -26), (32, 28), (28, -30), (-12, 30)]
ROCKS = [(-4, -18), (18, -20), (-8, 22), (28, 0), (20, 12)]
BUSHES = [(-16, -4), (-16, 10), (3, -20), (16, -6), (-2, 26), (22, -12), (-26, -24)]

# Around the edge of the play area, away from the player's start and clear of trees and houses.
SPIDER_SPAWNS = [(-36, 24), (-24, 34), (6, 34), (22, 30), (40, 15), (34, -4), (38, -34), (-40, -40), (-40, -6),
                 (-10, 42), (0, -42), (-38, 6)]
# One unit below the surface the boxes stand on, in open ground (one on the bunker's roof).
BOX_SPAWNS = [(0, -1, -20), (16, -1, 4), (-12, -1, 14), (-12, -1, -22), (10, 2.7, -12), (-4, -1, 8), (30, -1, -20),
              (0, -1, 30), (-33, -1, -13), (28, -1, 24)]
# Loops over open ground between the houses, the last one past the player's start.
PATROL_ROUTES = [
    [(-30, 30), (0, 36), (30, 34), (10, 20), (-10, 22)],
    [(38, 20), (40, -10), (34, -30), (28, -18)],
    [(-38, -30), (-38, 0), (-34, 20), (-14, -30)],
    [(-6, -38), (12, -36), (2, -2), (-4, 14)],
]


def build():
    objects = [k.environment(
        sun_direction=[-0.5, -0.7, 0.45], sun_color=[1, 0.93, 0.8], sun_intensity=1.2,
        ambient_sky=[0.52, 0.6, 0.72], ambient_ground=[0.36, 0.33, 0.28], fog_color=[0.72, 0.78, 0.84],
        fog_start=22, fog_end=64, sky_color=[0.32, 0.52, 0.82])]
    objects += k.ground("meshes/ground/hills.json")
    objects.append(k.road("Road", -10, 0))
    objects += k.houses([("House large", "large", -23, 4, 90), ("House medium", "medium", -22, -17, 90),
                         ("House small", "small", 25, 12, -90), ("Shed", "shed", 25, -3, -90)])
    objects += k.cars([("Sedan red", "red", -8, 3, 4), ("Van white", "van", -12, -9, 178),
                       ("Sedan blue", "blue", 3, 5, 28), ("Sedan yellow", "yellow", 18, -24, 96)])
    objects += bunker()
    # The supply boxes are placed at the level's start around BoxSpawns (playercontroller).
    objects += ladders() + targets() + loose_props()
    objects.append(k.nature(TREES, BOULDERS, ROCKS, BUSHES))
    objects += k.spawn_places(SPIDER_SPAWNS, BOX_SPAWNS, PATROL_ROUTES)
    objects.append(k.group("Scenery", [k.warning_sign("Warning sign", START[0] + 4, START[2] + 8), k.spinner("Weather vane", (BUNKER[0] + 3.5, BUNKER[1], BUNKER[2] + 2.5))]))
    objects.append(k.ambience(["village_day", "village_day_2"]))
    objects.append(k.player(START, len(SPIDER_SPAWNS)))
    return k.scene(NAME, objects)
