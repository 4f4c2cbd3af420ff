"""Hra 6: a small town at night. Two streets cross under street lamps, houses on the corners, a parking deck
with its ramp and a shop with a flat roof to climb, cars parked at the kerb; moonlight and dark fog beyond."""
import levelkit as k
from levelkit import box, mesh, obj, obstacle

NAME = "Hra 6"
FILE = "scenes/hra_6.json"
START = (0, 0, -34)

DECK = (20, 3.7, -18)   # x 13..27, z -24..-12
SHOP = (-24, 3.7, -8)   # x -29..-19, z -12..-4
CROSS_Z = 6             # the cross street runs east-west here, 8 wide

SPIDER_SPAWNS = [(-30, 43), (-10, 43), (12, 43), (34, 43), (43, 22), (43, 0), (43, -26), (-43, 30), (-43, 8),
                 (-43, -14), (-30, -43), (30, -43), (20, 3.7, -18)]
BOX_SPAWNS = [(0, -1, -24), (20, 2.7, -18), (-24, 2.7, -7.5), (-12, -1, 6), (12, -1, 14), (-10, -1, 36),
              (30, -1, 8), (-30, -1, -38), (32, -1, -36), (-36, -1, -6)]
PATROL_ROUTES = [
    [(-30, 38), (0, 38), (30, 38), (10, 16), (-10, 16)],
    [(38, 20), (40, -14), (36, -36), (30, -10)],
    [(-38, 34), (-40, -2), (-36, -40), (-14, -20)],
    [(-8, -40), (8, -40), (6, -20), (-8, -20)],
]
HOUSES = [("House large", "large", -22, 26, 90), ("House medium", "medium", 20, 26, -90),
          ("House small", "small", 34, -4, 0), ("Corner house", "small", -36, 22, 90), ("Shed", "shed", -36, -28, 90),
          ("Kiosk", "shed", 10, -26, 0)]
CARS = [("Sedan red", "red", -2.4, -14, 180), ("Sedan blue", "blue", 2.4, 18, 0), ("Van white", "van", -2.4, 30, 0),
        ("Sedan yellow", "yellow", 14, CROSS_Z - 2.4, 90)]
# Street lamps (x, z, yaw): the arm reaches over the road.
LAMPS = [(x, z, 90 if x < 0 else -90) for x in (-5.2, 5.2) for z in (-40, -24, -8, 22, 38)]
LAMPS += [(x, CROSS_Z + s * 5.2, 180 if s > 0 else 0) for x, s in ((-36, 1), (-20, -1), (20, 1), (36, -1))]


def lamp(i, x, z, yaw):
    return obj(f"Street lamp {i + 1}", position=(x, 0, z), rotation=(0, yaw, 0), tag="metal", components=[
        mesh("meshes/props/street_lamp.json", "materials/painted.json"),
        box((0.3, 5.2, 0.3), (0, 2.6, 0)), obstacle((0.4, 5.2, 0.4), (0, 2.6, 0))], children=[
        obj("Light", components=[mesh("meshes/props/lamp_light.json", "materials/lamp_glow.json", shadows=False)]),
        k.patch("Pool", 0, 1.2, 4.5, 4.5, "materials/lamp_pool.json", y=0.06)])


def build():
    objects = [k.environment(
        sun_direction=[0.35, -0.75, -0.55], sun_color=[0.62, 0.7, 1], sun_intensity=0.5,
        ambient_sky=[0.17, 0.2, 0.32], ambient_ground=[0.08, 0.08, 0.1], fog_color=[0.05, 0.06, 0.11],
        fog_start=8, fog_end=52, sky_color=[0.01, 0.02, 0.07], shadow_distance=45, shadow_strength=0.6)]
    objects += k.ground("meshes/ground/town.json")
    objects += [k.road("Main street", 0, 0, length=92), k.road("Cross street", 0, CROSS_Z, 90, length=92)]
    objects.append(k.patch("Square", 0, CROSS_Z, 8, 8, "materials/asphalt.json", y=0.035))
    objects.append(k.group("Street lamps", [lamp(i, x, z, yaw) for i, (x, z, yaw) in enumerate(LAMPS)]))
    objects += k.houses(HOUSES) + k.cars(CARS)
    objects += k.raised("Parking deck", DECK, (14, 3.7, 12), ladders=[("west", 3)], links=[("north", -3)],
                        color=[0.55, 0.56, 0.6, 1])
    objects.append(k.ramp("Deck ramp", (24, 0, -34), (24, 3.7, -24.2), 4, material="materials/concrete.json",
                          color=[0.5, 0.5, 0.52, 1]))
    objects += k.raised("Shop", SHOP, (10, 3.7, 8), ladders=[("east", 0)], links=[("south", 0)],
                        color=[0.72, 0.6, 0.5, 1])
    objects.append(k.group("Loose props", [
        k.crate("Crate 1", 16, 3.7, -14, 20), k.crate("Crate 2", -27, 3.7, -5, 0),
        k.crate("Crate 3", 7, 0, -24, 10), k.crate("Crate 4", 7.2, 1, -24.1, 40),
        k.drum("Drum 1", -7, -30, color=(0.25, 0.4, 0.7, 1)), k.drum("Drum 2", -7.6, -30.5, color=(0.25, 0.4, 0.7, 1)),
        k.drum("Fuel drum", 26, -8, color=(1, 0.35, 0.25, 1))]))
    keep = SPIDER_SPAWNS + BOX_SPAWNS + [p for route in PATROL_ROUTES for p in route] + [(START[0], START[2])]
    rects = [(-6, -46, 6, 46), (-46, CROSS_Z - 6, 46, CROSS_Z + 6), (12, -35, 28, -11), (-30, -13, -18, -3),
             (-27, 19, -17, 33), (16, 21, 24, 31), (30, -7, 38, -1), (-39, 18, -33, 26)]
    trees = k.scatter(31, 12, ["round", "pine"], keep, rects, spacing=7)
    bushes = [(x, z) for x, z, _ in k.scatter(32, 14, ["bush"], keep, rects, spacing=5)]
    objects.append(k.nature(trees, [], [], bushes))
    objects += k.spawn_places(SPIDER_SPAWNS, BOX_SPAWNS, PATROL_ROUTES)
    objects.append(k.group("Scenery", [k.warning_sign("Warning sign", START[0] + 4, START[2] + 8), k.spinner("Beacon", (DECK[0] + 6, DECK[1], DECK[2] + 5), "beacon")]))
    objects.append(k.ambience(["night_town", "night_town_2"]))
    objects.append(k.player(START, len(SPIDER_SPAWNS)))
    return k.scene(NAME, objects)
