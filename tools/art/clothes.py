#!/usr/bin/env python3
"""Writes the clothes sets: per set the five body-part pieces and its wardrobe picture under
Resources/yifu, its floor picture under Resources/yifu_Floor, and the authoring scene that records
the placement table (run it, then copy the table the game writes into Resources/ClothesPosData.json):

    tools/art/clothes.py
    playhouse --headless --scene ClothesAuthoring --frames 5 --data-dir DIR
    cp DIR/ClothesPosData.json assets/Resources/ClothesPosData.json && playhouse content fmt

Pieces share the pivots of the parts they cover, so every piece sits at its part's origin on every
member of the cast (they all share one body shape)."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, '..', '..', 'assets', 'Resources')
LINE = '#6b4a3a'
S = f'stroke="{LINE}" stroke-width="4" stroke-linejoin="round"'

# name: (main colour, trim colour, pattern, legs: 'shorts' | 'trousers' | None, long body (a dress))
SETS = {
    'tee':      ('#7aa7e8', '#ffffff', None, 'shorts', False),
    'stripes':  ('#ffffff', '#e55d77', 'stripes', 'trousers', False),
    'dots':     ('#ffd36b', '#ffffff', 'dots', 'shorts', False),
    'hoodie':   ('#8fd19e', '#5fae73', 'pocket', 'trousers', False),
    'dress':    ('#f7a8d8', '#ffffff', 'dots', None, True),
    'sailor':   ('#ffffff', '#3d6fb6', 'collar', 'shorts', False),
    'jumper':   ('#c98de0', '#f6e2ff', 'zigzag', 'trousers', False),
    'overalls': ('#5b8fd6', '#f2c14e', 'bib', 'trousers', False),
    'raincoat': ('#ffd23f', '#e0a800', 'buttons', 'trousers', False),
    'pajama':   ('#a9d8f5', '#ffffff', 'stars', 'trousers', False),
    'sport':    ('#f26d5b', '#ffffff', 'band', 'shorts', False),
    'party':    ('#9b7be0', '#ffd36b', 'bow', None, True),
    'denim':    ('#4f7cc2', '#c9dcf7', 'pocket', 'trousers', False),
    'knit':     ('#e8a36b', '#fff1dc', 'zigzag', 'shorts', False),
    'tutu':     ('#ffc2e0', '#ffffff', 'stars', None, True),
    'winter':   ('#d94f4f', '#ffffff', 'buttons', 'trousers', False),
}
PARTS = ['CLArm', 'CBody', 'CRArm', 'CLLeg', 'CRLeg']


def svg(w, h, pivot, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}" '
            f'data-pivot="{pivot}">\n{body}</svg>\n')


def pattern(kind, trim, x0, y0, w, h):
    out = []
    if kind == 'stripes':
        for i in range(1, 4):
            y = y0 + i * h / 4
            out.append(f'<rect x="{x0 + 4}" y="{y - 4}" width="{w - 8}" height="8" fill="{trim}"/>')
    elif kind in ('dots', 'stars'):
        for cx, cy in ((0.3, 0.35), (0.7, 0.3), (0.5, 0.62), (0.25, 0.8), (0.75, 0.78)):
            if kind == 'dots':
                out.append(f'<circle cx="{x0 + cx * w:.0f}" cy="{y0 + cy * h:.0f}" r="6" fill="{trim}"/>')
            else:
                x, y = x0 + cx * w, y0 + cy * h
                out.append(f'<path d="M {x:.0f} {y - 7:.0f} L {x + 2:.0f} {y - 2:.0f} L {x + 7:.0f} {y:.0f} '
                           f'L {x + 2:.0f} {y + 2:.0f} L {x:.0f} {y + 7:.0f} L {x - 2:.0f} {y + 2:.0f} '
                           f'L {x - 7:.0f} {y:.0f} L {x - 2:.0f} {y - 2:.0f} Z" fill="{trim}"/>')
    elif kind == 'pocket':
        out.append(f'<rect x="{x0 + w * 0.3:.0f}" y="{y0 + h * 0.55:.0f}" width="{w * 0.4:.0f}" height="{h * 0.25:.0f}" '
                   f'rx="6" fill="{trim}" {S}/>')
    elif kind == 'collar':
        out.append(f'<path d="M {x0 + 10} {y0 + 2} L {x0 + w / 2} {y0 + h * 0.4:.0f} L {x0 + w - 10} {y0 + 2} Z" '
                   f'fill="{trim}" {S}/>')
    elif kind == 'zigzag':
        pts = ' '.join(f'L {x0 + 6 + i * (w - 12) / 8:.0f} {y0 + h * (0.45 if i % 2 else 0.55):.0f}' for i in range(9))
        out.append(f'<path d="M {x0 + 6} {y0 + h * 0.55:.0f} {pts}" fill="none" stroke="{trim}" stroke-width="6"/>')
    elif kind == 'bib':
        out.append(f'<rect x="{x0 + w * 0.28:.0f}" y="{y0 + 4}" width="{w * 0.44:.0f}" height="{h * 0.6:.0f}" rx="6" '
                   f'fill="#5b8fd6" {S}/>')
        for sx in (0.36, 0.64):
            out.append(f'<circle cx="{x0 + w * sx:.0f}" cy="{y0 + 12}" r="5" fill="{trim}"/>')
    elif kind == 'buttons':
        for fy in (0.3, 0.55, 0.8):
            out.append(f'<circle cx="{x0 + w / 2:.0f}" cy="{y0 + fy * h:.0f}" r="5" fill="{trim}"/>')
    elif kind == 'band':
        out.append(f'<path d="M {x0 + 4} {y0 + h * 0.2:.0f} L {x0 + w - 4} {y0 + h * 0.7:.0f}" stroke="{trim}" '
                   f'stroke-width="12" stroke-linecap="round"/>')
    elif kind == 'bow':
        cx, cy = x0 + w / 2, y0 + 14
        out.append(f'<path d="M {cx} {cy} L {cx - 16} {cy - 9} L {cx - 16} {cy + 9} Z M {cx} {cy} L {cx + 16} {cy - 9} '
                   f'L {cx + 16} {cy + 9} Z" fill="{trim}" {S}/>')
    return out


def body_piece(main, trim, pat, long):
    # The body picture is 110 x 100, pivot at its bottom; a top covers the upper part, a dress all of it
    # and flares below the hips.
    if long:
        shape = f'<path d="M 26 4 L 84 4 Q 100 6 102 30 L 112 118 L -2 118 L 8 30 Q 10 6 26 4 Z" fill="{main}" {S}/>'
        return svg(114, 120, '0.5 0.17', '  ' + '\n  '.join([shape] + pattern(pat, trim, 8, 8, 96, 100)) + '\n')
    shape = f'<path d="M 26 4 L 84 4 Q 100 6 102 30 L 104 70 L 6 70 L 8 30 Q 10 6 26 4 Z" fill="{main}" {S}/>'
    hem = f'<rect x="6" y="62" width="98" height="8" fill="{trim}"/>'
    return svg(110, 100, '0.5 0', '  ' + '\n  '.join([shape, hem] + pattern(pat, trim, 8, 6, 94, 56)) + '\n')


def sleeve(main, trim):
    return svg(30, 74, '0.5 0.95', f'  <rect x="3" y="2" width="24" height="30" rx="10" fill="{main}" {S}/>\n'
               f'  <rect x="3" y="26" width="24" height="6" fill="{trim}"/>\n')


def leg_piece(main, trim, kind):
    h = 24 if kind == 'shorts' else 44
    return svg(34, 66, '0.5 0.95', f'  <rect x="4" y="2" width="26" height="{h}" rx="8" fill="{main}" {S}/>\n'
               f'  <rect x="4" y="{h - 4}" width="26" height="6" fill="{trim}"/>\n')


def picture(main, trim, pat, legs, long, w=120, h=130):
    # The set folded flat: what lies on the floor, and what hangs in the wardrobe.
    parts = []
    if long:
        parts.append(f'<path d="M 40 10 L 80 10 L 92 30 L 110 120 L 10 120 L 28 30 Z" fill="{main}" {S}/>')
        parts += pattern(pat, trim, 24, 20, 72, 96)
    else:
        parts.append(f'<path d="M 36 8 L 84 8 L 112 30 L 100 46 L 88 40 L 88 78 L 32 78 L 32 40 L 20 46 L 8 30 Z" '
                     f'fill="{main}" {S}/>')
        parts += pattern(pat, trim, 34, 12, 52, 60)
        if legs:
            ly = 84
            lh = 22 if legs == 'shorts' else 40
            parts.append(f'<path d="M 36 {ly} L 84 {ly} L 86 {ly + lh} L 62 {ly + lh} L 60 {ly + 8} L 58 {ly + lh} '
                         f'L 34 {ly + lh} Z" fill="{main}" {S}/>')
    return svg(w, h, '0.5 0.5', '  ' + '\n  '.join(parts) + '\n')


def model(name, legs):
    pieces = {'Body/CBody': f'yifu/{name}_CBody', 'LArm/CLArm': f'yifu/{name}_CLArm', 'RArm/CRArm': f'yifu/{name}_CRArm'}
    if legs:
        pieces['LLeg/CLLeg'] = f'yifu/{name}_CLLeg'
        pieces['RLeg/CRLeg'] = f'yifu/{name}_CRLeg'
    return pieces


def main():
    models = []
    for i, (name, (main_c, trim, pat, legs, long)) in enumerate(SETS.items()):
        files = {f'yifu/{name}_CBody': body_piece(main_c, trim, pat, long),
                 f'yifu/{name}_CLArm': sleeve(main_c, trim), f'yifu/{name}_CRArm': sleeve(main_c, trim),
                 f'yifu/{name}_1Wardrobe': picture(main_c, trim, pat, legs, long),
                 f'yifu_Floor/{name}_Floor': picture(main_c, trim, pat, legs, long)}
        if legs:
            files[f'yifu/{name}_CLLeg'] = leg_piece(main_c, trim, legs)
            files[f'yifu/{name}_CRLeg'] = leg_piece(main_c, trim, legs)
        for path, text in files.items():
            with open(os.path.join(RES, path + '.svg'), 'w') as out:
                out.write(text)
        overrides = {p: {'SpriteRenderer': {'sprite': s}} for p, s in model(name, legs).items()}
        models.append({'instance': 'Characters/Mao', 'name': 'Mao', 'position': [i * 2.0, 0, 0],
                       'overrides': overrides, 'components': [{'type': 'ToSavePos'}]})
    with open(os.path.join(RES, '..', 'Scenes', 'ClothesAuthoring.json'), 'w') as out:
        json.dump({'roots': models}, out, indent=2)


if __name__ == '__main__':
    main()
