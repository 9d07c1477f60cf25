#!/usr/bin/env python3
"""Writes the pencil collection: one template per pencil under assets/pencils/ (the sprite that
rides the finger, drawn from flat shapes in the sketchbook style), a line template under
assets/pencils/lines/ for pencils whose line is more than a coloured graphite stroke, and the
list assets/content/pencils.json in authored order.

Edit the table below and run it again: python3 tools/content/make_pencils.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
INK = "#33333d"

# id, rarity, owned from start, free, coins, adverts, kind, body colour, line start, line end,
# line style, topper
#   kind: pencil, pen, highlighter, crayon, brush, themed
#   line style: graphite (edge + core in the line colours), ink (one clean stroke), marker (wide,
#     see-through), wax (three rough strokes), glow (a wide halo round a bright core),
#     sparkle (edge, core and a thin white shine)
PENCILS = [
    ("Grey_Pencil", "Common", True, False, 0, 0, "pencil", "#9ea3ad", "#5c5e66", "#5c5e66", "graphite", None),
    ("Orange_Pencil", "Common", False, True, 1, 0, "pencil", "#f2a13a", "#e07a1f", "#e07a1f", "graphite", None),
    ("Blue_Pen", "Common", False, False, 300, 0, "pen", "#3d6fd6", "#2452b8", "#2452b8", "ink", None),
    ("Aqua_Pencil", "Common", False, False, 400, 0, "pencil", "#5fd0d8", "#1fa3b0", "#1fa3b0", "graphite", None),
    ("Purple_Pen", "Common", False, False, 500, 0, "pen", "#8a4fd0", "#6a2fb8", "#6a2fb8", "ink", None),
    ("Yellow_Highlighter", "Common", False, False, 600, 0, "highlighter", "#f5e04a", "#f2d21b", "#f2d21b", "marker", None),
    ("Crayon", "Common", False, False, 750, 0, "crayon", "#e0473a", "#d0352a", "#d0352a", "wax", None),
    ("Pink_Pen", "Rare", False, False, 0, 3, "pen", "#f07ab8", "#e0559d", "#e0559d", "ink", None),
    ("Green_Highlighter", "Rare", False, False, 1200, 0, "highlighter", "#7ee06a", "#4fcf3a", "#4fcf3a", "marker", None),
    ("Paintbrush", "Rare", False, False, 1500, 0, "brush", "#c98a4b", "#3a5fd0", "#3a5fd0", "wax", None),
    ("Carrot", "Rare", False, False, 1000, 0, "themed", "#f28a2a", "#f07a1a", "#e86a10", "wax", "leaves"),
    ("Cloud", "Rare", False, False, 0, 3, "themed", "#dfe9f5", "#a9c4e8", "#ffffff", "glow", "cloud"),
    ("Glue", "Rare", False, False, 1100, 0, "themed", "#f4f1e8", "#e8e2cf", "#ffffff", "marker", "cap"),
    ("Heart", "Rare", False, False, 1250, 0, "themed", "#f06078", "#e0304e", "#f78aa0", "graphite", "heart"),
    ("Honey", "Rare", False, False, 1300, 0, "themed", "#f2b72a", "#d9930f", "#f5c84a", "marker", "drop"),
    ("Icing", "Rare", False, False, 0, 4, "themed", "#fbd3e4", "#f5a3c7", "#ffffff", "ink", "swirl"),
    ("Snowman", "Rare", False, False, 1400, 0, "themed", "#ffffff", "#cfe3f7", "#ffffff", "glow", "snowman"),
    ("Star", "Rare", False, False, 1500, 0, "themed", "#ffd23f", "#f2b71b", "#fff09a", "sparkle", "star"),
    ("Train", "Rare", False, False, 1600, 0, "themed", "#d0403a", "#303040", "#707080", "graphite", "chimney"),
    ("Feather", "Rare", False, False, 0, 4, "themed", "#f4efe2", "#3a3a52", "#3a3a52", "ink", "feather"),
    ("Snake", "Rare", False, False, 1700, 0, "themed", "#4fb04a", "#2e8a2a", "#a8d83a", "graphite", "snake"),
    ("Piranha", "Rare", False, False, 1800, 0, "themed", "#8a5fd0", "#c0304a", "#6a2fb8", "ink", "fins"),
    ("Icicle", "Rare", False, False, 0, 5, "themed", "#bfe7f7", "#8fd0f0", "#e8f8ff", "glow", "icicle"),
    ("American", "Rare", False, False, 1900, 0, "themed", "#3d5fd0", "#d0303a", "#3d5fd0", "graphite", "star"),
    ("Hotdog", "Rare", False, False, 2000, 0, "themed", "#e8b36a", "#c0402a", "#f0c020", "wax", "sausage"),
    ("Rainbow", "Epic", False, False, 5000, 0, "themed", "#b07cf0", "#e0303a", "#3d6fd6", "sparkle", "rainbow"),
    ("Sunset", "Epic", False, False, 3500, 0, "pencil", "#f28a5a", "#f2a13a", "#b03a8a", "graphite", None),
    ("Fairy", "Epic", False, False, 0, 6, "themed", "#f5b3e8", "#f07ad8", "#a8e8ff", "sparkle", "wings"),
    ("Glitter", "Epic", False, False, 4000, 0, "themed", "#c0a0f0", "#a070e8", "#f0a0d8", "sparkle", "gem"),
    ("Gold", "Epic", False, False, 6000, 0, "themed", "#f2c83a", "#c8961b", "#ffe27a", "sparkle", "crown"),
    ("Rocket", "Epic", False, False, 4500, 0, "themed", "#e8e8f0", "#f2701b", "#ffd23f", "glow", "rocket"),
    ("Sword", "Epic", False, False, 4200, 0, "themed", "#c8ccd8", "#8a90a8", "#e8ecf8", "ink", "hilt"),
    ("Syringe", "Epic", False, False, 0, 6, "themed", "#e0f0f8", "#40c0a0", "#a0f0d0", "marker", "plunger"),
    ("TNT", "Epic", False, False, 4800, 0, "themed", "#d0303a", "#303030", "#f2701b", "wax", "fuse"),
    ("Unicorn", "Epic", False, False, 5500, 0, "themed", "#fbe6f5", "#f07ad8", "#7ad0f0", "sparkle", "horn"),
    ("Wizard", "Epic", False, False, 5200, 0, "themed", "#4a3fa0", "#7a5ff0", "#40d0f0", "glow", "hat"),
    ("Laser", "Epic", False, False, 0, 8, "themed", "#303040", "#ff3040", "#ff8090", "glow", "emitter"),
    ("HalloweenPen1", "Rare", False, False, 1300, 0, "themed", "#f2701b", "#f2701b", "#303030", "graphite", "pumpkin"),
    ("HalloweenPen2", "Rare", False, False, 1400, 0, "themed", "#f4f4f4", "#d8d8e0", "#ffffff", "glow", "ghost"),
    ("HalloweenPen3", "Rare", False, False, 0, 4, "themed", "#5a3a7a", "#303030", "#7a4fa0", "ink", "bat"),
    ("HalloweenPen4", "Rare", False, False, 1600, 0, "themed", "#e8e2cf", "#d8d0b8", "#a8a090", "wax", "skull"),
    ("HalloweenPen5", "Rare", False, False, 1700, 0, "themed", "#c8c8d0", "#e8e8f0", "#a0a0b0", "ink", "web"),
    ("HalloweenPen6", "Epic", False, False, 3800, 0, "themed", "#40a040", "#60e040", "#a0ff60", "glow", "cauldron"),
    ("HalloweenPen7", "Epic", False, False, 0, 6, "themed", "#303030", "#5a3a7a", "#f2701b", "sparkle", "hat"),
    ("HalloweenPen8", "Epic", False, False, 4100, 0, "themed", "#a0a0a8", "#c03030", "#801818", "ink", "fins"),
    ("HalloweenPen9", "Epic", False, False, 4400, 0, "themed", "#7a4f2a", "#f2b72a", "#f2701b", "wax", "candle"),
    ("HalloweenPen10", "Epic", False, False, 0, 8, "themed", "#202028", "#9a40f0", "#40f0a0", "glow", "moon"),
]

# Files of pencils that shipped before the table: their names stay.
LEGACY_FILES = {"Grey_Pencil": "grey_pencil", "Orange_Pencil": "orange_pencil", "Blue_Pen": "blue_pen",
                "Aqua_Pencil": "aqua_pencil", "Pink_Pen": "pink_pen", "Green_Highlighter": "green_highlighter",
                "Crayon": "crayon", "Rainbow": "rainbow"}


def file_name(pid):
    if pid in LEGACY_FILES:
        return LEGACY_FILES[pid]
    out = ""
    for i, c in enumerate(pid):
        if c.isupper() and i and not pid[i - 1].isupper() and pid[i - 1] != "_":
            out += "_"
        out += c.lower()
    return out


def shade(hexc, k):
    r, g, b = (int(hexc[i:i + 2], 16) for i in (1, 3, 5))
    f = lambda v: max(0, min(255, int(v * k if k < 1 else v + (255 - v) * (k - 1))))
    return "#%02x%02x%02x" % (f(r), f(g), f(b))


def alpha(hexc, a):
    return hexc + "%02x" % int(a * 255)


def poly(points, colour, order, outline=0.02):
    return {"type": "SpriteRenderer", "shape": 3, "points": [[round(x, 3), round(y, 3)] for x, y in points],
            "color": colour, "outlineColor": INK, "outlineWidth": outline, "sortingOrder": order}


def along(t, side, length=0.8, width=0.1):
    """A point t of the way up the pencil's axis (tip at 0), `side` half-widths off it."""
    d = 0.7071
    return (t * length * d - side * width * d, t * length * d + side * width * d)


