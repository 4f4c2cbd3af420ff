"""The pieces every level scene is made of: JSON formatting, objects, ground and fence, blocks cut from
the ground slab (platforms, ramps, walls), ladders, destructible houses and cars, nature, spider and box
spawn places, patrol routes, navmesh links, the light and air, and the player rig with the level's
overrides. A level file (hra.py, hra2.py, ...) is data plus a few calls of these; make_levels.py writes
and checks them all.
"""
import json
import math
import os
import random

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# The largest wave of any round (8 spiders plus the 4 extra of later rounds) needs this many places.
MIN_SPIDER_PLACES = 12

# The spider templates of every level scene, in the order of the level table's template positions.
SPIDERS = ["robot_spider", "acid_spider", "roboling", "black_widow", "skull_spider", "araneus", "cicurina",
           "geolycos", "tarantula"]

SLAB = "meshes/ground/ground.json"  # 200 x 0.5 x 200, its top at the origin: scaled into blocks
SLAB_BOX = ((200, 0.5, 200), (0, -0.25, 0))  # its size and centre


class LevelError(Exception):
    """A level whose content the game could not play; the message names the scene and the object."""


# ---------------------------------------------------------------- formatting
def dumps(value, indent=0):
    """JSON with short lists and small objects on one line."""
    pad = "  " * indent
    one = json.dumps(value, separators=(", ", ": "))
    if len(one) + len(pad) <= 112 and not (isinstance(value, dict) and "children" in value):
        return one
    if isinstance(value, list):
        inner = [dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join("  " * (indent + 1) + i for i in inner) + "\n" + pad + "]"
    if isinstance(value, dict):
        inner = [json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join("  " * (indent + 1) + i for i in inner) + "\n" + pad + "}"
    return one


def r(v, digits=3):
    return [round(x, digits) for x in v]


def write(path, data):
    """Writes `data` to `path` below content/, formatted as every generated file is."""
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(dumps(data) + "\n")


# ---------------------------------------------------------------- objects
def obj(name, position=None, rotation=None, scale=None, components=None, children=None, tag=None, layer=None,
        active=True):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = r(position)
    if rotation is not None:
        o["rotation"] = r(rotation)
    if scale is not None:
        o["scale"] = scale if isinstance(scale, (int, float)) else r(scale, 6)
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def group(name, children, **kw):
    return obj(name, children=children, **kw)


def mesh(path, material=None, color=None, shadows=True):
    c = {"type": "MeshRenderer", "mesh": path}
    if material:
        c["material"] = material
    if color:
        c["color"] = color
    if not shadows:
        c["castShadows"] = False
    return c


def box(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "center": r(center), "size": r(size)}
    if trigger:
        c["isTrigger"] = True
    return c


def nav_box(size, center=(0, 0, 0), walkable=True):
    c = {"type": "NavMeshSource", "shape": "Box", "center": r(center), "size": r(size)}
    if not walkable:
        c["walkable"] = False
    return c


def obstacle(size, center=(0, 0, 0)):
    return nav_box(size, center, walkable=False)


def instance(name, template, position, yaw=0, overrides=None):
    o = {"name": name, "template": template, "position": r(position)}
    if yaw:
        o["rotation"] = [0, yaw, 0]
    if overrides:
        o["overrides"] = overrides
    return o


# ---------------------------------------------------------------- interface (the HUD's and panels' pieces)
def rect(anchor_min, anchor_max=None, size=(0, 0), pos=(0, 0), pivot=None):
    c = {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
         "sizeDelta": list(size), "anchoredPosition": list(pos)}
    if pivot:
        c["pivot"] = list(pivot)
    return c


def fill():
    """A rectangle over the whole of its parent."""
    return rect((0, 0), (1, 1), (0, 0))


def text(value, size=24, align="MiddleCenter", color=(1, 1, 1, 1), bold=False):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(color)}
    if bold:
        c["bold"] = True
    return c


def image(color, raycast=None):
    c = {"type": "Image", "color": list(color)}
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


# ---------------------------------------------------------------- light and air
def environment(sun_direction, sun_color, sun_intensity, ambient_sky, ambient_ground, fog_color, fog_start,
                fog_end, sky_color, shadow_distance=50, shadow_strength=None):
    c = {"type": "RenderSettings", "sunDirection": r(sun_direction), "sunColor": sun_color,
         "sunIntensity": sun_intensity, "ambientSky": ambient_sky, "ambientGround": ambient_ground,
         "fogColor": fog_color, "fogStart": fog_start, "fogEnd": fog_end, "skyColor": sky_color,
         "shadowDistance": shadow_distance}
    if shadow_strength is not None:
        c["shadowStrength"] = shadow_strength
    return obj("Environment", components=[c])


# ---------------------------------------------------------------- ground
PLAY = 92  # the flat play area's side, inside a fence at +-47


def ground(terrain, material="materials/terrain.json", tag="concrete"):
    """The level's ground: `terrain` (a mesh whose flat middle is the play area) with a collider and a
    walkable navmesh source over the play area, and the invisible fence that keeps the player in it."""
    return [
        obj("Ground", tag=tag, layer="Ground", components=[
            mesh(terrain, material, shadows=False),
            box((320, 1, 320), (0, -0.5, 0)),
            # The flat play area is the ground to walk on; the hills beyond the fence are scenery.
            nav_box((PLAY, 0.5, PLAY), (0, -0.25, 0))]),
        obj("Fence", children=[
            obj(f"Fence {side}", position=p, components=[box(size, (0, 4, 0))])
            for side, p, size in [("north", (0, 0, 47), (96, 8, 1)), ("south", (0, 0, -47), (96, 8, 1)),
                                  ("east", (47, 0, 0), (1, 8, 96)), ("west", (-47, 0, 0), (1, 8, 96))]]),
    ]


def block(name, top, size, material="materials/concrete.json", color=None, yaw=0, pitch=0, tag="concrete",
          nav="walk", collide=True, shadows=True, layer=None):
    """A box of `size` (x, y, z) cut from the ground slab, the middle of its top face at `top`, turned by
    `yaw` and tilted by `pitch` about its own x axis. nav: "walk" (its top is walkable ground), "block"
    (an obstacle) or None (left out of the navmesh)."""
    w, h, d = size
    components = [mesh(SLAB, material, color=color, shadows=shadows)]
    if collide:
        components.append(box(*SLAB_BOX))
    if nav == "walk":
        components.append(nav_box(*SLAB_BOX))
    elif nav == "block":
        components.append(obstacle(*SLAB_BOX))
    rotation = (pitch, yaw, 0) if (yaw or pitch) else None
    return obj(name, position=top, rotation=rotation, scale=[w / 200, h / 0.5, d / 200], tag=tag, layer=layer,
               components=components)


def ramp(name, foot, top, width, material="materials/rock.json", color=None, tag="concrete", thickness=0.6):
    """A walkable slope from `foot` (x, y, z on the lower ground) up to `top` (on the higher), `width`
    across."""
    dx, dy, dz = top[0] - foot[0], top[1] - foot[1], top[2] - foot[2]
    run = math.hypot(dx, dz)
    length = math.hypot(run, dy)
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, run))  # a positive tilt lowers the far (+z) end
    mid = ((foot[0] + top[0]) / 2, (foot[1] + top[1]) / 2, (foot[2] + top[2]) / 2)
    return block(name, mid, (width, thickness, length + 0.4), material, color=color, yaw=round(yaw, 2),
                 pitch=round(pitch, 2), tag=tag)


