#!/usr/bin/env python3
"""Writes the player rig (player_rig.json: the player, its camera and weapons, the HUD with its panels
and touch controls), the dead body (dead_player.json) and the three pickup boxes of ../pickups/. The level
scenes that place the rig are content/levels/'s. Edit the tables here and run it again; do not edit its
output by hand. Run from anywhere:
    python3 content/templates/player/make_player_content.py
The weapon list follows content/catalogue/weapons.json and the weapons of ../weapons/weapon_rig.json.
"""
import json
import os
import sys

# The JSON formatting and the object helpers are the level kit's, shared with the level scenes.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "levels"))
from levelkit import box, fill, image, mesh, obj, obstacle, r, rect, text, write  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


# ---------------------------------------------------------------- UI
ACCENT = [0.86, 0.22, 0.12, 1]
BUTTON = [0.14, 0.15, 0.13, 0.92]
PANEL = [0.07, 0.08, 0.06, 0.94]


def button(name, label, target, operation, rt, color=BUTTON, argument=None, size=30):
    b = {"type": "Button", "color": color, "target": target, "operation": operation}
    if argument is not None:
        b["argument"] = "Bool"
        b["boolArgument"] = argument
    return obj(name, components=[rt, b], children=[
        obj("Label", components=[fill(), text(label, size, bold=True)])])


def column_button(name, label, target, operation, row, color=BUTTON, y0=-40, step=74):
    return button(name, label, target, operation, rect((0.5, 0.5), size=(360, 60), pos=(0, y0 + row * step)),
                  color=color)


# ---------------------------------------------------------------- the player rig
WEAPONS_PATH = "Player/Main Camera/WeaponRig/WeaponRoot/"


def weapon_list():
    """The weapon selector's list in catalogue order: the rig's weapon objects by name, None where the
    rig has no such weapon yet."""
    with open(os.path.join(ROOT, "catalogue/weapons.json")) as f:
        catalogue = json.load(f)["weapons"]
    rig_file = os.path.join(ROOT, "templates/weapons/weapon_rig.json")
    carried = set()
    if os.path.exists(rig_file):
        with open(rig_file) as f:
            root = json.load(f)["object"]
        for holder in root["children"]:
            for w in holder.get("children", []):
                with open(os.path.join(ROOT, w["template"])) as t:
                    carried.add(json.load(t)["object"]["name"])
    return [WEAPONS_PATH + w["object"] if w["object"] in carried else None for w in catalogue]


def touch_help(move_side, look_side):
    """The touch controls' help line, naming the sides of the joystick and the look pad."""
    return (f"{move_side} side: move   {look_side} side: look   FIRE shoots   AIM aims   SWAP switches   "
            "GREN throws")