def quad(t0, t1, w0, w1=None, length=0.8):
    w1 = w0 if w1 is None else w1
    return [along(t0, -1, length, w0), along(t1, -1, length, w1), along(t1, 1, length, w1), along(t0, 1, length, w0)]


def circle_poly(cx, cy, r, n=12, squash=1.0):
    import math
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * squash * math.sin(2 * math.pi * i / n)) for i in range(n)]


def star_poly(cx, cy, r, n=5, inner=0.45, turn=0.0):
    import math
    pts = []
    for i in range(2 * n):
        rr = r if i % 2 == 0 else r * inner
        a = math.pi / 2 + turn + math.pi * i / n
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def topper(kind, body, line_start, line_end):
    """Shapes at the back end of a themed pencil (its theme, at a glance)."""
    ex, ey = along(1.0, 0)  # the end of the body
    c = (ex + 0.07, ey + 0.07)
    s = []
    if kind == "leaves":
        s += [poly([(ex, ey), (ex - 0.02, ey + 0.16), (ex + 0.04, ey + 0.04)], "#4fb04a", 45),
              poly([(ex, ey), (ex + 0.16, ey - 0.02), (ex + 0.04, ey + 0.04)], "#3e9a3a", 45),
              poly([(ex, ey), (ex + 0.12, ey + 0.12), (ex + 0.02, ey + 0.06)], "#5fc05a", 46)]
    elif kind == "cloud":
        for dx, dy, r in ((0, 0, 0.07), (0.07, 0.02, 0.06), (-0.04, 0.06, 0.05), (0.04, 0.08, 0.06)):
            s.append(poly(circle_poly(c[0] + dx, c[1] + dy, r), "#ffffff", 45))
    elif kind == "heart":
        x, y = c
        s.append(poly([(x, y - 0.09), (x + 0.1, y + 0.01), (x + 0.08, y + 0.07), (x + 0.03, y + 0.08), (x, y + 0.04),
                       (x - 0.03, y + 0.08), (x - 0.08, y + 0.07), (x - 0.1, y + 0.01)], "#e0304e", 45))
    elif kind in ("star", "gem"):
        s.append(poly(star_poly(c[0], c[1], 0.1, 5 if kind == "star" else 4, 0.45 if kind == "star" else 0.6),
                      "#ffd23f" if kind == "star" else "#a8e8ff", 45))
    elif kind == "drop":
        x, y = c
        s.append(poly([(x, y + 0.11), (x + 0.06, y), (x + 0.05, y - 0.05), (x, y - 0.07), (x - 0.05, y - 0.05),
                       (x - 0.06, y)], "#f5b72a", 45))
    elif kind == "swirl":
        for i, r in enumerate((0.08, 0.06, 0.04)):
            s.append(poly(circle_poly(c[0], c[1] + i * 0.04, r, 12, 0.6), ("#fbd3e4", "#f5a3c7", "#ffffff")[i], 45 + i))
    elif kind == "snowman":
        s += [poly(circle_poly(c[0], c[1], 0.07), "#ffffff", 45), poly(circle_poly(c[0] + 0.05, c[1] + 0.08, 0.05), "#ffffff", 46),
              poly([(c[0] + 0.02, c[1] + 0.12), (c[0] + 0.1, c[1] + 0.14), (c[0] + 0.08, c[1] + 0.18), (c[0] + 0.03, c[1] + 0.17)], "#303040", 47)]
    elif kind == "chimney":
        s += [poly(quad(1.0, 1.12, 0.08), "#303040", 45), poly(circle_poly(c[0] + 0.06, c[1] + 0.1, 0.05), "#e8e8f0", 46)]
    elif kind == "feather":
        s.append(poly([(ex - 0.02, ey - 0.02), (ex + 0.2, ey + 0.06), (ex + 0.24, ey + 0.24), (ex + 0.06, ey + 0.2)], "#f4efe2", 45))
    elif kind == "snake":
        s += [poly(circle_poly(c[0], c[1], 0.08, 12, 0.8), "#4fb04a", 45),
              poly(circle_poly(c[0] + 0.03, c[1] + 0.03, 0.015), "#ffffff", 46),
              poly([(c[0] + 0.07, c[1] - 0.02), (c[0] + 0.14, c[1] - 0.04), (c[0] + 0.12, c[1]), (c[0] + 0.14, c[1] + 0.03)], "#e0304e", 44)]
    elif kind == "fins":
        s += [poly([(ex - 0.06, ey + 0.02), (ex + 0.06, ey + 0.16), (ex + 0.02, ey)], body, 45),
              poly([(ex + 0.02, ey - 0.06), (ex + 0.16, ey + 0.06), (ex, ey + 0.02)], body, 45)]
    elif kind == "icicle":
        s.append(poly([(ex - 0.04, ey + 0.04), (ex + 0.2, ey + 0.2), (ex + 0.04, ey - 0.04)], "#e8f8ff", 45))
    elif kind == "sausage":
        s.append(poly(circle_poly(c[0] - 0.02, c[1] - 0.02, 0.09, 12, 0.45), "#c0402a", 45))
    elif kind == "rainbow":
        for i, col in enumerate(("#e0303a", "#f2a13a", "#f2e03a", "#4fcf3a", "#3d6fd6")):
            s.append(poly(circle_poly(c[0], c[1], 0.11 - i * 0.02, 14, 0.7), col, 45 + i))
    elif kind == "wings":
        s += [poly(circle_poly(c[0] - 0.06, c[1] + 0.04, 0.07, 10, 0.6), "#d8f4ff", 45),
              poly(circle_poly(c[0] + 0.04, c[1] - 0.06, 0.07, 10, 0.6), "#d8f4ff", 45)]
    elif kind == "crown":
        x, y = ex - 0.02, ey - 0.02
        s.append(poly([(x - 0.06, y + 0.04), (x + 0.04, y - 0.06), (x + 0.14, y + 0.06), (x + 0.1, y + 0.14), (x + 0.08, y + 0.08),
                       (x + 0.04, y + 0.16), (x + 0.02, y + 0.08), (x - 0.04, y + 0.1)], "#ffd23f", 45))
    elif kind == "rocket":
        s += [poly([(ex - 0.08, ey + 0.0), (ex - 0.02, ey + 0.14), (ex + 0.02, ey + 0.04)], "#d0403a", 45),
              poly([(ex + 0.0, ey - 0.08), (ex + 0.14, ey - 0.02), (ex + 0.04, ey + 0.02)], "#d0403a", 45),
              poly(star_poly(c[0] + 0.02, c[1] + 0.02, 0.07, 6, 0.5), "#f2a13a", 44)]
    elif kind == "hilt":
        s += [poly(quad(0.92, 0.98, 0.3), "#8a5a2a", 45), poly(circle_poly(c[0] + 0.02, c[1] + 0.02, 0.05), "#ffd23f", 46)]
    elif kind == "plunger":
        s += [poly(quad(1.0, 1.12, 0.03), "#a0a0b0", 45), poly(quad(1.12, 1.15, 0.16), "#a0a0b0", 46)]
    elif kind == "fuse":
        s += [poly(quad(1.0, 1.14, 0.02), "#8a6a3a", 45), poly(star_poly(c[0] + 0.06, c[1] + 0.06, 0.06, 6, 0.4), "#ffd23f", 46)]
    elif kind == "horn":
        s.append(poly([(ex - 0.04, ey + 0.04), (ex + 0.04, ey - 0.04), (ex + 0.2, ey + 0.2)], "#ffd23f", 45))
    elif kind == "hat":
        s += [poly(circle_poly(c[0] - 0.03, c[1] - 0.03, 0.11, 12, 0.35), "#303040" if body != "#303030" else "#5a3a7a", 45),
              poly([(c[0] - 0.09, c[1] - 0.03), (c[0] + 0.03, c[1] - 0.07), (c[0] + 0.12, c[1] + 0.14)], "#4a3fa0" if body != "#303030" else "#303040", 46)]
    elif kind == "emitter":
        s += [poly(quad(0.96, 1.08, 0.14), "#a0a0b0", 45), poly(circle_poly(c[0] - 0.01, c[1] - 0.01, 0.035), "#ff3040", 46)]
    elif kind == "pumpkin":
        s += [poly(circle_poly(c[0], c[1], 0.09, 12, 0.8), "#f2701b", 45), poly(quad(1.12, 1.2, 0.02), "#4fb04a", 46)]
    elif kind == "ghost":
        x, y = c
        s += [poly([(x - 0.07, y - 0.06), (x - 0.07, y + 0.04), (x, y + 0.1), (x + 0.07, y + 0.04), (x + 0.07, y - 0.06),
                    (x + 0.035, y - 0.03), (x, y - 0.07), (x - 0.035, y - 0.03)], "#ffffff", 45),
              poly(circle_poly(x - 0.025, y + 0.03, 0.012), "#303040", 46), poly(circle_poly(x + 0.025, y + 0.03, 0.012), "#303040", 46)]
    elif kind == "bat":
        x, y = c
        s.append(poly([(x - 0.13, y + 0.02), (x - 0.05, y - 0.02), (x, y + 0.04), (x + 0.05, y - 0.02), (x + 0.13, y + 0.02),
                       (x + 0.06, y - 0.07), (x, y - 0.03), (x - 0.06, y - 0.07)], "#303030", 45))
    elif kind == "skull":
        x, y = c
        s += [poly(circle_poly(x, y, 0.08), "#f4f1e8", 45), poly(circle_poly(x - 0.03, y, 0.018), "#303040", 46),
              poly(circle_poly(x + 0.03, y, 0.018), "#303040", 46)]
    elif kind == "web":
        s.append(poly(star_poly(c[0], c[1], 0.1, 8, 0.8), "#e8e8f0", 45, 0.015))
    elif kind == "cauldron":
        s += [poly(circle_poly(c[0], c[1], 0.08, 12, 0.8), "#303030", 45), poly(circle_poly(c[0], c[1] + 0.06, 0.06, 10, 0.4), "#60e040", 46)]
    elif kind == "candle":
        s += [poly(quad(1.0, 1.12, 0.02), "#303030", 45),
              poly([(c[0] + 0.02, c[1] + 0.02), (c[0] + 0.1, c[1] + 0.06), (c[0] + 0.06, c[1] + 0.12)], "#f2b72a", 46)]
    elif kind == "moon":
        s += [poly(circle_poly(c[0], c[1], 0.09), "#f5e6a0", 45), poly(circle_poly(c[0] + 0.04, c[1] + 0.03, 0.07), "#202028", 46)]
    elif kind == "cap":
        s.append(poly(quad(0.9, 1.05, 0.12), "#f2701b", 45))
    return s