def ladder(name, foot, yaw, height=3.7):
    """A vertical ladder standing at `foot` against a face whose outward direction is `yaw` (the climber
    stands on that side), up to a top at `height` (at most 3.8: the ladder is 4 m)."""
    zone = height - 0.15  # the climb ends with a step onto the top
    return obj(name, position=foot, rotation=(0, yaw, 0), components=[
        mesh("meshes/ladders/ladder.json", "materials/painted.json")], children=[
        obj("Climb zone", position=(0, zone / 2, 0.7), layer="Triggers", components=[
            box((1.6, zone, 1.4), trigger=True),
            {"type": "Ladder", "ladderTop": f"{name}/Top", "ladderBottom": f"{name}/Bottom"}]),
        obj("Bottom", position=(0, 0, 0.6)),
        obj("Top", position=(0, height + 0.3, 0.6)),
    ])


def link(name, start, end):
    """An off-mesh link (both ways) from `start` to `end`, world points within a step of the ground on
    each side: the jump the acid spiders take between a raised place and the ground."""
    return obj(name, components=[{"type": "NavMeshLink", "startPoint": r(start), "endPoint": r(end),
                                  "bidirectional": True}])


def raised(name, top_center, size, ladders=(), links=(), material="materials/concrete.json", color=None,
           tag="concrete"):
    """A raised place to fight from: a walkable block with its ladders (side names "east", "west",
    "north", "south" plus an offset along the face) and its jump links (side and offset) to the ground."""
    x, y, z = top_center
    w, _, d = size
    out = [block(name, top_center, size, material, color=color, tag=tag)]
    faces = {"east": ((1, 0), 90), "west": ((-1, 0), -90), "north": ((0, 1), 0), "south": ((0, -1), 180)}

    def at_face(side, offset, out_by):
        (nx, nz), yaw = faces[side]
        half = w / 2 if nx else d / 2
        along = (0, offset) if nx else (offset, 0)
        return (x + nx * (half + out_by) + along[0], z + nz * (half + out_by) + along[1]), yaw

    for i, (side, offset) in enumerate(ladders):
        (lx, lz), yaw = at_face(side, offset, 0.06)
        out.append(ladder(f"{name} ladder {side}" + (f" {i + 1}" if len(ladders) > 1 else ""), (lx, 0, lz), yaw,
                          height=y))
    for i, (side, offset) in enumerate(links):
        (ax, az), _ = at_face(side, offset, -1.0)
        (bx, bz), _ = at_face(side, offset, 2.2)
        out.append(link(f"{name} jump {i + 1}", (ax, y, az), (bx, 0, bz)))
    return out


