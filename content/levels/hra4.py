"""Hra 4: a farm on a bright morning. Two barns and the farmhouse round a yard, sheds, a haystack and a water
tower to climb, fields of wheat, cabbage and ploughed earth, an orchard, the farm's cars on the lane."""
import levelkit as k

NAME = "Hra 4"
FILE = "scenes/hra_4.json"
START = (-4, 0, -30)

HAYSTACK = (8, 3.7, 2)      # x 3..13, z -2..6
TOWER = (-30, 3.7, -24)     # x -34..-26, z -28..-20

SPIDER_SPAWNS = [(-36, 42), (-6, 43), (22, 43), (43, 34), (43, 8), (43, -20), (30, -43), (-43, 30), (-43, 4),
                 (-43, -40), (10, -43), (-8, 6), (36, -36)]
BOX_SPAWNS = [(-4, -1, -20), (8, 2.7, 2), (-29.5, 2.7, -23.5), (20, -1, -12), (-18, -1, -6), (-2, -1, 14),
              (30, -1, 20), (-26, -1, 34), (12, -1, 34), (34, -1, -2)]
PATROL_ROUTES = [
    [(-30, 38), (0, 38), (26, 38), (14, 24), (-14, 24)],
    [(38, 26), (38, -8), (32, -34), (22, -22)],
    [(-38, 20), (-38, -10), (-40, -36), (-20, -14)],
    [(-14, -38), (6, -38), (6, -22), (-10, -16)],
]
HOUSES = [("Barn", "large", -22, 14, 0), ("Barn east", "large", 24, 8, 90), ("Farmhouse", "medium", 16, -24, 180),
          ("Chicken shed", "shed", -8, 30, 20), ("Tool shed", "shed", 30, 30, -10), ("Workshop", "small", -30, -6, 90)]
CARS = [("Farm van", "van", 2, -12, 12), ("Sedan red", "red", 10, -14, 196), ("Sedan blue", "blue", -12, 22, 95)]
# (name, x, z, w, d, colour, yaw): the fields round the yard, looks only.
FIELDS = [("Wheat field", -30, 30, 20, 18, [0.96, 0.8, 0.38, 1], 0), ("Cabbage field", 4, 40, 30, 10, [0.4, 0.7, 0.32, 1], 0),
          ("Ploughed field", 34, -24, 16, 24, [0.6, 0.44, 0.3, 1], 0), ("Barley field", -34, -34, 20, 18, [0.85, 0.8, 0.5, 1], 0),
          ("Meadow", 34, 26, 18, 18, [0.55, 0.75, 0.35, 1], 0)]


def build():
    objects = [k.environment(
        sun_direction=[-0.55, -0.6, 0.55], sun_color=[1, 0.95, 0.82], sun_intensity=1.4,
        ambient_sky=[0.55, 0.64, 0.8], ambient_ground=[0.42, 0.38, 0.28], fog_color=[0.78, 0.84, 0.9],
        fog_start=30, fog_end=80, sky_color=[0.26, 0.5, 0.88], shadow_distance=55)]
    objects += k.ground("meshes/ground/farmland.json", tag="wood")
    objects += [k.patch(n, x, z, w, d, "materials/field.json", color=c, yaw=yaw) for n, x, z, w, d, c, yaw in FIELDS]
    objects.append(k.patch("Yard", 0, 0, 30, 26, "materials/ground_dirt.json", y=0.015))
    objects.append(k.patch("Lane", 0, -30, 5, 36, "materials/ground_dirt.json", y=0.015))
    objects += k.houses(HOUSES) + k.cars(CARS)
    objects += k.raised("Haystack", HAYSTACK, (10, 3.7, 8), ladders=[("south", -3)], links=[("west", 0)],
                        material="materials/wood_planks.json", color=[1, 0.82, 0.42, 1], tag="wood")
    objects += k.raised("Water tower", TOWER, (8, 3.7, 8), ladders=[("east", 0)], links=[("north", 0)],
                        material="materials/concrete.json", color=[0.75, 0.7, 0.66, 1])
    objects.append(k.group("Loose props", [
        k.crate("Crate 1", 11, 3.7, 4, 10), k.crate("Crate 2", -27, 3.7, -21, 25),
        k.crate("Crate 3", 23, 0, -19, 0), k.crate("Crate 4", 23.4, 1, -19.2, 35), k.crate("Crate 5", 24, 0, -20.2, 60),
        k.drum("Drum 1", -26, -12, color=(0.3, 0.55, 0.3, 1)), k.drum("Drum 2", -25.3, -12.6, color=(0.3, 0.55, 0.3, 1)),
        k.drum("Fuel drum", 6, -16, color=(1, 0.35, 0.25, 1))]))
    orchard = [(x, z, "round") for x in (-44, -38) for z in (-24, -16, -8, 8, 16)]
    orchard += [(x, 12, "round") for x in (4, 12)] + [(x, 16, "round") for x in (8, 16)]
    hedge = [(x, -44, "round") for x in range(-40, 44, 8) if abs(x - 10) > 4 and abs(x - 30) > 4]
    keep = SPIDER_SPAWNS + BOX_SPAWNS + [p for route in PATROL_ROUTES for p in route] + [(START[0], START[2])]
    orchard = [t for t in orchard if all(abs(t[0] - p[0]) + abs(t[1] - p[-1]) > 4 for p in keep)]
    hedge = [t for t in hedge if all(abs(t[0] - p[0]) + abs(t[1] - p[-1]) > 4 for p in keep)]
    objects.append(k.nature(orchard + hedge, [(42, 44), (-44, 44)], [(-6, 4), (28, -6)],
                            [(x, -46) for x in range(-42, 46, 6)] + [(-2, 24), (26, -36)]))
    objects += k.spawn_places(SPIDER_SPAWNS, BOX_SPAWNS, PATROL_ROUTES)
    objects.append(k.group("Scenery", [k.warning_sign("Warning sign", START[0] + 4, START[2] + 8), k.spinner("Weather vane", (HAYSTACK[0] + 4, HAYSTACK[1], HAYSTACK[2] + 3)), k.spinner("Tower vane", (TOWER[0] + 3, TOWER[1], TOWER[2] + 3))]))
    objects.append(k.ambience(["farm", "farm_2"]))
    objects.append(k.player(START, len(SPIDER_SPAWNS)))
    return k.scene(NAME, objects)
