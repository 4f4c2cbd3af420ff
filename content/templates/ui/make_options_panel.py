#!/usr/bin/env python3
"""Writes the options panel (options_panel.json) that the menu's options screen and the pause menu's
options page both place: tabs for the controls, the keys, the sound, the display, the touch controls
and accessibility, each control bound to one stored option by its key (src/game/options/). Edit the
tables here and run it again; do not edit its output by hand. Run from anywhere:
    python3 content/templates/ui/make_options_panel.py
The rebinding rows follow the actions of src/game/options/key_bindings.cpp, in the same order.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "levels"))
import levelkit  # noqa: E402
from levelkit import fill, obj, rect, write  # noqa: E402

ACCENT = [0.86, 0.22, 0.12, 1]
BUTTON = [0.14, 0.15, 0.13, 0.92]
CAPTION = [0.85, 0.85, 0.8, 1]
FAINT = [0.62, 0.62, 0.57, 1]
WIDTH, HEIGHT = 790, 620
ROW = 56  # row pitch of the pages

# The rebindable actions, as the game lists them.
ACTIONS = ["Move forward", "Move back", "Strafe left", "Strafe right", "Fire", "Fire (second key)", "Aim",
           "Reload", "Throw grenade", "Next weapon", "Previous weapon", "Pause"]


def top_left(x, y, w, h):
    """A rectangle at (x, y) from its parent's top left corner."""
    return rect((0, 0), size=(w, h), pos=(x, y), pivot=(0, 0))


def text(value, size=22, align="MiddleLeft", color=CAPTION, bold=False):
    """The panel's texts: captions on the left, in the caption colour, unless told otherwise."""
    return levelkit.text(value, size, align, color, bold)


def label(value, size=20, color=(1, 1, 1, 1)):
    return obj("Label", components=[fill(), text(value, size, "MiddleCenter", color, bold=True)])


def button(name, caption, place, target=None, operation=None, argument=None, color=BUTTON, extra=(), size=20):
    b = {"type": "Button", "color": list(color)}
    if target is not None:
        b["target"] = target
    if operation:
        b["operation"] = operation
    if argument is not None:
        b["argument"] = "Int"
        b["intArgument"] = argument
    return obj(name, components=[place, b, *extra], children=[label(caption, size)])


def slider(page, name, caption, key, low, high, unit, row, whole=False):
    path = f"Pages/{page}/{name}"
    s = {"type": "Slider", "minValue": low, "maxValue": high, "value": low, "color": [0.25, 0.26, 0.23, 1],
         "fillColor": ACCENT, "operation": "changed"}
    if whole:
        s["wholeNumbers"] = True
    return obj(name, components=[top_left(30, 20 + row * ROW, WIDTH - 60, 44)], children=[
        obj("Caption", components=[top_left(0, 0, 300, 44), text(caption)]),
        obj("Slider", components=[top_left(310, 10, 320, 24), s,
                                  {"type": "OptionSlider", "key": key, "valueText": path + "/Value", "unit": unit}]),
        obj("Value", components=[top_left(640, 0, 90, 44), text("", 22, "MiddleRight", (1, 1, 1, 1), bold=True)]),
    ])


def choice(page, name, caption, key, row, values=None, texts=None):
    path = f"Pages/{page}/{name}/Button"
    c = {"type": "OptionChoice", "key": key, "labelText": path + "/Label"}
    if values:
        c["values"] = values
        c["texts"] = texts
    return obj(name, components=[top_left(30, 20 + row * ROW, WIDTH - 60, 44)], children=[
        obj("Caption", components=[top_left(0, 0, 440, 44), text(caption)]),
        button("Button", "", top_left(WIDTH - 60 - 200, 2, 200, 40), operation="next", extra=[c]),
    ])


def note(value, row):
    return obj("Note", components=[top_left(30, 20 + row * ROW, WIDTH - 60, 44), text(value, 17, "MiddleLeft", FAINT)])


def page(name, rows, active=False):
    return obj(name, active=active, components=[top_left(0, 64, WIDTH, HEIGHT - 64)], children=rows)


