#!/usr/bin/env python3
"""Writes the weapon templates of content/templates/weapons/ and the impact effects of
content/templates/effects/. Edit the tables here and run it again; do not edit its output by hand.
The layout it writes is described in README.md next to it. Run from anywhere:
    python3 content/templates/weapons/make_weapon_templates.py
"""
import json
import os
import sys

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


def obj(name, position=None, rotation=None, components=None, children=None, active=True, layer="Weapon",
        scale=None):
    o = {"name": name, "layer": layer}
    if not active:
        o["active"] = False
    if position:
        o["position"] = position
    if rotation:
        o["rotation"] = rotation
    if scale and scale != [1, 1, 1] and scale != [1.0, 1.0, 1.0]:
        o["scale"] = scale
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def renderer(mesh, material="materials/weapon_steel.json"):
    return {"type": "MeshRenderer", "mesh": mesh, "material": material, "castShadows": False}


def source():
    return {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0}


# The weapons' own mesh recipes, with their muzzles (content/meshes/weapons/make_weapon_meshes.py).
sys.path.insert(0, os.path.join(HERE, "..", "..", "meshes", "weapons"))
from make_weapon_meshes import MUZZLES  # noqa: E402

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
# The other automatics follow the same rule (kick x q / (1 - q) under a degree); the slow guns kick
# hard, since the view is back before their next shot. Why each weapon is worth its price is in
# content/catalogue/README.md. Spread reaches the rays when the weapon is readied, so `inaccuracy`
# starts at `spreadNormal`.

# Where the weapon sits in view: (normal position, aim position's height and depth).
HOLD = {
    "pistol": ([0.12, -0.12, 0.55], 0.6),
    "smg": ([0.14, -0.14, 0.62], 0.55),
    "rifle": ([0.15, -0.16, 0.75], 0.6),
    "long": ([0.15, -0.16, 0.72], 0.55),
    "heavy": ([0.2, -0.22, 0.88], 0.6),
}


def magazine_values(mag, reserve):
    return {"ammo": reserve, "currentammo": mag, "ammoToReload": mag, "ammoToReloadStatic": mag}


def gun_values(mag, reserve, damage, rng, force, spread, aimed, recoil, rays=1):
    v = magazine_values(mag, reserve)
    v.update({"damage": damage, "range": rng, "force": force, "spreadNormal": spread, "spreadAim": aimed,
              "inaccuracy": spread, "recoil": recoil, "fireAnimSpeed": 1.1, "speed": 1})
    if rays != 1:
        v["projectilecount"] = rays
    return v