def hud():
    P = "Player"  # paths are from the rig's root
    readouts = obj("Readouts", components=[fill()], children=[
        obj("Vitals panel", components=[rect((0, 0), size=(300, 92), pos=(18, 16), pivot=(0, 0)),
                                        image([0, 0, 0, 0.38], raycast=False)]),
        obj("Health", components=[rect((0, 0), size=(280, 40), pos=(32, 20), pivot=(0, 0)),
                                  text("Health : 100", 28, "MiddleLeft", (1, 1, 1, 1), bold=True)]),
        obj("Armor", components=[rect((0, 0), size=(280, 40), pos=(32, 60), pivot=(0, 0)),
                                 text("Armor  : 100", 28, "MiddleLeft", (0.62, 0.82, 1, 1), bold=True)]),
        obj("Ammo panel", components=[rect((1, 0), size=(220, 56), pos=(-18, 92), pivot=(1, 0)),
                                      image([0, 0, 0, 0.38], raycast=False)]),
        obj("Ammo", components=[rect((1, 0), size=(200, 56), pos=(-28, 92), pivot=(1, 0)),
                                text("", 34, "MiddleRight", (1, 0.9, 0.6, 1), bold=True)]),
        obj("Kill", components=[rect((0.5, 0), size=(520, 44), pos=(0, 18), pivot=(0.5, 0)),
                                text("", 30, "MiddleCenter", (1, 1, 1, 1), bold=True)]),
        obj("Crosshair", components=[rect((0.5, 0.5), size=(0, 0))], children=[
            obj("Left", components=[rect((0.5, 0.5), size=(12, 2), pos=(-11, 0)), image([1, 1, 1, 0.85], False)]),
            obj("Right", components=[rect((0.5, 0.5), size=(12, 2), pos=(11, 0)), image([1, 1, 1, 0.85], False)]),
            obj("Up", components=[rect((0.5, 0.5), size=(2, 12), pos=(0, -11)), image([1, 1, 1, 0.85], False)]),
            obj("Down", components=[rect((0.5, 0.5), size=(2, 12), pos=(0, 11)), image([1, 1, 1, 0.85], False)]),
            obj("Dot", components=[rect((0.5, 0.5), size=(2, 2)), image([1, 0.3, 0.2, 1], False)]),
        ]),
    ])
    # The left-handed layout mirrors the controls and the help line that names their sides; the pause
    # button stays in its corner.
    touch = obj("Touch controls", components=[fill(), {"type": "TouchLayout",
                                                       "keepInPlace": ["HUD/Touch controls/Pause button"],
                                                       "help": "HUD/Controls help/Touch",
                                                       "mirroredHelp": touch_help("right", "left")}],
                children=[
        obj("Joystick", components=[rect((0, 0.4), (0.42, 1), (0, 0)),
                                    {"type": "TouchJoystick", "controlName": "Joystick", "radius": 80}]),
        obj("FreeLookTouchPad", components=[rect((0.42, 0), (1, 1), (0, 0)),
                                            {"type": "TouchPad", "controlName": "FreeLookTouchPad"}]),
        obj("Shoot", components=[rect((1, 1), size=(170, 170), pos=(-120, -150)),
                                 {"type": "TouchButton", "controlName": "Shoot", "caption": "FIRE"}]),
        obj("Aim", components=[rect((1, 1), size=(104, 104), pos=(-290, -110)),
                               {"type": "TouchButton", "controlName": "Aim", "buttonName": "Aim", "caption": "AIM"}]),
        obj("Grenade", components=[rect((1, 1), size=(96, 96), pos=(-110, -330)),
                                   {"type": "TouchButton", "controlName": "Grenade", "buttonName": "ThrowGrenade",
                                    "caption": "GREN"}]),
        button("Switch weapon", "SWAP", P, "zmena", rect((1, 1), size=(120, 52), pos=(-300, -240)),
               color=[1, 1, 1, 0.2], size=22),
        # Escape pauses on a keyboard; with the pointer held by the look, only touch needs the button.
        button("Pause button", "II", P, "pause", rect((1, 0), size=(64, 64), pos=(-18, 16), pivot=(1, 0)),
               color=[0.1, 0.1, 0.09, 0.7], size=28),
    ])
    pause_panel = obj("Pause panel", active=False, components=[fill()], children=[
        obj("Dim", components=[fill(), image([0, 0, 0, 0.55])]),
        obj("Panel", components=[rect((0.5, 0.5), size=(480, 470)), image(PANEL)], children=[
            obj("Accent", components=[rect((0, 0), (1, 0), (0, 6), pivot=(0.5, 0)), image(ACCENT)]),
            obj("Title", components=[rect((0.5, 0.5), size=(440, 70), pos=(0, -170)),
                                     text("PAUSED", 54, bold=True, color=ACCENT)]),
            column_button("Resume", "Resume", P, "pause", 0, color=ACCENT, y0=-80),
            column_button("Options", "Options", P, "options", 1, y0=-80),
            column_button("Restart", "Restart", P, "restart", 2, y0=-80),
            column_button("Menu", "Main menu", P, "menu", 3, y0=-80),
        ]),
    ])

    def slider_row(name, caption, row, low, high, operation, value):
        y = -150 + row * 84
        return obj(name, components=[rect((0.5, 0.5), size=(360, 72), pos=(-410, y))], children=[
            obj("Caption", components=[rect((0, 0), (1, 0), (0, 30), pivot=(0.5, 0)),
                                       text(caption, 21, "MiddleLeft", (0.85, 0.85, 0.8, 1))]),
            obj("Slider", components=[rect((0, 1), (1, 1), (0, 28), pivot=(0.5, 1)),
                                      {"type": "Slider", "minValue": low, "maxValue": high, "value": value,
                                       "color": [0.25, 0.26, 0.23, 1], "fillColor": ACCENT,
                                       "target": P, "operation": operation}]),
        ])

    def switch_row(name, caption, y, buttons):
        return obj(name, components=[rect((0.5, 0.5), size=(360, 44), pos=(-410, y))], children=[
            obj("Caption", components=[rect((0, 0.5), size=(160, 44), pivot=(0, 0.5)),
                                       text(caption, 20, "MiddleLeft", (0.85, 0.85, 0.8, 1))]),
            *buttons])

    # This level's own controls on the left (the touch pad's look speed, the volume that each level starts
    # at full, the touch pad's swipe-in and the fire button); the shared options panel on the right.
    options = obj("Options page", active=False, components=[fill()], children=[
        obj("Dim", components=[fill(), image([0, 0, 0, 0.6])]),
        obj("Panel", components=[rect((0.5, 0.5), size=(1220, 660)), image(PANEL)], children=[
            obj("Accent", components=[rect((0, 0), (1, 0), (0, 6), pivot=(0.5, 0)), image(ACCENT)]),
            obj("Title", components=[rect((0.5, 0.5), size=(360, 64), pos=(-410, -268)),
                                     text("OPTIONS", 44, "MiddleLeft", bold=True, color=ACCENT)]),
            # Sensitivity 60 is the first-run value; the ranges keep every setting usable (never 0).
            slider_row("Look vertical", "Touch look up / down", 0, 10, 150, "sliderY", 60),
            slider_row("Look horizontal", "Touch look left / right", 1, 10, 150, "sliderX", 60),
            slider_row("Volume", "Volume (this level)", 2, 0, 1, "audioss", 1),
            switch_row("Look pad", "Swipe-in look", 100, [
                button("On", "On", P, "TouchPadSwipe", rect((1, 0.5), size=(90, 40), pos=(-98, 0), pivot=(1, 0.5)),
                       argument=True, size=20),
                button("Off", "Off", P, "TouchPadSwipe", rect((1, 0.5), size=(90, 40), pivot=(1, 0.5)),
                       argument=False, size=20)]),
            switch_row("Fire button", "Fire button", 152, [
                button("Show", "Show", P, "noFire", rect((1, 0.5), size=(90, 40), pos=(-98, 0), pivot=(1, 0.5)),
                       size=20),
                button("Hide", "Hide", P, "fire", rect((1, 0.5), size=(90, 40), pivot=(1, 0.5)), size=20)]),
            button("Back", "Back", P, "optionsBack", rect((0.5, 0.5), size=(360, 56), pos=(-410, 272)),
                   color=ACCENT),
            {"template": "templates/ui/options_panel.json"},
        ]),
    ])
    complete = obj("Level complete", active=False, components=[fill()], children=[
        obj("Dim", components=[fill(), image([0, 0, 0, 0.5])]),
        obj("Panel", components=[rect((0.5, 0.5), size=(560, 360)), image(PANEL)], children=[
            obj("Accent", components=[rect((0, 0), (1, 0), (0, 6), pivot=(0.5, 0)), image([0.3, 0.75, 0.3, 1])]),
            obj("Title", components=[rect((0.5, 0.5), size=(520, 70), pos=(0, -110)),
                                     text("LEVEL COMPLETE", 46, bold=True, color=(0.45, 0.85, 0.4, 1))]),
            obj("Reward", components=[rect((0.5, 0.5), size=(520, 50), pos=(0, -30)),
                                      text("", 32, color=(1, 0.85, 0.35, 1))]),
            button("Next level", "Next level", P, "nextLevel", rect((0.5, 0.5), size=(240, 60), pos=(-130, 80)),
                   color=[0.3, 0.6, 0.28, 1]),
            button("Menu", "Main menu", P, "menu", rect((0.5, 0.5), size=(240, 60), pos=(130, 80))),
        ]),
        # The reward music starts with the panel; the level's music stops then (SceneMusic).
        obj("Reward music", components=[{"type": "AudioSource", "clip": "sounds/music_reward.json",
                                         "playOnAwake": True, "channel": "Music", "volume": 0.6}]),
    ])
    defeat = obj("Defeat panel", active=False, components=[fill()], children=[
        obj("Dim", components=[fill(), image([0.2, 0, 0, 0.5])]),
        obj("Panel", components=[rect((0.5, 0.5), size=(520, 330)), image(PANEL)], children=[
            obj("Accent", components=[rect((0, 0), (1, 0), (0, 6), pivot=(0.5, 0)), image(ACCENT)]),
            obj("Title", components=[rect((0.5, 0.5), size=(480, 80), pos=(0, -90)),
                                     text("YOU DIED", 60, bold=True, color=ACCENT)]),
            obj("Subtitle", components=[rect((0.5, 0.5), size=(480, 40), pos=(0, -30)),
                                        text("The spiders got you.", 26, color=(0.85, 0.85, 0.8, 1))]),
            button("Restart", "Restart", "", "restart", rect((0.5, 0.5), size=(220, 60), pos=(-120, 70)),
                   color=ACCENT),
            button("Menu", "Main menu", "", "menu", rect((0.5, 0.5), size=(220, 60), pos=(120, 70))),
        ]),
    ])
    hint = obj("Hint", active=False, components=[rect((0.5, 0.3), size=(900, 60)),
                                                 text("Kill all the spiders!", 40, bold=True, color=ACCENT)])
    help_text = obj("Controls help", components=[rect((0.5, 1), size=(1100, 30), pos=(0, -16), pivot=(0.5, 1))],
                    children=[
        obj("Desktop", components=[fill(), text(
            "WASD move   mouse look   left button fire   right button aim   Q / E or wheel switch   R reload   "
            "G grenade   Esc pause", 17, color=(1, 1, 1, 0.55))]),
        obj("Touch", active=False, components=[fill(), text(touch_help("left", "right"), 17,
                                                            color=(1, 1, 1, 0.55))])])
    caption = obj("Caption", components=[rect((0.5, 0.5), size=(900, 44), pos=(0, 130)),
                                         text("", 28, bold=True, color=(1, 1, 0.85, 1))])
    sounds = obj("Interface sounds", components=[
        {"type": "AudioSource", "playOnAwake": False, "channel": "Interface", "volume": 0.8},
        {"type": "UiSounds", "click": "sounds/ui_click.json", "error": "sounds/ui_error.json"}])
    pain = obj("Pain", components=[fill(), {"type": "RawImage", "color": [0.55, 0.0, 0.0, 1],
                                            "raycastTarget": False}])
    return obj("HUD", layer="UI", components=[
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
        {"type": "TouchUi", "touchObjects": ["HUD/Touch controls/Switch weapon", "HUD/Touch controls/Pause button",
                          "HUD/Controls help/Touch"],
         "pointerObjects": ["HUD/Controls help/Desktop"]},
        {"type": "HudLook", "health": "HUD/Readouts/Health", "armour": "HUD/Readouts/Armor",
         "crosshairCentre": "HUD/Readouts/Crosshair/Dot", "pain": "HUD/Pain", "scaled": ["HUD/Readouts"]},
        {"type": "DangerCaptions", "caption": "HUD/Caption", "view": "Player/Main Camera"}],
               children=[pain, readouts, help_text, hint, caption, touch, pause_panel, options, complete, defeat,
                         sounds])


