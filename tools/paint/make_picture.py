#!/usr/bin/env python3
"""Makes a number-paint picture's folder from one annotated SVG.

The source is an ordinary SVG (no transforms) whose shapes carry:
  data-region="N"       a paintable region of colour N (its number label sits at the shape's centre,
                        or at data-label="x y")
  data-deco=""          a decoration, drawn as it is and never painted
  data-line=""          extra line art, drawn in front of everything (regions carry their own outlines)
and whose root carries data-colours="RRGGBB RRGGBB ..." (colour 1, 2, ...).

Writes <out>/<family>/<name>/infos.json and one SVG per layer, and puts the picture's line in the
colour table (replacing a line of exactly that name). The family is the name without trailing digits.

With --art FOLDER it also draws the suite for the room: FOLDER/NAME.svg in the picture's colours and
FOLDER/NAME_shadow.svg, its silhouette, both standing on their bottom edge.

  tools/paint/make_picture.py source.svg NAME [--out assets/Resources/Paint] [--table .../colors.txt]
                              [--art assets/Resources/Art/Suites]
"""
import argparse
import copy
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)
LINE_COLOUR = "#5A4A42"
LABEL_COLOUR = "#6E6660"
PAD = 6  # pixels around a cropped layer, for its soft edge
SCALE = 1.5  # the painted picture is drawn this much larger than its source, to fill the easel


def tag(e):
    return e.tag.split("}")[-1]


def num(v, default=0.0):
    try:
        return float(re.sub(r"px$", "", str(v)))
    except ValueError:
        return default


