#!/usr/bin/env python3
"""Writes the cast's pictures: per animal a head, body, arm and leg in the house style (flat fills,
soft brown outlines, big round shapes), and the face parts they share.

    tools/art/cast.py [assets/Resources/Art/Characters]

100 pixels are one world unit; pivots sit where the part turns (shoulders, hips) or stands (feet)."""
import os
import sys

LINE = '#6b4a3a'
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), '..', '..', 'assets', 'Resources', 'Art', 'Characters')

# name: (fur, belly/snout, ears, extras, head radius)
CAST = {
    'Mao':    ('#f4a259', '#fde3c8', 'pointy', ['whiskers', 'stripes_top'], 48),
    'Gou':    ('#b07a4f', '#f3dcc2', 'floppy', ['snout', 'spot_eye'], 50),
    'Puppy':  ('#f1d9a7', '#fff6e5', 'floppy_small', ['snout'], 44),
    'Tuzi':   ('#f4f1ec', '#f9c9d4', 'long', ['teeth'], 46),
    'Houzi':  ('#9a6640', '#f2d2b0', 'round_side', ['face_patch'], 47),
    'Shizi':  ('#f2c14e', '#fbe7b0', 'round', ['mane'], 46),
    'Lu':     ('#c98d5a', '#f6e2c8', 'pointy_side', ['antlers', 'freckles'], 45),
    'Hema':   ('#a99bc9', '#d9cfee', 'tiny', ['wide_snout'], 54),
    'Zhu':    ('#f7a8b8', '#fcd1da', 'pointy_soft', ['pig_snout'], 49),
    'Yang':   ('#fbf7ef', '#5d4a44', 'floppy_side', ['wool'], 44),
    'Niu':    ('#fbf7ef', '#f7c6c6', 'side', ['horns', 'cow_spots', 'wide_snout_pink'], 50),
    'Banma':  ('#fbf7ef', '#3b2a22', 'pointy', ['zebra_stripes', 'dark_snout'], 46),
}


def svg(w, h, pivot, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}" '
            f'data-pivot="{pivot}">\n{body}</svg>\n')


def stroke():
    return f'stroke="{LINE}" stroke-width="4" stroke-linejoin="round"'


def ears(kind, fur, inner, cx, cy, r):
    s = stroke()
    out = []
    if kind in ('pointy', 'pointy_soft'):
        q = 'Q' if kind == 'pointy_soft' else 'L'
        for sx in (-1, 1):
            x0, x1, xt = cx + sx * r * 0.25, cx + sx * r * 0.85, cx + sx * r * 0.75
            out.append(f'<path d="M {x0} {cy - r * 0.6} {q} {xt} {cy - r * 1.45} {x1} {cy - r * 0.35} Z" fill="{fur}" {s}/>')
            out.append(f'<path d="M {cx + sx * r * 0.4} {cy - r * 0.62} L {cx + sx * r * 0.72} {cy - r * 1.15} '
                       f'L {cx + sx * r * 0.78} {cy - r * 0.5} Z" fill="{inner}"/>')
    elif kind == 'pointy_side':
        for sx in (-1, 1):
            out.append(f'<ellipse cx="{cx + sx * r * 1.05}" cy="{cy - r * 0.35}" rx="{r * 0.42}" ry="{r * 0.2}" '
                       f'transform="rotate({-sx * 25} {cx + sx * r * 1.05} {cy - r * 0.35})" fill="{fur}" {s}/>')
    elif kind in ('floppy', 'floppy_small', 'floppy_side'):
        k = 0.75 if kind == 'floppy_small' else 1.0
        for sx in (-1, 1):
            x = cx + sx * r * (0.95 if kind == 'floppy_side' else 0.8)
            out.append(f'<ellipse cx="{x}" cy="{cy - r * 0.05}" rx="{r * 0.3 * k}" ry="{r * 0.62 * k}" '
                       f'transform="rotate({sx * 18} {x} {cy})" fill="{"#7a4e2f" if kind == "floppy" else fur}" {s}/>')
    elif kind == 'long':
        for sx in (-1, 1):
            x = cx + sx * r * 0.38
            out.append(f'<ellipse cx="{x}" cy="{cy - r * 1.35}" rx="{r * 0.26}" ry="{r * 0.8}" '
                       f'transform="rotate({sx * 8} {x} {cy - r})" fill="{fur}" {s}/>')
            out.append(f'<ellipse cx="{x}" cy="{cy - r * 1.35}" rx="{r * 0.12}" ry="{r * 0.58}" '
                       f'transform="rotate({sx * 8} {x} {cy - r})" fill="{inner}"/>')
    elif kind in ('round', 'round_side', 'tiny', 'side'):
        size = {'round': 0.32, 'round_side': 0.3, 'tiny': 0.18, 'side': 0.26}[kind]
        for sx in (-1, 1):
            x = cx + sx * r * (0.95 if kind in ('round_side', 'side') else 0.72)
            y = cy - r * (0.1 if kind in ('round_side', 'side') else 0.72)
            out.append(f'<circle cx="{x}" cy="{y}" r="{r * size}" fill="{fur}" {s}/>')
            out.append(f'<circle cx="{x}" cy="{y}" r="{r * size * 0.5}" fill="{inner}"/>')
    return out


