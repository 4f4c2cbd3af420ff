"""Hra 3: a quarry in hazy sun. Rock terraces with ramps on the west and north, a stack of cut stone in the
middle, the site office and its sheds, gravel heaps and the quarry's vans on a dusty floor walled by cliffs."""
import levelkit as k

NAME = "Hra 3"
FILE = "scenes/hra_3.json"
START = (4, 0, -32)

ROCK = "materials/rock.json"
OCHRE = [0.86, 0.72, 0.52, 1]
WEST = (-32, 3.7, 0)    # x -39..-25, z -15..15
NORTH = (6, 3.7, 34)    # x -9..21, z 29..39
STACK = (10, 3.7, -4)   # x 6..14, z -8..0

SPIDER_SPAWNS = [(-20, 42), (24, 43), (42, 30), (43, 10), (43, -14), (40, -38), (-42, 24), (-43, -22),
                 (-30, -42), (-12, -43), (-32, 3.7, 0), (0, 3.7, 34), (-20, -30)]
BOX_SPAWNS = [(4, -1, -22), (-31.5, 2.7, -4), (5, 2.7, 33.5), (10.5, 2.7, -3.5), (-14, -1, 14), (28, -1, 6),
              (-12, -1, -20), (30, -1, -30), (-14, -1, 24), (26, -1, 24)]
PATROL_ROUTES = [
    [(-18, 24), (4, 22), (30, 30), (36, 12), (12, 14)],
    [(38, 0), (36, -34), (20, -20), (22, -4)],
    [(-20, 20), (-18, -20), (-36, -30), (-38, 28)],
    [(-6, -38), (14, -38), (16, -14), (-2, -14)],
    [(-36, 3.7, 10), (-28, 3.7, 10), (-28, 3.7, -10), (-36, 3.7, -10)],
]
HOUSES = [("Site office", "small", 30, -20, -90), ("Tool shed", "shed", 34, -6, -90),
          ("Powder shed", "shed", -16, -38, 0)]
CARS = [("Quarry van", "van", 22, -30, 100), ("Sedan yellow", "yellow", -8, -26, 70),
        ("Sedan red", "red", 24, 14, 10)]


def build():
    objects = [k.environment(
        sun_direction=[0.45, -0.62, 0.55], sun_color=[1, 0.9, 0.74], sun_intensity=1.35,
        ambient_sky=[0.6, 0.58, 0.54], ambient_ground=[0.44, 0.38, 0.3], fog_color=[0.84, 0.77, 0.64],
        fog_start=18, fog_end=70, sky_color=[0.5, 0.62, 0.78], shadow_distance=55)]
    objects += k.ground("meshes/ground/quarry.json")
    objects.append(k.patch("Haul road", 10, -20, 6, 44, "materials/ground_dirt.json", yaw=-30))
    objects.append(k.patch("Gravel floor", -8, 8, 30, 24, "materials/ground_dirt.json", color=[0.9, 0.88, 0.84, 1],
                           yaw=8, y=0.015))
    objects += k.raised("West terrace", WEST, (14, 3.7, 30), ladders=[("east", 10)], links=[("east", -10)],
                        material=ROCK, color=OCHRE)
    objects.append(k.ramp("West ramp", (-15, 0, 2), (-24.8, 3.7, 2), 4, color=OCHRE))
    objects += k.raised("North terrace", NORTH, (30, 3.7, 10), ladders=[("south", -6)], links=[("south", 8)],
                        material=ROCK, color=[0.78, 0.74, 0.68, 1])
    objects.append(k.ramp("North ramp", (-4, 0, 20), (-4, 3.7, 29.2), 4, color=[0.78, 0.74, 0.68, 1]))
    objects += k.raised("Stone stack", STACK, (8, 3.7, 8), ladders=[("west", 0)], links=[("south", 0)],
                        material=ROCK, color=[0.7, 0.68, 0.64, 1])
    objects += k.houses(HOUSES) + k.cars(CARS)
    objects.append(k.group("Loose props", [
        k.crate("Crate 1", 12, 3.7, -1.5, 15), k.crate("Crate 2", -28, 3.7, 12, 40), k.crate("Crate 3", 16, 3.7, 36),
        k.crate("Crate 4", 30, 0, -13, 5), k.crate("Crate 5", 30.4, 1, -13.1, 30),
        k.drum("Drum 1", 27, -14, color=(0.9, 0.6, 0.15, 1)), k.drum("Drum 2", 27.7, -14.5, color=(0.9, 0.6, 0.15, 1)),
        k.drum("Drum 3", 2, -8)]))
    keep = [p for p in SPIDER_SPAWNS] + BOX_SPAWNS + [p for route in PATROL_ROUTES for p in route] + [(4, -32)]
    rects = [(-40, -16, -14, 16), (-10, 18, 22, 40), (5, -9, 15, 1), (25, -25, 37, -1), (-20, -42, -12, -34),
             (17, -35, 27, -25), (-12, -30, -4, -22), (20, 10, 28, 18), (-2, -40, 10, -24)]
    heaps = [(x, z) for x, z, _ in k.scatter(9, 12, ["heap"], keep, rects, inner=8, spacing=7)]
    stones = [(x, z) for x, z, _ in k.scatter(10, 16, ["stone"], keep, rects, spacing=4)]
    scrub = [(x, z) for x, z, _ in k.scatter(11, 8, ["bush"], keep, rects, inner=30, spacing=5)]
    trees = k.scatter(12, 6, ["pine", "round"], keep, rects, inner=36, spacing=8)
    objects.append(k.nature(trees, heaps, stones, scrub))
    objects += k.spawn_places(SPIDER_SPAWNS, BOX_SPAWNS, PATROL_ROUTES)
    objects.append(k.group("Scenery", [k.warning_sign("Warning sign", START[0] + 4, START[2] + 7), k.spinner("Beacon", (STACK[0] + 3, STACK[1], STACK[2] + 3), "beacon"), k.spinner("Beacon north", (NORTH[0] + 12, NORTH[1], NORTH[2] + 3.5), "beacon")]))
    objects.append(k.ambience(["quarry", "quarry_2"]))
    objects.append(k.player(START, len(SPIDER_SPAWNS)))
    return k.scene(NAME, objects)
