"""Hra 2: a forest clearing cut by a shallow river, under a soft green light. A hunters' tower and a rock
shelf to shoot from, a cabin and a shed by the water, the hunters' cars; the spiders come out of the woods."""
import levelkit as k

NAME = "Hra 2"
FILE = "scenes/hra_2.json"
START = (0, 0, -14)

SPIDER_SPAWNS = [(-30, 42), (-10, 43), (10, 43), (30, 42), (43, 20), (43, -4), (42, -28), (-43, 26), (-43, 2),
                 (-42, -24), (-28, -42), (28, -42), (0, 30)]
BOX_SPAWNS = [(0, -1, -20), (-15.5, 2.7, -9.5), (20, 2.7, 22), (-28, -1, -22), (28, -1, -28), (-30, -1, 12),
              (30, -1, -2), (2, -1, 16), (-12, -1, 32), (34, -1, 32)]
PATROL_ROUTES = [
    [(-30, 36), (0, 38), (30, 36), (10, 24), (-14, 24)],
    [(38, 14), (38, -20), (24, -34), (26, -6)],
    [(-38, 30), (-38, -30), (-24, -16), (-26, 14)],
    [(-8, -38), (10, -36), (6, -18), (-6, -16)],
]
TOWER = (-16, 3.7, -10)
SHELF = (20, 3.7, 22)
HOUSES = [("Cabin", "small", 24, -16, -90), ("Boat shed", "shed", -30, -2, 90)]
CARS = [("Hunters van", "van", 14, -8, 160), ("Sedan blue", "blue", -6, -34, 80)]
RIVER_Z = 5  # the river runs east-west across the clearing, 7 wide, a ford anywhere


def build():
    objects = [k.environment(
        sun_direction=[-0.35, -0.8, -0.5], sun_color=[1, 0.96, 0.82], sun_intensity=1.05,
        ambient_sky=[0.44, 0.56, 0.5], ambient_ground=[0.24, 0.3, 0.18], fog_color=[0.56, 0.66, 0.56],
        fog_start=18, fog_end=66, sky_color=[0.36, 0.56, 0.62], shadow_strength=0.85)]
    objects += k.ground("meshes/ground/forest.json", tag="wood")
    objects.append(k.patch("River", 0, RIVER_Z, 96, 7, "materials/water.json", y=0.03, tag="water"))
    objects.append(k.patch("River bed", 0, RIVER_Z, 96, 8.2, "materials/ground_dirt.json", y=0.01))
    objects.append(k.block("Footbridge", (-6, 0.3, RIVER_Z), (2.4, 0.3, 10), "materials/wood_planks.json", tag="wood"))
    objects.append(k.patch("Track", 8, -24, 4, 30, "materials/ground_dirt.json", yaw=20))
    objects += k.houses(HOUSES) + k.cars(CARS)
    objects += k.raised("Hunters tower", TOWER, (8, 3.7, 8), ladders=[("south", 0)], links=[("east", 0)],
                        material="materials/wood_planks.json", tag="wood")
    objects += k.raised("Rock shelf", SHELF, (12, 3.7, 8), ladders=[("south", 3)], links=[("north", 0)],
                        material="materials/rock.json")
    objects.append(k.ramp("Shelf ramp", (5, 0, 22), (14.2, 3.7, 22), 3.5))
    objects.append(k.group("Loose props", [
        k.crate("Crate 1", -14, 3.7, -8.5, 10), k.crate("Crate 2", 18, 3.7, 24, 30),
        k.crate("Crate 3", 20, 0, -10, 5), k.crate("Crate 4", 20.6, 1, -10.2, 40),
        k.drum("Drum 1", 26, -11), k.drum("Drum 2", -28, 2, color=(0.8, 0.3, 0.2, 1))]))
    keep = SPIDER_SPAWNS + BOX_SPAWNS + [p for route in PATROL_ROUTES for p in route] + [(START[0], START[2])]
    rects = [(-21, -15, -11, -5), (13, 17, 27, 27), (4, 20, 14, 24), (19, -20, 29, -12), (-33, -5, -27, 1),
             (11, -12, 17, -4), (-9, -36, -3, -32), (-4, -18, 4, -10), (-8, -1, -4, 11), (-46, 1, 46, 9)]
    trees = k.scatter(2, 70, ["pine", "pine", "round"], keep, rects, inner=24)
    trees += k.scatter(3, 16, ["round", "pine"], keep, rects, region=24, inner=6,
                       spacing=6)
    bushes = [(x, z) for x, z, _ in k.scatter(4, 24, ["bush"], keep, rects, spacing=4)]
    objects.append(k.nature(trees, [(-34, -34), (36, -36), (-12, 38)], [(-4, -12), (8, 12), (26, 8)], bushes))
    objects += k.spawn_places(SPIDER_SPAWNS, BOX_SPAWNS, PATROL_ROUTES)
    objects.append(k.group("Scenery", [k.warning_sign("Warning sign", START[0] - 4, START[2] + 7), k.spinner("Weather vane", (TOWER[0] + 3, TOWER[1], TOWER[2] + 3))]))
    objects.append(k.ambience(["forest", "forest_2"]))
    objects.append(k.player(START, len(SPIDER_SPAWNS)))
    return k.scene(NAME, objects)