# One entry per weapon, in item order: object name, kind, art, clips, sounds, placement and values.
# "sight" is the height of the sights above the weapon's origin (the aim position centres it).
WEAPONS = [
    dict(file="pistol.json", index=0, name="arms@pistol", kind="genericShooter",
         mesh="meshes/weapons/pistol.json", magazine="meshes/weapons/pistol_magazine.json",
         clips="anims/pistol.json", fireSound="sounds/shot_pistol.json",
         normal=[0.12, -0.12, 0.55], aim=[0, -0.058, 0.6], muzzle=[0, 0.04, 0.135], port=[0.02, 0.045, 0.03],
         flash=0.8, values=gun_values(12, 60, 40, 80, 300, 0.015, 0.006, 3)),
    dict(file="heavy_pistol.json", index=1, name="arms@pistol2", kind="genericShooter", art="heavy_pistol",
         magazine="meshes/weapons/pistol_magazine.json", clips="anims/heavy_pistol.json",
         fireSound="sounds/shot_heavy_pistol.json", hold="pistol", sight=0.07, port=[0.022, 0.05, 0.04],
         flash=1.0, values=gun_values(8, 48, 75, 90, 450, 0.012, 0.005, 4)),
    dict(file="machinegun.json", index=2, name="arms@machinegun", kind="machinegun",
         mesh="meshes/weapons/rifle.json", magazine="meshes/weapons/rifle_magazine.json",
         clips="anims/machinegun.json", fireSound="sounds/shot_rifle.json",
         normal=[0.15, -0.16, 0.75], aim=[0, -0.092, 0.6], muzzle=[0, 0.025, 0.84], port=[0.03, 0.05, 0.1],
         flash=1.0, values=gun_values(30, 200, 35, 120, 400, 0.02, 0.008, 1.2)),
    # index 3: the rocket launcher, written from its template in ../destruction/ (see rocket_launcher())
    dict(file="smg.json", index=4, name="arms@smg", kind="genericShooter",
         mesh="meshes/weapons/smg.json", magazine="meshes/weapons/smg_magazine.json",
         clips="anims/smg.json", fireSound="sounds/shot_smg.json",
         normal=[0.14, -0.14, 0.62], aim=[0, -0.078, 0.55], muzzle=[0, 0.03, 0.355], port=[0.025, 0.05, 0.08],
         flash=0.85, values=gun_values(30, 150, 22, 60, 200, 0.035, 0.015, 1)),
    dict(file="shotgun.json", index=5, name="arms@shotgun", kind="genericShooter", art="double_barrel",
         magazine="meshes/weapons/double_barrel_shells.json", clips="anims/double_barrel.json",
         fireSound="sounds/shot_double_barrel.json", hold="rifle", sight=0.055, port=[0.02, 0.04, 0.0],
         flash=1.4, values=gun_values(2, 30, 20, 40, 120, 0.07, 0.05, 6, rays=8)),
    dict(file="compact_smg.json", index=6, name="arms@smg2", kind="genericShooter", art="compact_smg",
         magazine="meshes/weapons/compact_smg_magazine.json", clips="anims/compact_smg.json",
         fireSound="sounds/shot_compact_smg.json", hold="smg", sight=0.07, port=[0.022, 0.05, 0.06],
         flash=0.7, values=gun_values(32, 160, 18, 50, 150, 0.045, 0.025, 0.7)),
    dict(file="revolver.json", index=7, name="arms@revolver", kind="revolver", art="revolver",
         clips="anims/revolver.json", fireSound="sounds/shot_revolver.json",
         reloadSound="sounds/reload_revolver.json", hold="pistol", sight=0.075, port=[0, 0.035, 0.03],
         flash=1.1, values=gun_values(6, 36, 110, 90, 600, 0.01, 0.004, 5),
         extra_model=[("Cylinder", "meshes/weapons/revolver_cylinder.json", [0, 0.035, 0.03])],
         fields={"cylinder": "Model/Cylinder"}),
    dict(file="pdr.json", index=8, name="arms@PDR", kind="genericShooter", art="pdr",
         magazine="meshes/weapons/pdr_magazine.json", clips="anims/pdr.json",
         fireSound="sounds/shot_pdr.json", hold="smg", sight=0.12, port=[0.03, 0.04, -0.05],
         flash=0.85, values=gun_values(40, 200, 28, 90, 250, 0.025, 0.01, 0.9)),
    dict(file="carbine.json", index=9, name="arms@CQ16", kind="genericShooter", art="carbine",
         magazine="meshes/weapons/carbine_magazine.json", clips="anims/rifle.json",
         fireSound="sounds/shot_carbine.json", hold="rifle", sight=0.098, port=[0.03, 0.045, 0.06],
         flash=0.95, values=gun_values(30, 180, 32, 130, 350, 0.012, 0.004, 0.9)),
    dict(file="knife.json", index=10, name="arms@knife", kind="knife", mesh="meshes/shop/knife.json",
         clips="anims/knife.json", fireSound="sounds/swing_knife.json", melee=True,
         normal=[0.16, -0.16, 0.42], aim=[0.12, -0.14, 0.42], muzzle=[0, 0.01, 0.1], model_rotation=[-8, -12, 0],
         values={"damage": 60, "range": 3}),
    dict(file="sniper.json", index=11, name="arms@sniper", kind="sniper", art="sniper",
         magazine="meshes/weapons/sniper_magazine.json", clips="anims/sniper.json",
         fireSound="sounds/shot_sniper.json", reloadSound="sounds/reload_bolt.json", hold="long", sight=0.105,
         port=[0.03, 0.04, 0.0], flash=1.2, values=dict(gun_values(5, 30, 200, 300, 900, 0.03, 0, 7),
                                                         aimFOV=12, weaponaimFOV=12),
         fields={"model": "Model"}),
    dict(file="anti_materiel.json", index=12, name="arms@AMrifle", kind="genericShooter", art="anti_materiel",
         magazine="meshes/weapons/anti_materiel_magazine.json", clips="anims/anti_materiel.json",
         fireSound="sounds/shot_anti_materiel.json", hold="heavy", sight=0.12, port=[0.04, 0.05, 0.05],
         flash=1.6, values=dict(gun_values(5, 25, 400, 300, 3000, 0.02, 0.002, 9), aimFOV=25, weaponaimFOV=15)),
    dict(file="battle_rifle.json", index=13, name="arms@m64C", kind="genericShooter", art="battle_rifle",
         magazine="meshes/weapons/battle_rifle_magazine.json", clips="anims/battle_rifle.json",
         fireSound="sounds/shot_battle_rifle.json", hold="rifle", sight=0.09, port=[0.03, 0.05, 0.08],
         flash=1.1, values=gun_values(40, 240, 45, 140, 500, 0.018, 0.007, 1.6)),
    dict(file="baseball_bat.json", index=14, name="arms@baseballbat", kind="baseballbat",
         mesh="meshes/shop/baseball_bat.json", clips="anims/bat.json", fireSound="sounds/swing_bat.json", melee=True,
         normal=[0.2, -0.2, 0.45], aim=[0.16, -0.18, 0.45], muzzle=[0, 0.05, 0.3], model_rotation=[-40, -20, 25],
         values={"damage": 110, "range": 3}),
    dict(file="pump_shotgun.json", index=15, name="arms@pumpshotgun", kind="shotgun", art="pump_shotgun",
         clips="anims/pump_shotgun.json", fireSound="sounds/shot_pump_shotgun.json",
         reloadSound="sounds/reload_shell.json", hold="rifle", sight=0.06, port=[0.03, 0.04, 0.04],
         flash=1.3, values=gun_values(6, 36, 24, 45, 150, 0.075, 0.055, 5, rays=10)),
    dict(file="crossbow.json", index=16, name="arms@crossbow", kind="crossbow", art="crossbow",
         clips="anims/crossbow.json", fireSound="sounds/shot_crossbow.json", reloadSound="sounds/reload_crossbow.json",
         hold="rifle", sight=0.1, values=dict(magazine_values(1, 30), recoil=1.5, fireAnimSpeed=1, launchSpeed=60),
         projectile="templates/weapons/crossbow_bolt.json", launch=[0, 0.062, 0.62],
         extra_model=[("Bolt", "meshes/weapons/crossbow_bolt.json", [0, 0.062, 0.24])],
         fields={"loaded": "Model/Bolt"}),
    dict(file="minigun.json", index=17, name="arms@minigun", kind="minigun", art="minigun",
         clips="anims/minigun.json", fireSound="sounds/shot_minigun.json", hold="heavy", sight=0.17,
         port=[0.06, 0.03, 0.05], flash=0.9,
         values=dict(gun_values(100, 400, 25, 100, 250, 0.05, 0.04, 0.3), spinUpTime=0.6, spinDownTime=1.2,
                     spinSound="sounds/minigun_spin.json", aimFOV=55, weaponaimFOV=28),
         extra_model=[("Barrels", "meshes/weapons/minigun_barrels.json", [0, 0.03, 0.2])],
         fields={"barrels": "Model/Barrels"}),
    dict(file="flamethrower.json", index=18, name="arms@flamethrower", kind="flamethrower", art="flamethrower",
         clips="anims/flamethrower.json", fireSound="sounds/flame_burst.json",
         reloadSound="sounds/reload_canister.json", hold="heavy", sight=0.06,
         values={"ammo": 100, "tank": 100, "tankSize": 100, "burnRate": 10, "coneAngle": 18, "damage": 12,
                 "range": 7, "recoil": 0, "fireAnimSpeed": 1.1, "speed": 1, "aimFOV": 58, "weaponaimFOV": 30}),
    dict(file="slugger.json", index=19, name="arms@slugger", kind="slugger", art="slugger",
         magazine="meshes/weapons/slugger_magazine.json", clips="anims/slugger.json",
         fireSound="sounds/shot_slugger.json", hold="rifle", sight=0.085, port=[0.035, 0.045, 0.03],
         flash=1.3, values=dict(gun_values(5, 30, 150, 120, 1200, 0.01, 0.003, 6), penetration=2)),
    dict(file="thumper.json", index=20, name="arms@Thumper", kind="Thumper", art="thumper",
         clips="anims/thumper.json", fireSound="sounds/shot_thumper.json", reloadSound="sounds/reload_drum.json",
         hold="heavy", sight=0.11, flash=1.2,
         values=dict(magazine_values(4, 12), recoil=5, fireAnimSpeed=1, launchSpeed=22),
         projectile="templates/weapons/thumper_grenade.json", launch=[0, 0.05, 0.56], launch_pitch=-6,
         extra_model=[("Grenade", "meshes/weapons/thumper_grenade.json", [0, 0.05, 0.42])],
         fields={"loaded": "Model/Grenade"}),
    dict(file="pulser.json", index=21, name="arms@pulser", kind="pulser", art="pulser",
         clips="anims/pulser.json", fireSound="sounds/shot_pulser.json", readySound="sounds/pulser_ready.json",
         hold="rifle", sight=0.09, flash=1.0, flash_material="materials/muzzle_flash_pulse.json",
         values=dict(gun_values(30, 120, 30, 150, 200, 0.012, 0.005, 0.8), rechargeDelay=0.8, rechargeRate=12,
                     trickleRate=1)),
    dict(file="chainsaw.json", index=22, name="arms@chainsaw", kind="chainsaw", mesh="meshes/shop/chainsaw.json",
         clips="anims/chainsaw.json", fireSound="sounds/chainsaw_cut.json", readySound="sounds/chainsaw_start.json",
         melee=True, normal=[0.16, -0.24, 0.42], aim=[0.12, -0.22, 0.42], muzzle=[0.03, 0, 0.4],
         model_rotation=[-6, -6, 0], values={"damage": 20, "range": 3}),
]


