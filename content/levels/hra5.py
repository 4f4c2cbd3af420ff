"""Hra 5: ruins at dusk. A low orange sun and long fog over the broken walls of a burnt village: a shell of a
tower and a collapsed floor to climb, two houses still standing, abandoned cars, rubble everywhere."""
import levelkit as k

NAME = "Hra 5"
FILE = "scenes/hra_5.json"
START = (0, 0, -32)

STONE = "materials/concrete.json"
BURNT = [0.62, 0.55, 0.5, 1]
TOWER = (-14, 3.7, 6)      # x -18..-10, z 2..10
FLOOR = (18, 3.7, 22)      # x 10..26, z 17..27

SPIDER_SPAWNS = [(-34, 42), (-8, 43), (14, 43), (36, 40), (43, 16), (43, -10), (40, -38), (-43, 22), (-43, -4),
                 (-40, -40), (-14, -43), (20, -43), (18, 3.7, 24)]
BOX_SPAWNS = [(0, -1, -22), (-13.5, 2.7, 6.5), (18, 2.7, 22), (20, -1, -12), (-26, -1, -18), (-2, -1, 20),
              (30, -1, 4), (-30, -1, 30), (6, -1, 36), (34, -1, -28)]
PATROL_ROUTES = [
    [(-30, 34), (-4, 36), (30, 34), (4, 26), (-22, 22)],
    [(36, 24), (38, -14), (30, -36), (24, -4)],
    [(-38, 28), (-38, -20), (-28, -36), (-24, 0)],
    [(-10, -38), (12, -38), (8, -18), (-8, -14)],
]
HOUSES = [("House medium", "medium", 28, -18, -90), ("House small", "small", -30, 14, 90),
          ("Shed", "shed", 34, 14, 200)]
CARS = [("Sedan blue", "blue", -10, -20, 35), ("Van white", "van", 8, -8, 250), ("Sedan yellow", "yellow", -24, -30, 170)]
# (name, x, z, length, height, yaw): the standing walls of the burnt houses, 0.6 thick.
WALLS = [("Wall 1", -30, -6, 12, 3.2, 90), ("Wall 2", -24, -12, 8, 2.2, 0), ("Wall 3", -2, 8, 10, 2.6, 0),
         ("Wall 4", 3, 12, 6, 1.4, 90), ("Wall 5", 30, 30, 12, 4.2, 0), ("Wall 6", 40, 26, 8, 2.0, 90),
         ("Wall 7", -20, 32, 10, 3.0, 15), ("Wall 8", 12, -28, 10, 1.8, 80), ("Wall 9", -36, -26, 8, 2.8, 0),
         ("Wall 10", -12, 20, 8, 1.2, 30), ("Arch pier west", -3, 28, 1.6, 5.0, 0), ("Arch pier east", 3, 28, 1.6, 5.0, 0)]


def walls():
    out = [k.block(n, (x, h, z), (length, h, 0.6), STONE, color=BURNT, yaw=yaw, nav="block")
           for n, x, z, length, h, yaw in WALLS]
    out.append(k.block("Arch lintel", (0, 5.6, 28), (7.6, 0.6, 1.6), STONE, color=BURNT, nav="block"))
    return k.group("Ruined walls", out)


def build():
    objects = [k.environment(
        sun_direction=[-0.86, -0.2, 0.46], sun_color=[1, 0.56, 0.3], sun_intensity=1.15,
        ambient_sky=[0.46, 0.36, 0.4], ambient_ground=[0.32, 0.22, 0.16], fog_color=[0.84, 0.5, 0.32],
        fog_start=10, fog_end=78, sky_color=[0.34, 0.3, 0.52], shadow_distance=60, shadow_strength=0.75)]
    objects += k.ground("meshes/ground/wasteland.json")
    objects.append(k.road("Old road", 0, 0, length=92))
    objects.append(k.patch("Ash", -16, 6, 22, 18, "materials/ground_dirt.json", color=[0.45, 0.4, 0.38, 1], yaw=12))
    objects += k.raised("Tower shell", TOWER, (8, 3.7, 8), ladders=[("south", 0)], links=[("east", 0)],
                        material=STONE, color=BURNT)
    objects += k.raised("Collapsed floor", FLOOR, (16, 3.7, 10), ladders=[("west", 2)], links=[("north", -4)],
                        material=STONE, color=[0.7, 0.62, 0.55, 1])
    objects.append(k.ramp("Rubble ramp", (18, 0, 8), (18, 3.7, 16.8), 4, color=[0.66, 0.58, 0.5, 1]))
    objects.append(walls())
    objects += k.houses(HOUSES) + k.cars(CARS)
    objects.append(k.group("Loose props", [
        k.crate("Crate 1", -12, 3.7, 8, 20), k.crate("Crate 2", 22, 3.7, 25, 50),
        k.crate("Crate 3", -4, 0, 6.5, 10), k.crate("Crate 4", -3.4, 0, 6.6, 70),
        k.drum("Drum 1", 5, 10, color=(0.5, 0.3, 0.2, 1)), k.drum("Drum 2", 10, -10),
        k.drum("Fuel drum", -26, -10.5, color=(1, 0.35, 0.25, 1))]))
    keep = SPIDER_SPAWNS + BOX_SPAWNS + [p for route in PATROL_ROUTES for p in route] + [(START[0], START[2])]
    rects = [(-19, 1, -9, 11), (9, 7, 27, 28), (-5, -46, 5, 46), (24, -22, 32, -14), (-33, 11, -27, 17),
             (-37, -8, -23, -4), (30, 24, 38, 32)]
    dead = k.scatter(21, 14, ["pine", "round"], keep, rects, inner=28, spacing=7)
    rubble = [(x, z) for x, z, _ in k.scatter(22, 10, ["heap"], keep, rects, inner=6, spacing=8)]
    stones = [(x, z) for x, z, _ in k.scatter(23, 24, ["stone"], keep, rects, spacing=3)]
    scrub = [(x, z) for x, z, _ in k.scatter(24, 10, ["bush"], keep, rects, spacing=5)]
    objects.append(k.nature(dead, rubble, stones, scrub))
    objects += k.spawn_places(SPIDER_SPAWNS, BOX_SPAWNS, PATROL_ROUTES)
    objects.append(k.group("Scenery", [k.warning_sign("Warning sign", START[0] - 4, START[2] + 7), k.spinner("Weather vane", (TOWER[0] + 3, TOWER[1], TOWER[2] + 3))]))
    objects.append(k.ambience(["ruins_dusk", "ruins_dusk_2"]))
    objects.append(k.player(START, len(SPIDER_SPAWNS)))
    return k.scene(NAME, objects)