def player_rig():
    H = "HUD/"
    camera = obj("Main Camera", position=(0, 0.75, 0), tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 65,
         # Everything but the weapons (their own camera draws them over the world) and the UI.
         "cullingMask": (0xFFFFFFFF & ~(1 << 10) & ~(1 << 5))},
        {"type": "AudioListener"},
        {"type": "camerarotate"},
    ])
    if os.path.exists(os.path.join(ROOT, "templates/weapons/weapon_rig.json")):
        camera["children"] = [{"template": "templates/weapons/weapon_rig.json"}]
    player = obj("Player", position=(0, 1.08, 0), tag="Player", layer="Player", components=[
        {"type": "CharacterController", "radius": 0.45, "height": 2, "stepOffset": 0.3, "slopeLimit": 45},
        {"type": "playercontroller",
         "mycamera": "Player/Main Camera", "recoilCamera": "Player/Main Camera", "Kamera": "Player/Main Camera",
         "crosshair": H + "Readouts/Crosshair",
         "playermesh": "Player/Body", "playermeshNormalPosition": [0, 0, 0],
         "playermeshForwardPosition": [0, 0, 0.25], "camerahighposition": 0.75,
         "healthtext": H + "Readouts/Health", "ARMORtext": H + "Readouts/Armor",
         "painflashtexture": H + "Pain", "myAudioSource": "Player",
         "hurtsounds": ["sounds/hurt_1.json", "sounds/hurt_2.json", "sounds/hurt_3.json"],
         "Deadplayer": "templates/player/dead_player.json",
         "slidery": [H + "Options page/Panel/Look vertical/Slider", H + "Options page/Panel/Look horizontal/Slider",
                     H + "Options page/Panel/Volume/Slider"],
         "pauseObj": [H + "Pause panel", H + "Options page"],
         "pauzeObj": [H + "Pause panel", H + "Readouts", H + "Touch controls", H + "Level complete",
                      H + "Controls help", H + "Hint"],
         # The level flow; the spider templates and spawn places are the scene's (level()).
         "dinoTokill": H + "Readouts/Kill", "prachy": H + "Level complete/Panel/Reward",
         "zvuk": "Level complete sound",
         "AmmoBoxTemplate": "templates/pickups/ammo_box.json", "HPBoxTemplate": "templates/pickups/health_box.json",
         "ARBoxTemplate": "templates/pickups/armour_box.json"},
        {"type": "playerrotate"},
        # A switch takes 0.5 s; a press during it waits for it, and one more right after is not held off.
        {"type": "weaponselector", "Weapons": weapon_list(), "numWeapons": 2, "selectInterval": 0.6,
         "switchsound": "sounds/weapon_switch.json", "myaudioSource": "Player/Switch sound", "ammotext": H + "Readouts/Ammo"},
        {"type": "AimHold"},
        {"type": "PlayerOptions", "camera": "Player/Main Camera"},
        {"type": "OptionsApplier"},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
    ], children=[obj("Body"), camera,
                 # Its own source: the hurt sounds wait for the player's source to be quiet, and a switch
                 # must not silence them.
                 obj("Switch sound", components=[{"type": "AudioSource", "playOnAwake": False, "volume": 0.9}])])
    return {"object": obj("Player rig", components=[
                {"type": "GameOver", "prohra": H + "Defeat panel", "joystick": H + "Touch controls/Joystick"}],
                children=[player, hud(),
                          obj("Level complete sound", components=[
                              {"type": "AudioSource", "clip": "sounds/level_complete.json", "playOnAwake": False,
                               "spatialBlend": 0}]),
                          obj("Music", components=[
                              {"type": "AudioSource", "clip": "sounds/music_level.json", "loop": True,
                               "channel": "Music", "volume": 0.45},
                              {"type": "SceneMusic", "stopWhen": [H + "Level complete", H + "Defeat panel"]}])])}