def head(name, fur, inner, ear, extras, r):
    w, h = 200, 200
    cx, cy = 100, 200 - r - 8
    s = stroke()
    back, front = [], []
    if 'mane' in extras:
        for i in range(12):
            import math
            a = i * math.pi / 6
            back.append(f'<circle cx="{cx + math.cos(a) * r * 0.95:.1f}" cy="{cy + math.sin(a) * r * 0.95:.1f}" '
                        f'r="{r * 0.38:.1f}" fill="#c9772f" {s}/>')
    if 'wool' in extras:
        import math
        for i in range(10):
            a = -math.pi + i * math.pi / 9
            back.append(f'<circle cx="{cx + math.cos(a) * r * 0.92:.1f}" cy="{cy + math.sin(a) * r * 0.85:.1f}" '
                        f'r="{r * 0.34:.1f}" fill="#fbf7ef" {s}/>')
    if 'antlers' in extras:
        for sx in (-1, 1):
            x = cx + sx * r * 0.4
            back.append(f'<path d="M {x} {cy - r * 0.8} L {x + sx * 6} {cy - r * 1.6} M {x + sx * 4} {cy - r * 1.25} '
                        f'L {x + sx * 22} {cy - r * 1.5} M {x + sx * 6} {cy - r * 1.6} L {x - sx * 6} {cy - r * 1.85}" '
                        f'fill="none" stroke="#8a5632" stroke-width="8" stroke-linecap="round"/>')
    if 'horns' in extras:
        for sx in (-1, 1):
            x = cx + sx * r * 0.55
            back.append(f'<path d="M {x} {cy - r * 0.75} Q {x + sx * 18} {cy - r * 1.3} {x + sx * 30} {cy - r * 1.1}" '
                        f'fill="none" stroke="#e8dcc0" stroke-width="10" stroke-linecap="round"/>')
    back += ears(ear, fur, inner, cx, cy, r)
    skull = f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fur}" {s}/>'
    if 'wide_snout' in extras or 'wide_snout_pink' in extras:
        skull = f'<ellipse cx="{cx}" cy="{cy}" rx="{r * 1.08}" ry="{r}" fill="{fur}" {s}/>'
    if 'face_patch' in extras:
        front.append(f'<ellipse cx="{cx}" cy="{cy + r * 0.12}" rx="{r * 0.72}" ry="{r * 0.66}" fill="{inner}"/>')
    if 'stripes_top' in extras:
        for dx in (-12, 0, 12):
            front.append(f'<path d="M {cx + dx} {cy - r + 4} L {cx + dx} {cy - r + 18}" stroke="#d9793a" '
                         f'stroke-width="6" stroke-linecap="round"/>')
    if 'zebra_stripes' in extras:
        for i, dx in enumerate((-30, -15, 0, 15, 30)):
            front.append(f'<path d="M {cx + dx} {cy - r + 5 + abs(dx) * 0.4} Q {cx + dx * 1.2} {cy - r * 0.45} '
                         f'{cx + dx * 0.8} {cy - r * 0.2}" stroke="#3b2a22" stroke-width="6" fill="none" '
                         f'stroke-linecap="round"/>')
    if 'cow_spots' in extras:
        front.append(f'<ellipse cx="{cx - r * 0.45}" cy="{cy - r * 0.45}" rx="{r * 0.3}" ry="{r * 0.22}" fill="#3b2a22"/>')
        front.append(f'<ellipse cx="{cx + r * 0.55}" cy="{cy - r * 0.1}" rx="{r * 0.2}" ry="{r * 0.28}" fill="#3b2a22"/>')
    if 'spot_eye' in extras:
        front.append(f'<ellipse cx="{cx + r * 0.38}" cy="{cy - r * 0.1}" rx="{r * 0.3}" ry="{r * 0.26}" fill="#8a5632"/>')
    # Snouts sit under the face's mouth (drawn by the face animation in front of the head).
    if 'snout' in extras:
        front.append(f'<ellipse cx="{cx}" cy="{cy + r * 0.45}" rx="{r * 0.42}" ry="{r * 0.3}" fill="{inner}" {s}/>')
        front.append(f'<ellipse cx="{cx}" cy="{cy + r * 0.28}" rx="{r * 0.14}" ry="{r * 0.1}" fill="#3b2a22"/>')
    if 'pig_snout' in extras:
        front.append(f'<ellipse cx="{cx}" cy="{cy + r * 0.2}" rx="{r * 0.3}" ry="{r * 0.2}" fill="#f58fa5" {s}/>')
        for sx in (-1, 1):
            front.append(f'<ellipse cx="{cx + sx * r * 0.11}" cy="{cy + r * 0.2}" rx="4" ry="6" fill="#a8495c"/>')
    if 'wide_snout' in extras or 'wide_snout_pink' in extras or 'dark_snout' in extras:
        col = {'wide_snout': '#c8bde3', 'wide_snout_pink': '#f7c6c6', 'dark_snout': '#5d4a44'}[
            [e for e in extras if e.endswith('snout') or e == 'wide_snout_pink'][0]]
        front.append(f'<ellipse cx="{cx}" cy="{cy + r * 0.5}" rx="{r * 0.62}" ry="{r * 0.34}" fill="{col}" {s}/>')
        for sx in (-1, 1):
            front.append(f'<circle cx="{cx + sx * r * 0.28}" cy="{cy + r * 0.42}" r="4" fill="#3b2a22"/>')
    if 'teeth' in extras:
        front.append(f'<rect x="{cx - 8}" y="{cy + r * 0.55}" width="16" height="12" rx="3" fill="#ffffff" {s}/>')
    if 'whiskers' in extras:
        for sx in (-1, 1):
            for dy in (-4, 6):
                front.append(f'<path d="M {cx + sx * r * 0.35} {cy + r * 0.4} L {cx + sx * r * 0.95} {cy + r * 0.4 + dy}" '
                             f'stroke="{LINE}" stroke-width="3" stroke-linecap="round"/>')
    if 'freckles' in extras:
        for sx in (-1, 1):
            for dx, dy in ((0, 0), (8, 8), (-6, 10)):
                front.append(f'<circle cx="{cx + sx * (r * 0.55 + dx)}" cy="{cy + r * 0.15 + dy}" r="3" fill="#fff1dc"/>')
    cheeks = [f'<circle cx="{cx + sx * r * 0.6}" cy="{cy + r * 0.35}" r="{r * 0.15:.1f}" fill="#f59a9a" '
              f'fill-opacity="0.55"/>' for sx in (-1, 1)]
    return svg(w, h, '0.5 0', '\n'.join('  ' + p for p in back + [skull] + front + cheeks) + '\n')


