#!/usr/bin/env python3
"""Writes the promotion and parents' corner templates (run `playhouse content fmt` afterwards)."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Resources", "Promo")
INK = "#5A4A6A"


def rt(size, pos=(0, 0), amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=None):
    f = {"sizeDelta": list(size), "anchoredPosition": list(pos)}
    if list(amin) != [0.5, 0.5]:
        f["anchorMin"] = list(amin)
    if list(amax) != [0.5, 0.5]:
        f["anchorMax"] = list(amax)
    if pivot:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def image(sprite=None, color=None, raycast=True, aspect=False):
    f = {}
    if sprite:
        f["sprite"] = sprite
    if color:
        f["color"] = color
    if not raycast:
        f["raycastTarget"] = False
    if aspect:
        f["preserveAspect"] = True
    return {"type": "Image", "fields": f}


def text(t, size=48, color=INK, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": t, "fontSize": size, "alignment": align, "color": color,
                                        "raycastTarget": False}}


def node(name, comps, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["components"] = comps
    if children:
        n["children"] = children
    return n


def button(name, size, pos, sprite, label=None, label_size=48, extra=None):
    children = []
    if label is not None:
        children.append(node("Text", [rt(size), text(label, label_size)]))
    return node(name, [rt(size, pos), image(sprite), {"type": "Button"}] + (extra or []), children)


def full(name, comps, children=None, active=True):
    return node(name, [rt((0, 0), amin=(0, 0), amax=(1, 1))] + comps, children, active)


def write(path, tree):
    p = os.path.join(ROOT, path + ".template.json")
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as f:
        json.dump(tree, f, ensure_ascii=False, indent=2)
        f.write("\n")


# The parental gate: a dimmed screen that takes every tap, a card, the question and four big answers.
options = [button(f"Option{i}", (210, 150), (-360 + 240 * i, -90), "Art/Promo/Button", "0", 64) for i in range(4)]
write("cp/parentVerify", full("ParentVerify", [
    image(color="#00000099"),
    {"type": "ParentVerify", "fields": {"btnBack": "ParentVerify/Card/Back", "qTxt": "ParentVerify/Card/Question/Sum",
                                        "answerTxt": "ParentVerify/Card/Question/Answer",
                                        "qContainer": "ParentVerify/Card/Question", "options": "ParentVerify/Card/Options"}},
], [
    node("Card", [rt((1100, 640)), image("Art/Promo/Card")], [
        node("Title", [rt((900, 80), (0, 250)), text("Grown-ups only: solve the sum", 46)]),
        node("Question", [rt((900, 140), (0, 110))], [
            node("Sum", [rt((600, 140), (-80, 0)), text("", 84, align="MiddleRight")]),
            node("Answer", [rt((200, 140), (320, 0)), text("", 84, "#3F8FD0", "MiddleLeft")]),
        ]),
        node("Options", [rt((1000, 170), (0, 0))], options),
        button("Back", (120, 120), (500, 280), "Art/Promo/Close"),
    ]),
], active=False))

# The parents' page.
write("cp/forParents", full("ForParents", [
    image(color="#00000099"),
    {"type": "ForParents", "fields": {"btnHome": "ForParents/Card/Home"}},
], [
    node("Card", [rt((1200, 700)), image("Art/Promo/Card")], [
        node("Title", [rt((1000, 90), (0, 270)), text("For parents", 60)]),
        node("Body", [rt((1000, 380), (0, 20)), text(
            "Playhouse is made for small children: no chat, no purchases, nothing to type.\n"
            "Links to other apps and to the store always ask a grown-up first.\n"
            "Questions or ideas? Write to us from the store page.", 38)]),
        button("Home", (260, 130), (0, -270), "Art/Promo/ButtonGreen", "OK", 56),
    ]),
], active=False))

# The detail page: the new game, the featured game and a row of all games, sliding up.
item_tpl = node("Item", [rt((180, 180)), image("Art/Promo/Card"), {"type": "Button"}, {"type": "CPItem"}],
                active=False)
write("cp/recdetail", full("RecDetail", [
    image(color="#00000066"),
    {"type": "CPDetail", "fields": {
        "btnClose": "RecDetail/Content/Close", "itemTpl": "RecDetail/Content/List/Item",
        "listContainer": "RecDetail/Content/List", "newGameItem": "RecDetail/Content/NewGame",
        "featuredGameItem": "RecDetail/Content/Featured", "content": "RecDetail/Content"}},
], [
    node("Content", [rt((1400, 0), amin=(0.5, 0.05), amax=(0.5, 0.95)), image("Art/Promo/Card")], [
        node("Title", [rt((1000, 80), (0, 360)), text("More fun from our friends", 52)]),
        node("NewGame", [rt((300, 300), (-260, 140)), image("Art/Promo/Card"), {"type": "Button"}], [
            node("Icon", [rt((260, 260)), image("Art/Promo/TrainTown", raycast=False)])]),
        node("Featured", [rt((300, 300), (260, 140)), image("Art/Promo/Card"), {"type": "Button"}], [
            node("Icon", [rt((260, 260)), image("Art/Promo/StarryGarden", raycast=False)])]),
        node("List", [rt((1300, 200), (0, -200)),
                      {"type": "HorizontalLayoutGroup", "fields": {"spacing": 20, "childAlignment": "MiddleCenter"}}],
             [item_tpl]),
        button("Close", (120, 120), (640, 360), "Art/Promo/Close"),
    ]),
], active=False))

# The quit dialog: one of three apps, with cancel, quit and download.
apps = ["BakeryBunny", "OceanPals", "TrainTown"]
write("QuitPanel", full("QuitPanel", [
    image(color="#00000099"),
    {"type": "QuitPanel", "fields": {
        "infoImg": "QuitPanel/panel/infoImg", "cancelBtn": "QuitPanel/panel/cancelBtn",
        "quitBtn": "QuitPanel/panel/quitBtn", "downloadBtn": "QuitPanel/panel/downloadBtn",
        "appInfos": [{"name": a, "picture": f"Art/Promo/{a}"} for a in apps]}},
], [
    node("panel", [rt((1100, 700)), image("Art/Promo/Card")], [
        node("Title", [rt((900, 90), (0, 270)), text("Leaving already?", 56)]),
        node("infoImg", [rt((300, 300), (0, 60)), image("Art/Promo/BakeryBunny", raycast=False, aspect=True)]),
        button("cancelBtn", (260, 130), (-330, -240), "Art/Promo/ButtonGreen", "Play on", 44),
        button("downloadBtn", (260, 130), (0, -240), "Art/Promo/Button", "Get it", 44),
        button("quitBtn", (260, 130), (330, -240), "Art/Promo/ButtonRed", "Quit", 44),
    ]),
], active=True))

# The back-key watcher: a canvas kept across loads that the quit panel opens on.
write("QuitTime", node("QuitTime", [
    {"type": "Canvas", "fields": {"sortingOrder": 990}}, {"type": "CanvasScaler"}, {"type": "QuitTime"}]))

# The loading cover's promotion: three apps and blinking dots, over the cover.
views = []
for i, a in enumerate(["DoodleZoo", "BakeryBunny", "PonyFarm"]):
    views.append(node(f"App{i}", [rt((260, 260), (-330 + 330 * i, 60)), image(f"Art/Promo/{a}"), {"type": "Button"},
                                  {"type": "LoadingCpItemView", "fields": {"icon": f"LoadingCP/Apps/App{i}",
                                                                           "btn": f"LoadingCP/Apps/App{i}"}}]))
dots = [node(f"Dot{i}", [rt((40, 40), (-60 + 60 * i, -250)), image("Art/Promo/Dot", raycast=False)]) for i in range(3)]
write("LoadingCP", node("LoadingCP", [
    {"type": "Canvas", "fields": {"sortingOrder": 950}}, {"type": "CanvasScaler"},
    {"type": "LoadingCP", "fields": {"items": [f"LoadingCP/Apps/App{i}" for i in range(3)],
                                     "dots": [f"LoadingCP/Dots/Dot{i}" for i in range(3)]}},
], [node("Apps", [rt((0, 0), amin=(0, 0), amax=(1, 1))], views),
    node("Dots", [rt((0, 0), amin=(0, 0), amax=(1, 1))], dots)], active=False))

# The recommendation card's three promoted apps (the carousel shows one at random).
recs = [("OceanPals", "org.example.oceanpals"), ("StarryGarden", "org.example.starrygarden"),
        ("PonyFarm", "org.example.ponyfarm")]
write("RecApps", node("RecApps", [rt((320, 320), (0, 50))], [
    node(name, [rt((320, 320)), image(f"Art/Promo/{name}", raycast=False, aspect=True),
                {"type": "RecItem2025", "fields": {"packageName": pkg, "eventName": name}}])
    for name, pkg in recs]))


# The big map: three town tiles that leapfrog the map camera (period 93.6), two buildings on each, one
# per promoted app with its icon bobbing above the roof; back and rating signs ride with the camera.
def sprite_node(name, spr, pos, order, comps=None, children=None, scale=None):
    n = {"name": name, "position": list(pos)}
    if scale:
        n["scale"] = scale
    n["components"] = [{"type": "SpriteRenderer", "fields": {"sprite": spr, "sortingOrder": order}}] + (comps or [])
    if children:
        n["children"] = children
    return n


MAP_Y = -500
houses = ["House", "HouseBlue", "HousePink"]
apps6 = ["BakeryBunny", "StarryGarden", "OceanPals", "TrainTown", "DoodleZoo", "PonyFarm"]
tiles = []
for t in range(3):
    buildings = []
    for k in range(2):
        i = 2 * t + k
        buildings.append(sprite_node(apps6[i], f"Art/Promo/{houses[i % 3]}", (-7 + 14 * k, -2.6, 0), 11, [
            {"type": "BoxCollider2D", "fields": {"size": [3, 4.2], "offset": [0, 2.1]}},
            {"type": "MapItem", "fields": {"itemName": apps6[i]}}],
            [sprite_node("Sign", f"Art/Promo/{apps6[i]}", (0, 4.4, 0), 12)]))
    tiles.append({"name": f"Tile{t}", "position": [-31.2 + 31.2 * t, MAP_Y, 0],
                  "components": [{"type": "BoxCollider2D", "fields": {"size": [31.2, 10.8]}}, {"type": "BM_Bg"}],
                  "children": [sprite_node("Picture", "Art/Promo/MapTile", (0, 0, 0), 10, scale=[2, 2])] + buildings})
write("BigMap", {
    "name": "BigMap", "active": False,
    "components": [{"type": "BigMap", "fields": {"BMCam": "BigMap/BMCam", "back_Btn": "BigMap/UI/Back"}}],
    "children": [
        {"name": "BMCam", "position": [0, MAP_Y, -20],
         "components": [{"type": "Camera", "fields": {"orthographicSize": 5.4, "nearClipPlane": -100,
                                                      "farClipPlane": 1000, "depth": 50,
                                                      "backgroundColor": "#BFE8FF"}}],
         "children": [
             sprite_node("RateSign", "Art/Promo/RateSign", (8.2, -4.0, 20), 20,
                         [{"type": "BoxCollider2D", "fields": {"size": [1.4, 1.4]}}, {"type": "BM_HaoPing"}]),
             sprite_node("BackSign", "Shell/BackSign", (-8.4, -4.2, 20), 20,
                         [{"type": "BoxCollider2D", "fields": {"size": [1.4, 1.4]}}, {"type": "BM_Back"}]),
         ]},
    ] + tiles + [
        {"name": "UI", "components": [{"type": "Canvas", "fields": {"sortingOrder": 980}}, {"type": "CanvasScaler"},
                                      rt((0, 0), amin=(0, 0), amax=(1, 1)), image(color="#00000000")],
         "children": [
             node("Back", [rt((150, 150), (110, -110), amin=(0, 1), amax=(0, 1)), image("Shell/BackSign"),
                           {"type": "Button"}]),
             node("Maker", [rt((150, 150), (-290, -110), amin=(1, 1), amax=(1, 1)), image("Art/Promo/MakerPage"),
                            {"type": "Button"}, {"type": "BigMap_Btn"}]),
         ]},
    ]})

# The grown-ups' settings: a gear that unfolds contact, privacy policy and privacy options.
menu_entries = [button(n, (300, 100), (0, 0), "Art/Promo/Button", label, 36)
                for n, label in [("btnContact", "For parents"), ("btnPrivacy", "Privacy policy"),
                                 ("btnOption", "Privacy options")]]
write("Settings", node("Settings", [
    {"type": "Canvas", "fields": {"sortingOrder": 900}}, {"type": "CanvasScaler"},
    rt((0, 0), amin=(0, 0), amax=(1, 1)),
], [node("SettingUI", [rt((140, 140), (-110, -110), amin=(1, 1), amax=(1, 1)),
                       {"type": "SettingUI", "fields": {
                           "btnSetting": "Settings/SettingUI/btnSetting", "menuObj": "Settings/SettingUI/Menu",
                           "btnContact": "Settings/SettingUI/Menu/btnContact",
                           "btnPrivacy": "Settings/SettingUI/Menu/btnPrivacy",
                           "btnOption": "Settings/SettingUI/Menu/btnOption"}}], [
    button("btnSetting", (140, 140), (0, 0), "Art/Promo/Gear"),
    node("Menu", [rt((300, 340), (-80, -260)),
                  {"type": "VerticalLayoutGroup", "fields": {"spacing": 12, "childAlignment": "UpperCenter"}}],
         menu_entries, active=False),
])]))