# ---------------------------------------------------------------- buildings, cars, props
HOUSES = {"large": "house_large", "medium": "house_medium", "small": "house_small", "shed": "house_shed"}
CARS = {"red": "car_sedan_red", "blue": "car_sedan_blue", "yellow": "car_sedan_yellow", "van": "car_van_white"}


def houses(specs):
    """(name, kind, x, z, yaw): destructible houses of templates/destruction/."""
    return [instance(n, f"templates/destruction/{HOUSES[k]}.json", (x, 0, z), yaw) for n, k, x, z, yaw in specs]


def cars(specs):
    """(name, kind, x, z, yaw): exploding cars of templates/destruction/."""
    return [instance(n, f"templates/destruction/{CARS[k]}.json", (x, 0, z), yaw) for n, k, x, z, yaw in specs]


def crate(name, x, y, z, yaw=0, loose=True):
    c = [mesh("meshes/props/wooden_crate.json", "materials/wood_planks.json"), box((1, 1, 1), (0, 0.5, 0))]
    if loose:
        c.append({"type": "RigidBody", "mass": 20})
    return obj(name, position=(x, y, z), rotation=(0, yaw, 0), tag="wood", layer="Props", components=c)


def drum(name, x, z, y=0, color=(0.35, 0.45, 0.6, 1)):
    return obj(name, position=(x, y, z), tag="metal", layer="Props", components=[
        mesh("meshes/props/barrel.json", "materials/painted.json", color=list(color)),
        box((0.62, 0.89, 0.62), (0, 0.445, 0)), {"type": "RigidBody", "mass": 30}])


def tree(name, x, z, kind, yaw=0, scale=None):
    return obj(name, position=(x, 0, z), rotation=(0, yaw, 0), scale=scale, tag="wood", components=[
        mesh(f"meshes/nature/tree_{kind}.json"),
        {"type": "CapsuleCollider", "center": [0, 2, 0], "radius": 0.35, "height": 4},
        obstacle((0.8, 4, 0.8), (0, 2, 0))])