def sprite(kind, body, line_start, line_end, top):
    wood = "#edcc99"
    if kind == "pen":
        return [poly(quad(0.16, 0.92, 0.075), body, 41),
                poly([(0, 0), along(0.16, -1, 0.8, 0.075), along(0.16, 1, 0.8, 0.075)], "#c8ccd8", 42),
                poly([(0, 0), along(0.05, -1, 0.8, 0.03), along(0.05, 1, 0.8, 0.03)], line_start, 43),
                poly(quad(0.62, 0.92, 0.09), shade(body, 0.75), 44),
                poly(quad(0.66, 0.86, 0.02, 0.02), "#e8ecf8", 45, 0.012)]
    if kind == "highlighter":
        return [poly(quad(0.2, 0.95, 0.13), "#f4f4f4", 41),
                poly(quad(0.2, 0.5, 0.135), body, 42),
                poly([along(0.0, -0.3, 0.8, 0.12), along(0.2, -1, 0.8, 0.12), along(0.2, 1, 0.8, 0.12), along(0.06, 1, 0.8, 0.12)], line_start, 43),
                poly(quad(0.88, 0.95, 0.135), body, 44)]
    if kind == "crayon":
        return [poly(quad(0.14, 0.95, 0.1), body, 41),
                poly(quad(0.3, 0.8, 0.105), "#f4efe2", 42),
                poly(quad(0.42, 0.68, 0.106), shade(body, 0.8), 43),
                poly([along(0.02, -0.6, 0.8, 0.1), along(0.14, -1, 0.8, 0.1), along(0.14, 1, 0.8, 0.1), along(0.02, 0.6, 0.8, 0.1)], body, 44)]
    if kind == "brush":
        return [poly(quad(0.3, 1.0, 0.045, 0.06), body, 41),
                poly(quad(0.22, 0.32, 0.07), "#c8ccd8", 42),
                poly([(0, 0), along(0.1, -1, 0.8, 0.08), along(0.22, -0.9, 0.8, 0.08), along(0.22, 0.9, 0.8, 0.08), along(0.1, 1, 0.8, 0.08)], "#3a3024", 43),
                poly([(0, 0), along(0.06, -1, 0.8, 0.05), along(0.06, 1, 0.8, 0.05)], line_start, 44)]
    shapes = [poly(quad(0.25, 1.0, 0.1), body, 41),
              poly(quad(0.25, 1.0, 0.035), shade(body, 0.82), 42, 0.0),
              poly([(0, 0), along(0.25, -1), along(0.25, 1)], wood, 43),
              poly([(0, 0), along(0.09, -1, 0.8, 0.036), along(0.09, 1, 0.8, 0.036)], line_start, 44)]
    if kind == "pencil":
        shapes.append(poly(quad(0.9, 1.0, 0.1), "#c8ccd8", 45))
        shapes.append(poly(quad(1.0, 1.08, 0.1), "#f08aa0", 46))
    if top:
        shapes += topper(top, body, line_start, line_end)
    return shapes


