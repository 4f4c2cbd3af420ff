#!/usr/bin/env python3
"""Writes the adverts' part of the menu scene (content/scenes/menu.json): the ad manager (tagged
"Reklama", kept across loads, with the screenshot key), the "Watch a video for XP" button and the cross-promotion panel with its
entries, and the options toggle "Adverts between levels". The objects go at the end of the scene's object list, after the menu's own; running the script
again replaces them and leaves the rest of the file as it is.

Run from anywhere: python3 content/scenes/make_menu_adverts.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
MENU = os.path.join(HERE, "menu.json")
FIRST = "Reklamy"  # the first object this script owns; everything from it to the end is rewritten

TEXT = [0.93, 0.91, 0.86, 1]
DIM = [0.66, 0.64, 0.58, 1]
CHIP = [0.12, 0.13, 0.11, 0.9]
GOLD = [0.93, 0.77, 0.22, 1]

# The maker's other games: (title, line, colour of the picture, product identifier in the store).
PROMOTED = [
    ("NIGHT NEST", "Survive till dawn in the spiders' cave.", [0.16, 0.2, 0.32, 1], "cz.pavouk.nightnest"),
    ("ANT HILL TD", "Hold the colony against the swarm.", [0.36, 0.22, 0.1, 1], "cz.pavouk.mravenisko"),
    ("WASP PILOT", "Fly, dodge and sting through the garden.", [0.32, 0.28, 0.06, 1], "cz.pavouk.vosa"),
]


def rect(x, y, w, h, anchor=(0, 0), pivot=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": [x, y], "sizeDelta": [w, h]}


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(name, value, size, colour, components_before, bold=False, align="MiddleLeft"):
    return {"name": name, "components": components_before + [
        {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": colour, "bold": bold}]}


def entry(i, title, line, colour):
    return {
        "name": f"Entry{i}",
        "active": False,
        "components": [rect(0, 36, 380, 178),
                       # The whole entry is the button: a tap opens the game's store page.
                       {"type": "Button", "color": [0.1, 0.11, 0.09, 0.96], "target": "CanvasAdverts/Promotion",
                        "operation": "Odkliknuto"}],
        "children": [
            {"name": "Picture", "components": [rect(10, 10, 130, 158), {"type": "Image", "color": colour,
                                                                       "raycastTarget": False}],
             "children": [text("Initial", title[0], 72, [1, 1, 1, 0.85], [fill()], True, "MiddleCenter")]},
            text("Title", title, 24, TEXT, [rect(154, 16, 216, 34)], True),
            text("Line", line, 16, DIM, [rect(154, 54, 216, 70)], False, "UpperLeft"),
            text("Store", "GET IT ON THE STORE", 14, GOLD, [rect(154, 136, 216, 24)], True),
        ],
    }


def objects():
    # Kept across loads with the ad manager's root, so the screenshot key (F, F12) works in every scene.
    manager = {"name": "Reklamy", "tag": "Reklama", "components": [{"type": "Reklamy"}],
               "children": [{"name": "Screenshot key", "components": [{"type": "screenshots"}]}]}
    watch = {
        "name": "WatchVideo",
        "components": [rect(860, 106, 380, 44),
                       {"type": "Button", "color": CHIP, "operation": "ShowRewardedAd"},
                       {"type": "VideoAdsPlay"}],
        "children": [
            {"name": "Accent", "components": [rect(0, 0, 4, 44), {"type": "Image", "color": GOLD,
                                                                  "raycastTarget": False}]},
            text("Label", "Watch a video for XP", 20, TEXT, [rect(18, 0, 350, 44)], True),
        ],
    }
    promotion = {
        "name": "Promotion",
        "components": [rect(860, 170, 380, 214), {"type": "Image", "color": [0.06, 0.07, 0.06, 0.9],
                                                  "raycastTarget": False},
                       {"type": "Poutac", "poutac": [f"CanvasAdverts/Promotion/Entry{i}" for i in range(len(PROMOTED))],
                        "ID_hry": [p[3] for p in PROMOTED]}],
        "children": [text("Heading", "MORE FROM THE MAKERS OF PAVOUK", 14, DIM, [rect(12, 6, 366, 24)])]
        + [entry(i, p[0], p[1], p[2]) for i, p in enumerate(PROMOTED)],
    }
    # Below the options panel and shown with it; the same canvas order as the panel, so the keyboard
    # reaches it while the options are up.
    option = {
        "name": "AdvertsOption",
        "components": [{"type": "AdvertsOption", "shownWith": "CanvasOptions", "view": "CanvasAdvertsOption/AdvertsOption/Toggle",
                        "caption": "CanvasAdvertsOption/AdvertsOption/Toggle/Label"}],
        "children": [{
            "name": "Toggle",
            "active": False,
            "components": [rect(70, 430, 360, 56),
                           {"type": "Button", "color": CHIP, "target": "CanvasAdvertsOption/AdvertsOption",
                            "operation": "Toggle"}],
            "children": [text("Label", "Adverts between levels: ON", 24, TEXT, [fill()], True, "MiddleCenter")],
        }],
    }
    option_canvas = {"name": "CanvasAdvertsOption", "layer": "UI",
                     "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                     "matchWidthOrHeight": 0.5, "sortOrder": 10}],
                     "children": [option]}
    canvas = {"name": "CanvasAdverts", "layer": "UI",
              "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                              "sortOrder": 0}],
              "children": [watch, promotion]}
    return [manager, canvas, option_canvas]


def fmt(value, indent):
    """JSON in the menu file's style: short leaf objects and lists of plain values on one line."""
    pad = "  " * indent
    flat = json.dumps(value)
    nested = isinstance(value, (dict, list)) and any(
        isinstance(v, (dict, list)) and not all(not isinstance(x, (dict, list)) for x in (v.values() if isinstance(v, dict) else v))
        for v in (value.values() if isinstance(value, dict) else value))
    if not isinstance(value, (dict, list)) or (len(flat) + len(pad) <= 110 and not nested):
        return flat
    if isinstance(value, dict):
        inner = [f'{pad}  {json.dumps(k)}: {fmt(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(inner) + "\n" + pad + "}"
    inner = [f"{pad}  {fmt(v, indent + 1)}" for v in value]
    return "[\n" + ",\n".join(inner) + "\n" + pad + "]"


def main():
    with open(MENU) as f:
        source = f.read()
    json.loads(source)  # the file must be whole before it is touched
    start = source.find('    {\n      "name": "%s",' % FIRST)
    if start >= 0:
        head = source[:source.rfind(",\n", 0, start)]
    else:
        head = source[:source.rfind("\n  ]\n}")]
    block = ",\n".join("    " + fmt(o, 2) for o in objects())
    out = head + ",\n" + block + "\n  ]\n}\n"
    json.loads(out)
    with open(MENU, "w") as f:
        f.write(out)


if __name__ == "__main__":
    main()