def boulders(name, x, z, yaw=0, scale=None):
    return obj(name, position=(x, 0, z), rotation=(0, yaw, 0), scale=scale, tag="concrete", components=[
        mesh("meshes/nature/rock_large.json", "materials/rock.json"),
        box((4.2, 2.1, 3), (0.2, 1.05, 0.2)), obstacle((4.2, 2.1, 3), (0.2, 1.05, 0.2))])


def rock(name, x, z, yaw=0):
    return obj(name, position=(x, 0, z), rotation=(0, yaw, 0), tag="concrete", components=[
        mesh("meshes/nature/rock_small.json", "materials/rock.json"), box((1.2, 0.6, 1), (0.1, 0.3, 0))])


def bush(name, x, z, yaw=0):
    return obj(name, position=(x, 0, z), rotation=(0, yaw, 0),
               components=[mesh("meshes/nature/bush.json", "materials/foliage.json")])


def nature(trees=(), boulder_places=(), rocks=(), bushes=(), tree_scale=None):
    """Trees ((x, z, "pine" | "round")), boulders, small rocks and bushes ((x, z)), turned by their index."""
    out = [tree(f"Tree {i + 1}", x, z, kind, (i * 47) % 360, tree_scale) for i, (x, z, kind) in enumerate(trees)]
    out += [boulders(f"Boulders {i + 1}", x, z, i * 70) for i, (x, z) in enumerate(boulder_places)]
    out += [rock(f"Rock {i + 1}", x, z, i * 55) for i, (x, z) in enumerate(rocks)]
    out += [bush(f"Bush {i + 1}", x, z, i * 80) for i, (x, z) in enumerate(bushes)]
    return obj("Nature", children=out)


def scatter(seed, count, kinds, keep_clear, rects=(), region=44, inner=0, spacing=3.0):
    """`count` places (x, z, kind) drawn from a fixed seed inside +-`region`, outside the square +-`inner`,
    at least 2.5 m from every point of `keep_clear` (spawn and box places, route points, the start),
    outside every (x0, z0, x1, z1) of `rects` widened by 2 m, and `spacing` apart: woods that leave the
    level's places open, the same on every run."""
    rng = random.Random(seed)
    out = []
    tries = 0
    while len(out) < count and tries < count * 200:
        tries += 1
        x, z = round(rng.uniform(-region, region), 1), round(rng.uniform(-region, region), 1)
        if max(abs(x), abs(z)) < inner:
            continue
        if any(math.hypot(x - p[0], z - p[-1]) < 2.5 for p in keep_clear):
            continue
        if any(x0 - 2 < x < x1 + 2 and z0 - 2 < z < z1 + 2 for x0, z0, x1, z1 in rects):
            continue
        if any(math.hypot(x - o[0], z - o[1]) < spacing for o in out):
            continue
        out.append((x, z, kinds[len(out) % len(kinds)]))
    return out


def road(name, x, z, yaw=0, length=100):
    scale = None if length == 100 else [1, 1, length / 100]
    return obj(name, position=(x, 0, z), rotation=(0, yaw, 0) if yaw else None, scale=scale,
               components=[mesh("meshes/ground/road.json", "materials/asphalt.json", shadows=False)])


def patch(name, x, z, w, d, material, color=None, yaw=0, y=0.02, tag=None):
    """A flat patch lying on the ground (a field, a yard, water): looks only, walked over."""
    return block(name, (x, y, z), (w, 0.04, d), material, color=color, yaw=yaw, tag=tag, nav=None, collide=False,
                 shadows=False)


# ---------------------------------------------------------------- signs, spinners and sound
def warning_sign(name, x, z, y=0):
    """A spider warning sign that turns to face the player (RotateAround: every frame up close, every
    120th frame beyond 50 m)."""
    return obj(name, [x, y, z], components=[mesh("meshes/props/warning_sign.json"), {"type": "RotateAround"}])


def spinner(name, position, kind="weather_vane"):
    """Something that turns steadily about its post (Rotate: 100 degrees a second): a weather vane, a
    beacon."""
    parts = [mesh(f"meshes/props/{kind}.json", material="materials/lamp_glow.json" if kind == "beacon" else None,
                  shadows=kind != "beacon"), {"type": "Rotate"}]
    return obj(name, position, components=parts)