def path_points(d):
    """Every end and control point of a path (absolute), enough for a box that holds it."""
    tokens = re.findall(r"[MmLlHhVvCcSsQqTtZzAa]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    pts, i, cmd = [], 0, None
    x = y = sx = sy = 0.0
    arity = {"M": 2, "L": 2, "T": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "A": 7, "Z": 0}
    while i < len(tokens):
        t = tokens[i]
        if re.match(r"[A-Za-z]", t):
            cmd = t
            i += 1
            if cmd in "Zz":
                x, y = sx, sy
                continue
        if cmd is None:
            raise ValueError("path data does not start with a command")
        n = arity[cmd.upper()]
        args = [float(a) for a in tokens[i:i + n]]
        if len(args) < n:
            raise ValueError("path data ends inside a command")
        i += n
        rel = cmd.islower()
        up = cmd.upper()
        if up == "H":
            x = args[0] + (x if rel else 0)
            pts.append((x, y))
        elif up == "V":
            y = args[0] + (y if rel else 0)
            pts.append((x, y))
        elif up == "A":
            ex, ey = args[5] + (x if rel else 0), args[6] + (y if rel else 0)
            r = max(args[0], args[1])
            pts += [(x - r, y - r), (x + r, y + r), (ex - r, ey - r), (ex + r, ey + r)]
            x, y = ex, ey
        else:
            for k in range(0, n, 2):
                px, py = args[k] + (x if rel else 0), args[k + 1] + (y if rel else 0)
                pts.append((px, py))
            x, y = pts[-1]
            if up == "M":
                sx, sy = x, y
                cmd = "l" if rel else "L"  # further pairs are lines
    return pts


def bbox(e):
    t = tag(e)
    if "transform" in e.attrib:
        raise ValueError(f"<{t}> has a transform; write its coordinates out")
    if t == "rect":
        x, y, w, h = num(e.get("x")), num(e.get("y")), num(e.get("width")), num(e.get("height"))
        return x, y, x + w, y + h
    if t == "circle":
        cx, cy, r = num(e.get("cx")), num(e.get("cy")), num(e.get("r"))
        return cx - r, cy - r, cx + r, cy + r
    if t == "ellipse":
        cx, cy, rx, ry = num(e.get("cx")), num(e.get("cy")), num(e.get("rx")), num(e.get("ry"))
        return cx - rx, cy - ry, cx + rx, cy + ry
    if t in ("polygon", "polyline"):
        vals = [float(v) for v in re.findall(r"-?(?:\d+\.?\d*|\.\d+)", e.get("points", ""))]
        pts = list(zip(vals[0::2], vals[1::2]))
    elif t == "path":
        pts = path_points(e.get("d", ""))
    else:
        raise ValueError(f"<{t}> is not a shape the generator knows")
    if not pts:
        raise ValueError(f"<{t}> has no points")
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


# Hand-drawn digits as strokes in a 10 x 16 box, so labels need no font.
DIGITS = {
    "0": "M5 1 C0 1 0 15 5 15 C10 15 10 1 5 1 Z",
    "1": "M2 4 L6 1 L6 15 M2 15 L10 15",
    "2": "M1 4 C2 0 9 0 9 5 C9 9 1 12 1 15 L10 15",
    "3": "M1 2 C4 0 9 1 9 4 C9 7 5 8 4 8 C6 8 10 9 10 12 C10 16 3 16 1 14",
    "4": "M7 15 L7 1 L1 11 L10 11",
    "5": "M9 1 L2 1 L1 7 C4 5 10 6 10 10 C10 15 3 16 1 13",
    "6": "M8 1 C2 2 1 8 1 11 C1 16 10 16 10 11 C10 7 3 7 1 11",
    "7": "M1 1 L10 1 L4 15",
    "8": "M5 8 C0 7 1 1 5 1 C9 1 10 7 5 8 C0 9 0 15 5 15 C10 15 10 9 5 8 Z",
    "9": "M10 5 C10 0 1 0 1 5 C1 9 9 9 10 5 C10 10 8 14 3 15",
}


def label_shapes(n, cx, cy, size):
    """The number n drawn as strokes, centred on (cx, cy), `size` pixels tall."""
    text = str(n)
    k = size / 16.0
    width = 10 * k * len(text) + 3 * k * (len(text) - 1)
    out = []
    for i, ch in enumerate(text):
        x0 = cx - width / 2 + i * 13 * k
        y0 = cy - size / 2
        out.append(ET.Element(f"{{{SVG_NS}}}path", {
            "d": DIGITS[ch], "transform": f"translate({x0:g} {y0:g}) scale({k:g})", "fill": "none",
            "stroke": LABEL_COLOUR, "stroke-width": f"{2.2:g}", "stroke-linecap": "round", "stroke-linejoin": "round"}))
    return out, width


def clean(e, **attrs):
    c = copy.deepcopy(e)
    for k in list(c.attrib):
        if k.startswith("data-"):
            del c.attrib[k]
    for k, v in attrs.items():
        c.set(k.replace("_", "-"), v)
    return c


def layer_svg(box, elements):
    x0, y0, x1, y1 = box[0] - PAD, box[1] - PAD, box[2] + PAD, box[3] + PAD
    w, h = x1 - x0, y1 - y0
    root = ET.Element(f"{{{SVG_NS}}}svg", {"width": f"{w * SCALE:g}", "height": f"{h * SCALE:g}",
                                           "viewBox": f"{x0:g} {y0:g} {w:g} {h:g}"})
    for el in elements:
        root.append(el)
    return ET.tostring(root, encoding="unicode") + "\n", ((x0 + w / 2) * SCALE, (y0 + h / 2) * SCALE)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("source")
    ap.add_argument("name")
    ap.add_argument("--out", default="assets/Resources/Paint")
    ap.add_argument("--table", default=None, help="colour table (default: <out>/colors.txt)")
    ap.add_argument("--art", default=None, help="folder for the suite's sprite and silhouette")
    a = ap.parse_args()
    if not re.fullmatch(r"[A-Za-z_]+[0-9]+", a.name):
        sys.exit(f"{a.name}: a picture name is letters and then its number")
    tree = ET.parse(a.source)
    root = tree.getroot()
    W, H = num(root.get("width")), num(root.get("height"))
    if W <= 0 or H <= 0:
        sys.exit(f"{a.source}: the root needs a width and a height in pixels")
    colours = root.get("data-colours", "").split()
    for c in colours:
        if not re.fullmatch(r"[0-9A-Fa-f]{6}", c):
            sys.exit(f"{a.source}: colour '{c}' is not RRGGBB")

    family = re.sub(r"[0-9]+$", "", a.name)
    folder = os.path.join(a.out, family, a.name)
    os.makedirs(folder, exist_ok=True)
    for f in os.listdir(folder):
        if f.endswith(".svg") or f == "infos.json":
            os.remove(os.path.join(folder, f))

    def put(name, text):
        with open(os.path.join(folder, name + ".svg"), "w") as f:
            f.write(text)

    items, labels, lines = [], [], []
    painted, shadow = [], []  # the finished suite and its silhouette
    per_colour = {}
    deco = 0
    for e in root.iter():
        if e is root:
            continue
        try:
            if "data-region" in e.attrib:
                n = int(e.get("data-region"))
                if n < 1 or n > len(colours):
                    sys.exit(f"{a.source}: region of colour {n}, but the picture has {len(colours)} colours")
                k = per_colour.get(n, 0) + 1
                per_colour[n] = k
                box = bbox(e)
                # The outline goes with its region, so a region in front hides the outlines behind it;
                # the tint leaves the dark outline dark.
                text, (cx, cy) = layer_svg(box, [clean(e, fill="#FFFFFF", stroke=LINE_COLOUR, stroke_width="5",
                                                       stroke_linejoin="round")])
                name = f"col{n}_r{k}_0"
                put(name, text)
                items.append({"x": round(cx, 2), "y": round(H * SCALE - cy, 2), "n": name + ".svg"})
                if "data-label" in e.attrib:
                    lx, ly = (float(v) for v in e.get("data-label").split())
                else:
                    lx, ly = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
                size = max(16.0, min(34.0, (box[2] - box[0]) * 0.5, (box[3] - box[1]) * 0.55))
                shapes, width = label_shapes(n, lx, ly, size)
                ltext, (lcx, lcy) = layer_svg((lx - width / 2, ly - size / 2, lx + width / 2, ly + size / 2), shapes)
                lname = f"col{n}_l{k}_1"
                put(lname, ltext)
                labels.append({"x": round(lcx, 2), "y": round(H * SCALE - lcy, 2), "n": lname + ".svg"})
                painted.append(clean(e, fill="#" + colours[n - 1].upper(), stroke=LINE_COLOUR, stroke_width="5",
                                     stroke_linejoin="round"))
                shadow.append(clean(e, fill="#8C7FA8", stroke="#FFFFFF", stroke_width="6", stroke_linejoin="round",
                                    stroke_dasharray="14 10"))
            elif "data-deco" in e.attrib:
                painted.append(clean(e))
                deco += 1
                text, (cx, cy) = layer_svg(bbox(e), [clean(e)])
                name = f"dec0_d{deco}_2"
                put(name, text)
                items.append({"x": round(cx, 2), "y": round(H * SCALE - cy, 2), "n": name + ".svg"})
            elif "data-line" in e.attrib:
                lines.append(clean(e))
                painted.append(clean(e))
        except ValueError as err:
            sys.exit(f"{a.source}: {err}")
    if not per_colour:
        sys.exit(f"{a.source}: no data-region shapes")
    missing = [n for n in range(1, len(colours) + 1) if n not in per_colour]
    if missing:
        sys.exit(f"{a.source}: colours {missing} have no region")
    text, _ = layer_svg((PAD, PAD, W - PAD, H - PAD), lines)
    put("line", text)
    infos = {"width": W * SCALE, "height": H * SCALE, "line": {"x": W * SCALE / 2, "y": H * SCALE / 2, "n": "line.svg"},
             "items": items + labels}
    with open(os.path.join(folder, "infos.json"), "w") as f:
        json.dump(infos, f, indent=1)
        f.write("\n")

    if a.art:
        os.makedirs(a.art, exist_ok=True)
        for suffix, shapes, extra in (("", painted, {}), ("_shadow", shadow, {"opacity": "0.55"})):
            doc = ET.Element(f"{{{SVG_NS}}}svg", {"width": f"{W:g}", "height": f"{H:g}", "viewBox": f"0 0 {W:g} {H:g}",
                                                 "data-pivot": "0.5 0"})
            g = ET.SubElement(doc, f"{{{SVG_NS}}}g", extra)
            for el in shapes:
                g.append(copy.deepcopy(el))
            with open(os.path.join(a.art, a.name + suffix + ".svg"), "w") as f:
                f.write(ET.tostring(doc, encoding="unicode") + "\n")

    table = a.table or os.path.join(a.out, "colors.txt")
    rows = open(table).read().splitlines() if os.path.exists(table) else []
    row = f"{a.name},0." + ".".join(c.upper() for c in colours)
    rows = [r for r in rows if r.split(",")[0].strip() != a.name] + [row]
    rows.sort(key=lambda r: (re.sub(r"[0-9]+$", "", r.split(",")[0]), int(re.search(r"([0-9]+)$", r.split(",")[0]).group(1)) if re.search(r"([0-9]+)$", r.split(",")[0]) else 0))
    with open(table, "w") as f:
        f.write("\n".join(rows) + "\n")
    print(f"{folder}: {sum(per_colour.values())} regions in {len(colours)} colours")


if __name__ == "__main__":
    main()