def body(fur, inner):
    s = stroke()
    return svg(110, 100, '0.5 0',
               f'  <path d="M 28 6 L 82 6 Q 100 8 102 34 L 104 94 L 6 94 L 8 34 Q 10 8 28 6 Z" fill="{fur}" {s}/>\n'
               f'  <ellipse cx="55" cy="56" rx="28" ry="30" fill="{inner}"/>\n')


def arm(fur, inner):
    s = stroke()
    return svg(30, 74, '0.5 0.95',
               f'  <rect x="5" y="3" width="20" height="56" rx="10" fill="{fur}" {s}/>\n'
               f'  <circle cx="15" cy="60" r="11" fill="{inner}" {s}/>\n')


def leg(fur, inner):
    s = stroke()
    return svg(34, 66, '0.5 0.95',
               f'  <rect x="7" y="3" width="20" height="50" rx="9" fill="{fur}" {s}/>\n'
               f'  <ellipse cx="17" cy="54" rx="15" ry="9" fill="{inner}" {s}/>\n')


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (fur, inner, ear, extras, r) in CAST.items():
        limb = '#3b2a22' if name == 'Banma' else inner
        files = {f'{name}Head': head(name, fur, inner, ear, extras, r), f'{name}Body': body(fur, inner),
                 f'{name}Arm': arm(fur, limb), f'{name}Leg': leg(fur, limb)}
        for f, text in files.items():
            with open(os.path.join(OUT, f + '.svg'), 'w') as out:
                out.write(text)


if __name__ == '__main__':
    main()