def ambience(moods):
    """The level's ambient bed: one of `moods` (content/sounds/ambient/<mood>.json) picked at random at
    start (RandomSound), looped quietly and heard the same everywhere."""
    return obj("Ambience", components=[
        {"type": "AudioSource", "volume": 0.35, "loop": True, "playOnAwake": False, "spatialBlend": 0},
        {"type": "RandomSound", "zvuky": [f"sounds/ambient/{m}.json" for m in moods]}])


# ---------------------------------------------------------------- the level's places
def spawn_places(spiders, boxes, routes):
    """SpiderSpawns ((x, z) on the ground, or (x, y, z)), BoxSpawns ((x, y, z), one unit below the surface
    the boxes stand on) and the patrol routes (lists of (x, z) or (x, y, z); groups tagged "PatrolRoute"; a
    spawned spider takes the nearest)."""
    def point(p):
        return (p[0], 0, p[1]) if len(p) == 2 else p

    return [
        obj("SpiderSpawns", children=[obj(f"Spider spawn {i + 1}", position=point(p)) for i, p in enumerate(spiders)]),
        obj("BoxSpawns", children=[obj(f"Box spawn {i + 1}", position=p) for i, p in enumerate(boxes)]),
        obj("Patrol routes", children=[
            obj(f"Route {i + 1}", tag="PatrolRoute", children=[
                obj(f"P{j + 1}", position=point(p)) for j, p in enumerate(points)])
            for i, points in enumerate(routes)]),
    ]


def spider_templates():
    """The scene's `dinoNaInst`: all nine spider templates once they exist, else none (the level then starts
    without spiders; template paths in scenes must exist)."""
    paths = [f"templates/spiders/{name}.json" for name in SPIDERS]
    return paths if all(os.path.exists(os.path.join(CONTENT, p)) for p in paths) else []


def player(position, spider_places, yaw=0):
    """The player rig at its start, its level flow pointed at this scene's places and spiders."""
    return instance("Player rig", "templates/player/player_rig.json", position, yaw, overrides={
        "Player": {"playercontroller": {
            "poleMist": [f"SpiderSpawns/Spider spawn {i + 1}" for i in range(spider_places)],
            "GrandChild": "BoxSpawns",
            "dinoNaInst": spider_templates()}}})


def scene(name, objects):
    return {"scene": name, "objects": objects}


# ---------------------------------------------------------------- checks
def _find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    return None


def check(level):
    """Raises LevelError naming the scene and the object when the level flow could not play the scene."""
    name = level["scene"]
    objects = level["objects"]
    spiders = _find(objects, "SpiderSpawns")
    if spiders is None:
        raise LevelError(f'scene "{name}": no object "SpiderSpawns" (the spider spawn places)')
    count = len(spiders.get("children", []))
    if count < MIN_SPIDER_PLACES:
        raise LevelError(f'scene "{name}": object "SpiderSpawns" has {count} spider spawn places; the largest '
                         f'wave needs {MIN_SPIDER_PLACES}')
    boxes = _find(objects, "BoxSpawns")
    if boxes is None or not boxes.get("children"):
        raise LevelError(f'scene "{name}": object "BoxSpawns" ' + ("is missing" if boxes is None else
                                                                  "has no box places"))
    rig = _find(objects, "Player rig")
    if rig is None:
        raise LevelError(f'scene "{name}": no object "Player rig" (the player start)')
    places = rig["overrides"]["Player"]["playercontroller"]["poleMist"]
    if len(places) != count:
        raise LevelError(f'scene "{name}": object "Player rig" names {len(places)} spawn places, "SpiderSpawns" '
                         f'holds {count}')
    routes = _find(objects, "Patrol routes")
    if routes is None or not routes.get("children"):
        raise LevelError(f'scene "{name}": object "Patrol routes" has no routes')
    for route in routes["children"]:
        if len(route.get("children", [])) < 2:
            raise LevelError(f'scene "{name}": object "Patrol routes/{route["name"]}" has fewer than two points')