def stroke(width, start, end):
    return {"type": "LineRenderer", "startWidth": width, "endWidth": width, "startColor": start, "endColor": end,
            "roundJoins": True, "roundCaps": True}


def line_template(name, style, start, end):
    """The line of a pencil: a kinematic body with an outline collider at the stroke width and
    the strokes that draw it, widest first."""
    strokes = {
        "ink": [stroke(0.05, shade(start, 0.7), shade(end, 0.7)), stroke(0.04, start, end)],
        "marker": [stroke(0.075, alpha(start, 0.55), alpha(end, 0.55)), stroke(0.05, alpha(start, 0.45), alpha(end, 0.45))],
        "wax": [stroke(0.058, shade(start, 0.72), shade(end, 0.72)), stroke(0.046, start, end),
                stroke(0.016, shade(start, 1.35), shade(end, 1.35))],
        "glow": [stroke(0.085, alpha(start, 0.3), alpha(end, 0.3)), stroke(0.05, start, end),
                 stroke(0.018, shade(start, 1.6), shade(end, 1.6))],
        "sparkle": [stroke(0.055, shade(start, 0.6), shade(end, 0.6)), stroke(0.04, start, end),
                    stroke(0.012, "#ffffffdd", "#ffffffdd")],
    }[style]
    root = {"name": name + "Line", "tag": "Drawn", "components": [
        {"type": "Rigidbody2D", "bodyType": 1, "useAutoMass": False, "mass": 1},
        {"type": "PolygonCollider2D"},
        {"type": "DrawnLine"},
        strokes[0]]}
    if len(strokes) > 1:
        root["children"] = [{"name": "Stroke%d" % i, "components": [s]} for i, s in enumerate(strokes[1:], 1)]
    return {"object": root}


