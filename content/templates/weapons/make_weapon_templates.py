#!/usr/bin/env python3
"""Writes the weapon templates of content/templates/weapons/ and the impact effects of
content/templates/effects/. Edit the tables here and run it again; do not edit its output by hand.
The layout it writes is described in README.md next to it. Run from anywhere:
    python3 content/templates/weapons/make_weapon_templates.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
EFFECTS = os.path.join(HERE, "..", "effects")

# What bullets hit: everything solid except the player, the weapons, triggers and effects.
RAY_MASK = ["Default", "TransparentFX", "Water", "Enemy", "Ground", "Props"]

IMPACTS = {
    "impactconcrete": "templates/effects/impact_concrete.json",
    "impactnodecal": "templates/effects/impact_nodecal.json",
    "impactmetal": "templates/effects/impact_metal.json",
    "impactwood": "templates/effects/impact_wood.json",
    "impactwater": "templates/effects/impact_water.json",
    "impactglass": "templates/effects/impact_glass.json",
    "impactblood": "templates/effects/impact_blood.json",
    "impactmelee": "templates/effects/impact_melee.json",
}


def obj(name, position=None, rotation=None, components=None, children=None, active=True, layer="Weapon"):
    o = {"name": name, "layer": layer}
    if not active:
        o["active"] = False
    if position:
        o["position"] = position
    if rotation:
        o["rotation"] = rotation
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def renderer(mesh, material="materials/weapon_steel.json"):
    return {"type": "MeshRenderer", "mesh": mesh, "material": material, "castShadows": False}


def source():
    return {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0}


# One entry per finished weapon: item index, object name, kind, art, clips, sounds, placement, values.
#
# Recoil and spread, together: a kick is `recoil` / 3 degrees of view, and the view settles back
# (camerarotate: from 0.04 s after a kick, 63 % every 0.1 s), so what a held trigger adds up to is
# about kick x q / (1 - q), q the share left when the next shot goes (e^(-10 (interval - 0.04))). At
# the range's concrete wall (1.8 x 2.2, 41 away; +-1.25 degrees across, +-1.5 up and down from its
# middle) a burst aimed at the middle keeps at least 80 % of its rays on it:
#  - pistol, a shot every 0.23 s: kick 1 degree, q 0.15, the view back within 0.2 degrees by the next
#    shot; spread 0.015 (+-0.6 at the wall).
#  - rifle, every 0.1 s: kick 0.4 degrees, q 0.55, the climb levels off at 0.5 degrees; spread 0.02.
#  - submachine gun, every 0.08 s: kick 0.33, q 0.65, levels off at 0.6; spread 0.035 (a close-range
#    gun: about two thirds of its rays on that wall).
# Spread reaches the rays when the weapon is readied, so `inaccuracy` starts at `spreadNormal`.
WEAPONS = [
    {
        "file": "pistol.json", "index": 0, "name": "arms@pistol", "kind": "genericShooter",
        "mesh": "meshes/weapons/pistol.json", "magazine": "meshes/weapons/pistol_magazine.json",
        "clips": "anims/pistol.json", "fireSound": "sounds/shot_pistol.json",
        "normal": [0.12, -0.12, 0.55], "aim": [0, -0.058, 0.6],
        "muzzle": [0, 0.04, 0.135], "port": [0.02, 0.045, 0.03],
        "values": {"ammo": 60, "currentammo": 12, "ammoToReload": 12, "ammoToReloadStatic": 12,
                   "damage": 40, "range": 80, "force": 300, "spreadNormal": 0.015, "spreadAim": 0.006,
                   "inaccuracy": 0.015, "recoil": 3, "fireAnimSpeed": 1.1, "speed": 1},
    },
    {
        "file": "machinegun.json", "index": 2, "name": "arms@machinegun", "kind": "machinegun",
        "mesh": "meshes/weapons/rifle.json", "magazine": "meshes/weapons/rifle_magazine.json",
        "clips": "anims/machinegun.json", "fireSound": "sounds/shot_rifle.json",
        "normal": [0.15, -0.16, 0.75], "aim": [0, -0.092, 0.6],
        "muzzle": [0, 0.025, 0.84], "port": [0.03, 0.05, 0.1],
        "values": {"ammo": 200, "currentammo": 30, "ammoToReload": 30, "ammoToReloadStatic": 30,
                   "damage": 35, "range": 120, "force": 400, "spreadNormal": 0.02, "spreadAim": 0.008,
                   "inaccuracy": 0.02, "recoil": 1.2, "fireAnimSpeed": 1.1, "speed": 1},
    },
    {
        "file": "smg.json", "index": 4, "name": "arms@smg", "kind": "genericShooter",
        "mesh": "meshes/weapons/smg.json", "magazine": "meshes/weapons/smg_magazine.json",
        "clips": "anims/smg.json", "fireSound": "sounds/shot_smg.json",
        "normal": [0.14, -0.14, 0.62], "aim": [0, -0.078, 0.55],
        "muzzle": [0, 0.03, 0.355], "port": [0.025, 0.05, 0.08],
        "values": {"ammo": 150, "currentammo": 30, "ammoToReload": 30, "ammoToReloadStatic": 30,
                   "damage": 22, "range": 60, "force": 200, "spreadNormal": 0.035, "spreadAim": 0.015,
                   "inaccuracy": 0.035, "recoil": 1, "fireAnimSpeed": 1.1, "speed": 1},
    },
]


# Finished weapons whose templates live elsewhere: (template, object name, component kind).
OTHER_WEAPONS = [
    ("templates/destruction/rocket_launcher.json", "arms@RPG", "RPG"),  # weapon 3
]


def cartridges():
    """The machine gun's eight cartridge models, standing in a row on the receiver's left side."""
    return [obj(f"bullet{i + 1}", position=[-0.034, -0.005, 0.04 + 0.018 * i],
                components=[renderer("meshes/weapons/cartridge.json", "materials/brass.json")])
            for i in range(8)]


def weapon(w):
    normal = w["normal"]
    retract = [normal[0], normal[1] - 0.3, normal[2] - 0.15]
    fields = {
        "normalposition": normal, "aimposition": w["aim"], "retractPos": retract,
        "myAudioSource": ".", "fireAudioSource": "FireAudio",
        "emptySound": "sounds/empty_click.json", "fireSound": w["fireSound"],
        "readySound": "sounds/weapon_ready.json", "reloadSound": "sounds/reload.json",
        "fireAnim": "fire", "reloadAnim": "reload", "readyAnim": "ready", "hideAnim": "hide",
        "shell": "templates/weapons/case.json", "shellPos": "ShellPos", "shellejectdelay": 0.05,
        "muzzle": "Muzzle", "rayfirer": "RayFirer", "grenadethrower": "GrenadeThrower",
        # Found at start: the nearest parent tagged "Player" and the main camera.
        "player": None, "recoilCamera": None,
        # The rig template points this at its weapon camera.
        "weaponcamera": None,
    }
    fields.update(w["values"])
    model_children = [obj("Magazine", components=[renderer(w["magazine"])])]
    if w["kind"] == "machinegun":
        model_children += cartridges()
        for i in range(8):
            fields[f"bullet{i + 1}"] = f"Model/bullet{i + 1}"
    else:
        fields["clipShell"] = "Model/Magazine"
    ray = {"type": "raycastfire", "mask": RAY_MASK}
    ray.update(IMPACTS)
    children = [
        obj("Model", components=[renderer(w["mesh"])], children=model_children),
        obj("RayFirer", position=w["muzzle"], components=[ray]),
        obj("Muzzle", position=w["muzzle"], active=False, components=[
            renderer("meshes/weapons/muzzle_flash.json", "materials/muzzle_flash.json"),
            {"type": "ParticleSystem", "emitting": False, "burstCount": 6, "lifetime": 0.08,
             "startSpeed": 3, "direction": [0, 0, 1], "spread": 25, "startSize": 0.025, "endSize": 0.005,
             "startColor": [1, 0.85, 0.45, 1], "endColor": [1, 0.5, 0.1, 0], "additive": True,
             "maxParticles": 24}]),
        obj("FireAudio", components=[source()]),
        obj("ShellPos", position=w["port"]),
        # Placed so that with the weapon retracted the throwing hand is low on the left of the view.
        obj("GrenadeThrower", position=[-0.16 - retract[0], -0.15 - retract[1], 0.75 - retract[2]], active=False,
            components=[
            {"type": "Animation", "clips": ["anims/grenade_thrower.json"], "playAutomatically": False},
            source(),
            # 380: a level throw lands about 17 m out (15-20 m, past the spiders' bite, short of
            # the far edge of a fight); the default 200 dropped it at 7 m, inside its own blast.
            {"type": "throwgrenade", "projectile": "templates/destruction/grenade.json",
             "throwSound": "sounds/grenade_throw.json", "myAudioSource": "GrenadeThrower", "throwforce": 380}],
            children=[obj("Hand", components=[renderer("meshes/weapons/grenade.json",
                                                       "materials/weapon_olive.json")])]),
    ]
    root = obj(w["name"], position=normal, active=False, components=[
        {"type": "Animation", "clips": [w["clips"]], "playAutomatically": False},
        source(),
        dict({"type": w["kind"]}, **fields),
    ], children=children)
    return {"comment": f"Weapon {w['index']} of the weapon list: {w['name']} ({w['kind']}). "
                       "Written by make_weapon_templates.py; the layout is in README.md.",
            "object": root}


def case():
    return {"comment": "A spent case, ejected by every firearm; removes itself after 2 s. "
                       "Written by make_weapon_templates.py.",
            "object": obj("case", layer="Effects", components=[
                {"type": "RigidBody", "mass": 0.35, "angularDrag": 0.5},
                {"type": "CapsuleCollider", "radius": 0.006, "height": 0.026, "direction": "Z"},
                renderer("meshes/weapons/case.json", "materials/brass.json"),
                {"type": "shell", "waitTime": 2}])}


def rig():
    children = []
    for w in WEAPONS:
        children.append({"template": f"templates/weapons/{w['file']}",
                         "overrides": {"": {w["kind"]: {"weaponcamera": "WeaponCamera"}}}})
    for path, name, kind in OTHER_WEAPONS:
        children.append({"template": path, "name": name, "active": False,
                         "overrides": {"": {kind: {"weaponcamera": "WeaponCamera"}}}})
    return {"comment": "The weapons in the player's hands: place it under the camera that carries camerarotate. "
                       "Written by make_weapon_templates.py; the layout is in README.md.",
            "object": obj("WeaponRig", components=[], children=[
                obj("WeaponCamera", components=[
                    {"type": "Camera", "fieldOfView": 32, "nearClipPlane": 0.01, "farClipPlane": 10, "depth": 1,
                     "clearFlags": "DepthOnly", "cullingMask": ["Weapon"]}]),
                obj("WeaponRoot", components=[
                    # Roll per unit/s of sideways speed: strafing at full speed (8) tilts the weapons
                    # by 4 degrees, 1.6 while aiming; the default of 10 would roll them over.
                    {"type": "WeaponRoot", "maxSway": 0.5, "bobX": 0.01, "bobY": 0.015, "jumplandMove": 0.05}],
                    children=children),
            ])}


# Impact effects: a burst along the surface normal (the effect's up axis), gone after a second.
EFFECT_TABLE = {
    "impact_concrete": {"burstCount": 14, "lifetime": 0.6, "startSpeed": 2.5, "spread": 40, "startSize": 0.06,
                        "endSize": 0.25, "startColor": [0.62, 0.6, 0.56, 0.9], "endColor": [0.6, 0.58, 0.55, 0],
                        "gravity": 0.3, "drag": 2},
    "impact_nodecal": {"burstCount": 8, "lifetime": 0.4, "startSpeed": 1.5, "spread": 50, "startSize": 0.05,
                       "endSize": 0.18, "startColor": [0.7, 0.68, 0.64, 0.7], "endColor": [0.7, 0.68, 0.64, 0],
                       "drag": 2},
    "impact_metal": {"burstCount": 12, "lifetime": 0.25, "startSpeed": 5, "spread": 60, "startSize": 0.03,
                     "endSize": 0.01, "startColor": [1, 0.85, 0.4, 1], "endColor": [1, 0.4, 0.05, 0],
                     "gravity": 1, "additive": True},
    "impact_wood": {"burstCount": 12, "lifetime": 0.7, "startSpeed": 2.5, "spread": 45, "startSize": 0.04,
                    "endSize": 0.03, "startColor": [0.55, 0.38, 0.2, 1], "endColor": [0.5, 0.35, 0.2, 0],
                    "gravity": 1},
    "impact_water": {"burstCount": 18, "lifetime": 0.7, "startSpeed": 3.5, "spread": 20, "startSize": 0.06,
                     "endSize": 0.12, "startColor": [0.8, 0.9, 1, 0.8], "endColor": [0.8, 0.9, 1, 0],
                     "gravity": 1},
    "impact_glass": {"burstCount": 16, "lifetime": 0.6, "startSpeed": 3, "spread": 55, "startSize": 0.03,
                     "endSize": 0.02, "startColor": [0.75, 0.9, 0.95, 0.9], "endColor": [0.75, 0.9, 0.95, 0],
                     "gravity": 1},
    "impact_blood": {"burstCount": 16, "lifetime": 0.5, "startSpeed": 2.5, "spread": 50, "startSize": 0.07,
                     "endSize": 0.15, "startColor": [0.55, 0.02, 0.02, 1], "endColor": [0.35, 0.0, 0.0, 0],
                     "gravity": 0.8, "drag": 1},
    "impact_melee": {"burstCount": 6, "lifetime": 0.35, "startSpeed": 1.2, "spread": 60, "startSize": 0.05,
                     "endSize": 0.14, "startColor": [0.6, 0.6, 0.58, 0.7], "endColor": [0.6, 0.6, 0.58, 0],
                     "drag": 2},
}


def effect(name, particles):
    ps = {"type": "ParticleSystem", "emitting": False, "direction": [0, 1, 0], "maxParticles": 32}
    ps.update(particles)
    return {"comment": "An impact effect of hit-scan fire; removes itself after 1 s. Written by "
                       "content/templates/weapons/make_weapon_templates.py.",
            "object": obj(name, layer="Effects", components=[ps, {"type": "Time_destroy", "cas": 1}])}


def write(path, data):
    # Template files hold only the object: what each file is, is said in README.md.
    data = {"object": data["object"]}
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for w in WEAPONS:
        write(os.path.join(HERE, w["file"]), weapon(w))
    write(os.path.join(HERE, "case.json"), case())
    write(os.path.join(HERE, "weapon_rig.json"), rig())
    os.makedirs(EFFECTS, exist_ok=True)
    for name, particles in EFFECT_TABLE.items():
        write(os.path.join(EFFECTS, name + ".json"), effect(name, particles))


if __name__ == "__main__":
    main()