# The muzzle flash: a small star across the barrel (facing the camera, which looks along the barrel)
# with a short spike forward, at the muzzle for 0.05 s, drawn additive, and a few sparks.
def muzzle_flash(w):
    scale = w.get("flash", 1.0)
    return obj("Muzzle", position=w["muzzle"], active=False, scale=[scale, scale, scale], components=[
        renderer("meshes/weapons/muzzle_flash.json", w.get("flash_material", "materials/muzzle_flash.json")),
        {"type": "ParticleSystem", "emitting": False, "burstCount": 5, "lifetime": 0.06,
         "startSpeed": 2.5, "direction": [0, 0, 1], "spread": 20, "startSize": 0.012, "endSize": 0.003,
         "startColor": [1, 0.9, 0.6, 1], "endColor": [1, 0.5, 0.1, 0], "additive": True,
         "maxParticles": 15}])


def cartridges():
    """The machine gun's eight cartridge models, standing in a row on the receiver's left side."""
    return [obj(f"bullet{i + 1}", position=[-0.034, -0.005, 0.04 + 0.018 * i],
                components=[renderer("meshes/weapons/cartridge.json", "materials/brass.json")])
            for i in range(8)]


def rect(anchor_min, anchor_max, size=(0, 0), position=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "sizeDelta": list(size), "anchoredPosition": list(position)}