def keys_page():
    P = "Pages/Keys"
    rows = [obj("Header", components=[top_left(30, 8, WIDTH - 60, 30)], children=[
        obj("Action", components=[top_left(0, 0, 250, 30), text("Action", 18, color=FAINT, bold=True)]),
        obj("Keyboard", components=[top_left(260, 0, 230, 30), text("Keyboard / mouse", 18, "MiddleCenter", FAINT, True)]),
        obj("Pad", components=[top_left(500, 0, 230, 30), text("Gamepad", 18, "MiddleCenter", FAINT, True)]),
    ])]
    pitch = 34
    for i, action in enumerate(ACTIONS):
        rows.append(obj(f"Row {i}", components=[top_left(30, 40 + i * pitch, WIDTH - 60, pitch - 4)], children=[
            obj("Action", components=[top_left(0, 0, 250, pitch - 4), text(action, 19)]),
            button("Key", "", top_left(260, 0, 230, pitch - 4), P, "pickKey", i, size=18),
            button("Pad", "", top_left(500, 0, 230, pitch - 4), P, "pickPad", i, size=18),
        ]))
    bottom = 40 + len(ACTIONS) * pitch + 6
    rows.append(button("Reset", "Reset to defaults", top_left(30, bottom, 260, 40), P, "resetDefaults"))
    rows.append(obj("Message", components=[top_left(300, bottom, WIDTH - 330, 40), text("", 18, color=(1, 0.8, 0.4, 1))]))
    rows.append(obj("Prompt", active=False, components=[fill(), {"type": "Image", "color": [0.03, 0.03, 0.03, 0.93]}],
                    children=[
        obj("Text", components=[rect((0.5, 0.5), size=(700, 120), pos=(0, -40)),
                                text("", 28, "MiddleCenter", (1, 1, 1, 1), bold=True)]),
        button("Cancel", "Cancel", rect((0.5, 0.5), size=(200, 48), pos=(0, 70)), P, "cancel"),
    ]))
    keys = {"type": "KeyRebinding",
            "keyTexts": [f"{P}/Row {i}/Key/Label" for i in range(len(ACTIONS))],
            "padTexts": [f"{P}/Row {i}/Pad/Label" for i in range(len(ACTIONS))],
            "prompt": f"{P}/Prompt", "promptText": f"{P}/Prompt/Text", "message": f"{P}/Message"}
    p = page("Keys", rows)
    p["components"].append(keys)
    return p


def options_panel():
    pages = [
        page("Controls", [
            slider("Controls", "Field of view", "Field of view", "fov", 60, 110, "°", 0, whole=True),
            slider("Controls", "Mouse sensitivity", "Mouse sensitivity", "mousesens", 10, 150, "", 1),
            slider("Controls", "Pad sensitivity", "Gamepad look sensitivity", "padsens", 10, 150, "", 2),
            slider("Controls", "Dead zone", "Gamepad dead zone", "paddeadzone", 0.05, 0.6, "%", 3),
            choice("Controls", "Invert mouse", "Invert mouse up / down", "invertmouse", 4),
            choice("Controls", "Invert pad", "Invert gamepad up / down", "invertpad", 5),
            choice("Controls", "Head bob", "Weapon bob while walking", "headbob", 6),
            choice("Controls", "Aim mode", "Hold to aim", "holdtoaim", 7, [0, 1, 2],
                   ["Auto", "Hold", "Toggle"]),
            note("Touch look speed is set on the pause menu's options page.", 8),
        ], active=True),
        keys_page(),
        page("Sound", [
            slider("Sound", "Master", "Master volume", "volmaster", 0, 1, "%", 0),
            slider("Sound", "Effects", "Effects", "voleffects", 0, 1, "%", 1),
            slider("Sound", "Music", "Music", "volmusic", 0, 1, "%", 2),
            slider("Sound", "Interface", "Interface sounds", "volui", 0, 1, "%", 3),
        ]),
        page("Display", [
            choice("Display", "Fullscreen", "Full screen (F11, Alt+Enter)", "fullscreen", 0),
            choice("Display", "Vsync", "Vertical sync", "vsync", 1),
            choice("Display", "Fps", "Frames per second counter", "showfps", 2),
        ]),
        page("Touch", [
            slider("Touch", "Size", "Button size", "touchsize", 0.6, 1.6, "%", 0),
            slider("Touch", "Opacity", "Button opacity", "touchopacity", 0.2, 1, "%", 1),
            choice("Touch", "Left handed", "Left-handed layout", "lefthanded", 2),
        ]),
        page("Access", [
            choice("Access", "Colour blind", "Colour-blind-safe HUD colours", "colourblind", 0),
            slider("Access", "Hud scale", "HUD size", "hudscale", 0.75, 1.5, "%", 1),
            choice("Access", "Captions", "Captions for danger sounds", "captions", 2),
        ]),
    ]
    names = ["Controls", "Keys", "Sound", "Display", "Touch", "Access"]
    tab_width = (WIDTH - 20) / len(names)
    tabs = [button(n, n.upper(), top_left(10 + i * tab_width, 8, tab_width - 6, 44), "", "showPage", i, size=18)
            for i, n in enumerate(names)]
    root = obj("Options panel", components=[
        rect((1, 0), size=(WIDTH, HEIGHT), pos=(-20, 20), pivot=(1, 0)),
        {"type": "Image", "color": [0.11, 0.12, 0.1, 0.96]},
        {"type": "OptionsTabs", "pages": [f"Pages/{n}" for n in names], "tabs": [f"Tabs/{n}" for n in names],
         "selectedColor": ACCENT, "color": BUTTON},
    ], children=[
        obj("Tabs", components=[fill()], children=tabs),
        obj("Pages", components=[fill()], children=pages),
    ])
    return {"object": root}


if __name__ == "__main__":
    write("templates/ui/options_panel.json", options_panel())