def main():
    os.makedirs(os.path.join(ROOT, "pencils", "lines"), exist_ok=True)
    entries = []
    for pid, rarity, initial, free, coins, ads, kind, body, ls, le, style, top in PENCILS:
        fname = file_name(pid)
        comps = [{"type": "Pencil", "gradientStart": ls, "gradientEnd": le, "animationAngleMin": -6,
                  "animationAngleMax": 6, "animationLength": 1.6,
                  "darkPreviewBg": style == "glow" or body in ("#303030", "#202028", "#303040")}]
        if style != "graphite":
            rel = "pencils/lines/%s.json" % fname
            with open(os.path.join(ROOT, rel), "w") as f:
                json.dump(line_template(pid, style, ls, le), f, indent=2)
                f.write("\n")
            comps[0]["linePrefab"] = rel
        comps += sprite(kind, body, ls, le, top)
        with open(os.path.join(ROOT, "pencils", fname + ".json"), "w") as f:
            json.dump({"object": {"name": pid, "components": comps}}, f, indent=2)
            f.write("\n")
        entries.append('    { "nameId": "%s", "rarity": "%s", "initiallyUnlocked": %s, "free": %s, "coinCost": %d, '
                       '"adCost": %d, "template": "pencils/%s.json" }'
                       % (pid, rarity, str(initial).lower(), str(free).lower(), coins, ads, fname))
    with open(os.path.join(ROOT, "content", "pencils.json"), "w") as f:
        f.write('{\n  "pencils": [\n' + ",\n".join(entries) + "\n  ]\n}\n")
    print("%d pencils" % len(PENCILS))


if __name__ == "__main__":
    main()