def scope_overlay():
    """What the sniper's scope shows while scoped: the reticle picture as a square the height of the
    screen in its middle, black bars on both sides (overlapping the picture's black corners, so no seam
    shows on any screen shape), under the HUD's readouts."""
    black = {"type": "RawImage", "color": [0, 0, 0, 1], "raycastTarget": False}
    return obj("Scope", layer="UI", active=False, components=[
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortOrder": -1}],
        children=[
            obj("Lens", layer="UI", components=[
                rect([0.5, 0], [0.5, 1], size=[720, 0]),
                {"type": "RawImage", "texture": "textures/scope_reticle.png", "raycastTarget": False}]),
            obj("Left", layer="UI", components=[rect([0, 0], [0.5, 1], size=[-340, 0], position=[-170, 0]), black]),
            obj("Right", layer="UI", components=[rect([0.5, 0], [1, 1], size=[-340, 0], position=[170, 0]), black]),
        ])


def placement(w):
    """Fills in mesh, muzzle and the hold positions of an entry drawn by make_weapon_meshes.py."""
    w = dict(w)
    if "art" in w:
        w.setdefault("mesh", f"meshes/weapons/{w['art']}.json")
        w.setdefault("muzzle", MUZZLES[w["art"]])
    if "hold" in w:
        normal, aim_z = HOLD[w["hold"]]
        w.setdefault("normal", normal)
        w.setdefault("aim", [0, -w["sight"], aim_z])
    return w


def weapon(w):
    w = placement(w)
    normal = w["normal"]
    retract = [normal[0], normal[1] - 0.3, normal[2] - 0.15]
    melee = w.get("melee", False)
    kind = w["kind"]
    fields = {
        "normalposition": normal, "aimposition": w["aim"], "retractPos": retract,
        "myAudioSource": ".", "fireAudioSource": "FireAudio",
        "emptySound": "sounds/empty_click.json", "fireSound": w["fireSound"],
        "readySound": w.get("readySound", "sounds/weapon_ready.json"),
        "reloadSound": w.get("reloadSound", "sounds/reload.json"),
        "fireAnim": "fire", "reloadAnim": "reload", "readyAnim": "ready", "hideAnim": "hide",
        "grenadethrower": "GrenadeThrower",
        # Found at start: the nearest parent tagged "Player" and the main camera.
        "player": None, "recoilCamera": None,
        # The rig template points this at its weapon camera.
        "weaponcamera": None,
    }
    if "port" in w:
        fields.update({"shell": "templates/weapons/case.json", "shellPos": "ShellPos", "shellejectdelay": 0.05})
    if not melee and kind != "flamethrower":
        fields["muzzle"] = "Muzzle"
    if kind in ("crossbow", "Thumper"):
        fields.update({"projectile": w["projectile"], "projectilePos": "Launch"})
    elif kind == "flamethrower":
        fields.update({"rayfirer": "Nozzle", "flame": "Nozzle/Flame", "mask": RAY_MASK})
    else:
        fields["rayfirer"] = "RayFirer"
    fields.update(w.get("fields", {}))
    fields.update(w["values"])

    model_children = []
    if "magazine" in w:
        model_children.append(obj("Magazine", components=[renderer(w["magazine"])]))
    for name, mesh, position in w.get("extra_model", []):
        model_children.append(obj(name, position=position, components=[renderer(mesh)]))
    if kind == "machinegun":
        model_children += cartridges()
        for i in range(8):
            fields[f"bullet{i + 1}"] = f"Model/bullet{i + 1}"
    elif kind == "genericShooter":
        fields["clipShell"] = "Model/Magazine"
    children = [obj("Model", rotation=w.get("model_rotation"), components=[renderer(w["mesh"])],
                    children=model_children)]
    if kind in ("crossbow", "Thumper"):
        children.append(obj("Launch", position=w["launch"],
                            rotation=[w["launch_pitch"], 0, 0] if "launch_pitch" in w else None))
    elif kind == "flamethrower":
        children.append(obj("Nozzle", position=w["muzzle"], children=[
            # Drawn by the weapon camera with the nozzle, so the flame leaves the nozzle on screen; its
            # 7 m fit inside that camera's 10.
            obj("Flame", components=[
                {"type": "ParticleSystem", "emitting": False, "emissionRate": 90, "lifetime": 0.45,
                 "lifetimeRandomness": 0.3, "startSpeed": 14, "speedRandomness": 0.2, "direction": [0, 0, 1],
                 "spread": 8, "startSize": 0.04, "endSize": 0.9, "startColor": [1, 0.6, 0.2, 0.7],
                 "endColor": [0.7, 0.12, 0.02, 0], "gravity": -0.4, "drag": 1.5, "additive": True,
                 "maxParticles": 90}])]))
    else:
        ray = {"type": "raycastfire", "mask": RAY_MASK}
        ray.update(IMPACTS)
        children.append(obj("RayFirer", position=w["muzzle"], components=[ray]))
    if "muzzle" in fields:
        children.append(muzzle_flash(w))
    children.append(obj("FireAudio", components=[source()]))
    if "port" in w:
        children.append(obj("ShellPos", position=w["port"]))
    if kind == "sniper":
        children.append(scope_overlay())
        fields["scopeOverlay"] = "Scope"
    # Placed so that with the weapon retracted the throwing hand is low on the left of the view.
    children.append(obj("GrenadeThrower", position=[-0.16 - retract[0], -0.15 - retract[1], 0.75 - retract[2]],
                        active=False, components=[
        {"type": "Animation", "clips": ["anims/grenade_thrower.json"], "playAutomatically": False},
        source(),
        # 380: a level throw lands about 17 m out (15-20 m, past the spiders' bite, short of
        # the far edge of a fight); the default 200 dropped it at 7 m, inside its own blast.
        {"type": "throwgrenade", "projectile": "templates/destruction/grenade.json",
         "throwSound": "sounds/grenade_throw.json", "myAudioSource": "GrenadeThrower", "throwforce": 380}],
        children=[obj("Hand", components=[renderer("meshes/weapons/grenade.json", "materials/weapon_olive.json")])]))
    root = obj(w["name"], position=normal, active=False, components=[
        {"type": "Animation", "clips": [w["clips"]], "playAutomatically": False},
        source(),
        dict({"type": kind}, **fields),
    ], children=children)
    return {"object": root}


def rocket_launcher():
    """The rocket launcher of ../destruction/ (where the destruction tests use it) with the flash of the
    other weapons at its mouth."""
    with open(os.path.join(HERE, "..", "destruction", "rocket_launcher.json")) as f:
        root = json.load(f)["object"]
    root["active"] = False
    children = []
    for c in root["children"]:
        if c["name"] == "Muzzle":
            c = muzzle_flash({"muzzle": c["position"], "flash": 1.6})
        children.append(c)
    root["children"] = children
    return {"object": root}


# The flying rounds of the crossbow and the Thumper.
def crossbow_bolt():
    return {"object": obj("Crossbow bolt", layer="Default", components=[
        renderer("meshes/weapons/crossbow_bolt.json", "materials/weapon_desert.json"),
        {"type": "CapsuleCollider", "radius": 0.012, "height": 0.4, "direction": "Z"},
        {"type": "RigidBody", "mass": 0.08, "angularDrag": 2},
        {"type": "bolt", "damage": 180, "force": 300, "waitTime": 4, "impact": "templates/effects/impact_wood.json"}])}


def thumper_grenade():
    # A rocket without thrust: it falls in an arc and bursts at the first contact.
    return {"object": obj("Thumper grenade", layer="Default", components=[
        renderer("meshes/weapons/thumper_grenade.json", "materials/weapon_olive.json"),
        {"type": "SphereCollider", "radius": 0.03},
        {"type": "RigidBody", "mass": 0.25, "angularDrag": 1},
        {"type": "rocket", "speed": 0, "explosion": "templates/destruction/explosion_grenade.json", "waitTime": 6}])}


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
    children.insert(3, {"template": "templates/weapons/rpg.json",
                        "overrides": {"": {"RPG": {"weaponcamera": "WeaponCamera"}}}})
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
    write(os.path.join(HERE, "rpg.json"), rocket_launcher())
    write(os.path.join(HERE, "crossbow_bolt.json"), crossbow_bolt())
    write(os.path.join(HERE, "thumper_grenade.json"), thumper_grenade())
    write(os.path.join(HERE, "case.json"), case())
    write(os.path.join(HERE, "weapon_rig.json"), rig())
    os.makedirs(EFFECTS, exist_ok=True)
    for name, particles in EFFECT_TABLE.items():
        write(os.path.join(EFFECTS, name + ".json"), effect(name, particles))


if __name__ == "__main__":
    main()