def dead_player():
    return {"object": obj("Dead player", components=[], children=[
                obj("Dead camera", position=(0, -0.78, 0), rotation=(-12, 0, 72), tag="MainCamera", components=[
                    {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 65,
                     "cullingMask": (0xFFFFFFFF & ~(1 << 10) & ~(1 << 5))},
                    {"type": "AudioListener"}])])}


def pickup(name, kind, mesh_path, sound):
    return {"object": obj(name, layer="Triggers", components=[
                box((1.2, 1.0, 1.2), (0, 0.5, 0), trigger=True),
                {"type": "AudioSource", "clip": sound, "playOnAwake": False, "spatialBlend": 0.6, "minDistance": 3},
                {"type": kind}],
                children=[obj("Crate", components=[mesh(mesh_path, "materials/painted.json")])])}


if __name__ == "__main__":
    write("templates/pickups/health_box.json",
          pickup("Health box", "HPScript", "meshes/props/crate_health.json", "sounds/pickup_health.json"))
    write("templates/pickups/armour_box.json",
          pickup("Armour box", "ARScript", "meshes/props/crate_armor.json", "sounds/pickup_armour.json"))
    write("templates/pickups/ammo_box.json",
          pickup("Ammo box", "Ammo", "meshes/props/crate_ammo.json", "sounds/pickup_ammo.json"))
    write("templates/player/dead_player.json", dead_player())
    write("templates/player/player_rig.json", player_rig())
