#!/usr/bin/env python3
"""Makes a number-paint picture's folder from one annotated SVG.

The source is an ordinary SVG (no transforms) whose shapes carry:
  data-region="N"       a paintable region of colour N (its number label sits at the shape's centre,
                        or at data-label="x y")
  data-deco=""          a decoration, drawn as it is and never painted
  data-line=""          extra line art (every region's outline is line art already)
and whose root carries data-colours="RRGGBB RRGGBB ..." (colour 1, 2, ...).

Writes <out>/<family>/<name>/infos.json and one SVG per layer, and puts the picture's line in the
colour table (replacing a line of exactly that name). The family is the name without trailing digits.

  tools/paint/make_picture.py source.svg NAME [--out assets/Resources/Paint] [--table .../colors.txt]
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
    root = ET.Element(f"{{{SVG_NS}}}svg", {"width": f"{w:g}", "height": f"{h:g}", "viewBox": f"{x0:g} {y0:g} {w:g} {h:g}"})
    for el in elements:
        root.append(el)
    return ET.tostring(root, encoding="unicode") + "\n", (x0 + w / 2, y0 + h / 2)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("source")
    ap.add_argument("name")
    ap.add_argument("--out", default="assets/Resources/Paint")
    ap.add_argument("--table", default=None, help="colour table (default: <out>/colors.txt)")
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
                text, (cx, cy) = layer_svg(box, [clean(e, fill="#FFFFFF", stroke="none")])
                name = f"col{n}_r{k}_0"
                put(name, text)
                items.append({"x": round(cx, 2), "y": round(H - cy, 2), "n": name + ".svg"})
                if "data-label" in e.attrib:
                    lx, ly = (float(v) for v in e.get("data-label").split())
                else:
                    lx, ly = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
                size = max(14.0, min(30.0, (box[2] - box[0]) * 0.4, (box[3] - box[1]) * 0.5))
                t = ET.Element(f"{{{SVG_NS}}}text", {
                    "x": f"{lx:g}", "y": f"{ly + size * 0.36:g}", "font-family": "DejaVu Sans", "font-size": f"{size:g}",
                    "font-weight": "bold", "fill": LABEL_COLOUR, "text-anchor": "middle"})
                t.text = str(n)
                ltext, (lcx, lcy) = layer_svg((lx - size, ly - size * 0.7, lx + size, ly + size * 0.7), [t])
                lname = f"col{n}_l{k}_1"
                put(lname, ltext)
                labels.append({"x": round(lcx, 2), "y": round(H - lcy, 2), "n": lname + ".svg"})
                lines.append(clean(e, fill="none", stroke=LINE_COLOUR, stroke_width="5", stroke_linejoin="round"))
            elif "data-deco" in e.attrib:
                deco += 1
                text, (cx, cy) = layer_svg(bbox(e), [clean(e)])
                name = f"dec0_d{deco}_2"
                put(name, text)
                items.append({"x": round(cx, 2), "y": round(H - cy, 2), "n": name + ".svg"})
            elif "data-line" in e.attrib:
                lines.append(clean(e))
        except ValueError as err:
            sys.exit(f"{a.source}: {err}")
    if not per_colour:
        sys.exit(f"{a.source}: no data-region shapes")
    missing = [n for n in range(1, len(colours) + 1) if n not in per_colour]
    if missing:
        sys.exit(f"{a.source}: colours {missing} have no region")
    text, _ = layer_svg((PAD, PAD, W - PAD, H - PAD), lines)
    put("line", text)
    infos = {"width": W, "height": H, "line": {"x": W / 2, "y": H / 2, "n": "line.svg"}, "items": items + labels}
    with open(os.path.join(folder, "infos.json"), "w") as f:
        json.dump(infos, f, indent=1)
        f.write("\n")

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
