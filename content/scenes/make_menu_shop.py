#!/usr/bin/env python3
"""Writes the weapon shop's part of the menu scene (content/scenes/menu.json): the "Shop" object with
its stage (floor, turntable, the glowing marker and beam at the front), its camera, the carousel that the
menu's WeaponShelf fills with the 23 catalogue weapons (laid out, turned and sold by SelectorEditor and
SelectorManager) and the shop's canvas "CanvasSelector" with its texts and buttons. The shop stands
above the menu's clearing, out of the menu camera's sight, turned so that the sun lights the side of
the weapons that faces the shop camera. Running the script again replaces the "Shop" object and leaves
the rest of the file as it is.

Run from anywhere: python3 content/scenes/make_menu_shop.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MENU = os.path.join(HERE, "menu.json")
FIRST = "Shop"  # the object this script owns
NEXT = "Menu"  # the object after it, not touched


def _menu_formatter():
    # One formatter for the whole menu file: the adverts' script writes the file's tail with it.
    sys.path.insert(0, HERE)
    import make_menu_adverts
    return make_menu_adverts.fmt


fmt = _menu_formatter()

TEXT = [0.93, 0.91, 0.86, 1]
DIM = [0.66, 0.64, 0.58, 1]
CHIP = [0.12, 0.13, 0.11, 0.92]
PANEL = [0.06, 0.07, 0.06, 0.9]
RED = [0.86, 0.22, 0.12, 1]
GOLD = [1, 0.8, 0.36, 1]
ERROR = [1, 0.42, 0.3, 1]

RADIUS = 5.5  # the circle of items; 15 degrees apart, about 1.4 apart at the rim
ITEM_LENGTH = 1.0  # the length the weapons' sizes are evened out toward
# The sun (the menu's RenderSettings) shines along (0.35, -0.8, 0.55): turned like this, the shop's
# +x side, where its camera stands, faces the sun.
SHOP_TURN = 122.5


def rect(x, y, w, h, anchor=(0, 0), pivot=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": [x, y], "sizeDelta": [w, h]}


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(name, value, size, colour, placement, bold=False, align="MiddleLeft", wrap=None):
    label = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": colour, "bold": bold}
    if wrap is not None:
        label["wrap"] = wrap
    return {"name": name, "components": [placement, label]}


def image(name, colour, placement):
    return {"name": name, "components": [placement, {"type": "Image", "color": colour, "raycastTarget": False}]}


def button(name, label, size, colour, placement, operation, argument=None, active=True):
    b = {"type": "Button", "color": colour, "target": "Shop/Stage/Carousel", "operation": operation}
    if argument is not None:
        b["argument"] = "Bool"
        b["boolArgument"] = argument
    o = {"name": name, "components": [placement, b],
         "children": [text("Label", label, size, TEXT, fill(), True, "MiddleCenter")]}
    if not active:
        o["active"] = False
    return o


def mesh(name, path, material, position, cast=True):
    renderer = {"type": "MeshRenderer", "mesh": path, "material": material}
    if not cast:
        renderer["castShadows"] = False
    return {"name": name, "position": position, "components": [renderer]}


def canvas():
    status = {"name": "Status", "components": [rect(-40, 30, 380, 60, (1, 0), (1, 0))], "children": [
        image("CoinsChip", CHIP, rect(0, 0, 190, 60)),
        text("CoinsCaption", "COINS", 14, DIM, rect(14, 6, 160, 20), align="UpperLeft"),
        text("TotalCoins", "", 26, GOLD, rect(14, 22, 170, 34), True, "LowerLeft"),
        image("LevelChip", CHIP, rect(200, 0, 180, 60)),
        text("LevelCaption", "EXPERIENCE", 14, DIM, rect(214, 6, 160, 20), align="UpperLeft"),
        text("TextLevel", "", 26, TEXT, rect(214, 22, 160, 34), True, "LowerLeft"),
    ]}
    header = [
        button("Back", "BACK", 22, CHIP, rect(40, 30, 130, 56), "back"),
        text("Title", "WEAPON SHOP", 34, RED, rect(196, 24, 420, 40), True),
        text("ItemDataVyber", "SELECT FIRST WEAPON", 18, DIM, rect(198, 64, 420, 26)),
    ]
    arrows = [
        button("Previous", "<", 40, CHIP, rect(40, -60, 76, 120, (0, 0.5), (0, 0.5)), "Pressed", False),
        button("Next", ">", 40, CHIP, rect(-40, -60, 76, 120, (1, 0.5), (1, 0.5)), "Pressed", True),
    ]
    # The front item's card, under the carousel.
    card = {"name": "Card", "components": [rect(0, -28, 800, 196, (0.5, 1), (0.5, 1)),
                                           {"type": "Image", "color": PANEL, "raycastTarget": True}],
            "children": [
                image("Accent", RED, rect(0, 0, 6, 196)),
                text("TextItemSelected", "", 34, TEXT, rect(26, 12, 500, 44), True, wrap=False),
                text("ItemState", "", 19, GOLD, rect(28, 56, 500, 26), True),
                text("ItemDataSelected", "", 18, GOLD, rect(540, 16, 236, 30), True, "MiddleRight"),
                text("ItemData", "", 20, TEXT, rect(28, 86, 510, 58), align="UpperLeft"),
                text("ItemPrice", "", 26, GOLD, rect(28, 146, 300, 36), True),
                button("Buy", "BUY", 28, RED, rect(556, 120, 220, 60), "Purchase", active=False),
                button("Equip", "EQUIP", 28, RED, rect(556, 120, 220, 60), "Select", active=False),
            ]}
    error = text("ItemDataError", "", 22, ERROR, rect(0, -232, 800, 34, (0.5, 1), (0.5, 1)), True, "MiddleCenter")
    hint = text("Hint", "Drag or use < > to turn  \u00b7  tap the front weapon to equip it", 17, DIM,
                rect(0, 100, 800, 24, (0.5, 0), (0.5, 0)), align="MiddleCenter")
    return {"name": "CanvasSelector", "layer": "UI",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                            "sortOrder": 5}],
            "children": header + [status, hint] + arrows + [card, error]}


def shop():
    camera = {"name": "ShopCamera", "components": [
        {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 60, "depth": 1,
         "clearFlags": "SolidColor", "backgroundColor": [0.045, 0.05, 0.05, 1]}]}
    front = [RADIUS, 0, 0]
    stage = [
        mesh("Floor", "meshes/menu/shop_floor.json", "materials/shop_stage.json", [0, -0.7, 0]),
        mesh("Turntable", "meshes/menu/shop_turntable.json", "materials/shop_stage.json", [0, -0.3, 0]),
        mesh("FrontSpot", "meshes/menu/shop_spot.json", "materials/shop_spot.json", [front[0], -0.29, 0], False),
        mesh("FrontBeam", "meshes/menu/shop_beam.json", "materials/shop_beam.json", [front[0], -0.28, 0], False),
    ]
    carousel = {"name": "Carousel", "components": [
        {"type": "SelectorEditor", "MenuCamera": "Shop/Stage/ShopCamera", "CameraOffset": 2,
         "CameraPosition": [RADIUS + 0.8, 0.45, 0], "CameraRotation": [12.5, 0, 0], "Type": "Circular",
         "Radius": RADIUS, "faceOutward": True},
        {"type": "SelectorManager", "GlobalVariables": "Menu", "Menu": "Canvas", "Onclick": "SelectSelected",
         "SelectionSpeed": 7, "DragSpeed": 9, "RotationItem": 0.8, "FirstItem": 1,
         "LockMaterial": "materials/weapon_locked.json", "RotateItem": True, "RotationVector": [0, 1, 0],
         "AnimToPlay": "Inspect", "shop": "Shop/Stage", "TextState": "Shop/Stage/CanvasSelector/Card/ItemState",
         "buyButton": "Shop/Stage/CanvasSelector/Card/Buy",
         "selectButton": "Shop/Stage/CanvasSelector/Card/Equip"},
        {"type": "AudioSource", "clip": "sounds/empty_click.json", "playOnAwake": False, "spatialBlend": 0}]}
    # The root stays active so that the items are made with the menu; the stage shows while it is open.
    return {
        "name": "Shop",
        "components": [
            {"type": "WeaponShelf", "menu": "Menu", "items": "Shop/Stage/Carousel",
             "lockMaterial": "materials/weapon_locked.json", "itemLength": ITEM_LENGTH,
             "lockMesh": "meshes/menu/shop_lock.json", "lockBadgeMaterial": "materials/shop_lock.json",
             "playerRig": "templates/player/player_rig.json"}],
        "children": [{"name": "Stage", "active": False, "position": [0, 30, 0], "rotation": [0, SHOP_TURN, 0],
                      "children": [camera] + stage + [carousel, canvas()]}],
    }


def main():
    with open(MENU) as f:
        source = f.read()
    json.loads(source)  # the file must be whole before it is touched
    start = source.find('    {\n      "name": "%s",' % FIRST)
    end = source.find('    {\n      "name": "%s",' % NEXT)
    if start < 0 or end < start:
        raise SystemExit(f"make_menu_shop: {MENU} has no \"{FIRST}\" object before \"{NEXT}\"")
    out = source[:start] + "    " + fmt(shop(), 2) + ",\n" + source[end:]
    json.loads(out)
    with open(MENU, "w") as f:
        f.write(out)


if __name__ == "__main__":
    main()
