"""Small building blocks for level files: each returns the child object a level lists, in the
same shape the hand-made levels use (a template and the components it overrides). The season
scripts compose them; nothing here knows about any one level."""
import json
import math
import os

# LARKMOOR_ASSETS_OUT writes a trial copy elsewhere (play it with the game's --assets).
ASSETS = os.environ.get("LARKMOOR_ASSETS_OUT",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))

ENV = {"Metro": 0, "Outdoor": 1, "Construction": 2, "Medieval": 3, "Space": 4, "Winter": 5, "FourthJuly": 6}
GROUND = {0: "#b3b8bf", 1: "#9fb58a", 2: "#c9b28e", 3: "#b3a594", 4: "#a9a3bf", 5: "#e6eef4", 6: "#c9b6a6"}
PROPS = {0: "level_prop_track", 1: "level_prop_tree", 2: "level_prop_girder", 3: "level_prop_banner",
         4: "level_prop_planet", 5: "level_prop_snow", 6: "level_prop_bunting"}


def _r(v):
    return round(v, 4)


def _sized(template, name, x, y, w, h, color=None, extra=None, undrawable=False, **kw):
    sprite = {"type": "SketchSprite", "size": [_r(w), _r(h)]}
    if color:
        sprite["color"] = color
    comps = [{"type": "BoxCollider2D", "size": [_r(w), _r(h)]}, sprite]
    if undrawable:
        comps.append({"type": "SpriteRenderer", "size": [_r(w), _r(h)]})
    for e in extra or []:
        same = [c for c in comps if c["type"] == e["type"]]
        if same:
            same[0].update(e)
        else:
            comps.append(e)
    o = {"template": "templates/%s.json" % template, "name": name, "position": [_r(x), _r(y)],
         "components": comps}
    o.update(kw)
    return o


def block(name, x, y, w, h, color="#b9b2a6", **kw):
    """Solid scenery lines do not stick to."""
    return _sized("level_block", name, x, y, w, h, color, **kw)


def ground(env, x=0.0, w=8.4, top=-1.2, name="Ground", depth=5.0):
    return block(name, x, top - depth / 2, w, depth, GROUND[env])


def anchor(name, x, y, w, h, **kw):
    """Where a line sticks."""
    return _sized("level_anchor", name, x, y, w, h, **kw)


def nodraw(name, x, y, w, h):
    return _sized("level_undrawable", name, x, y, w, h, undrawable=True)


def cord(name, x, y_bottom, y_top=9.0, color="#8a8078"):
    """A thin hanging cord, so a floating ledge reads as hung from above."""
    h = y_top - y_bottom
    return {"name": name, "position": [_r(x), _r(y_bottom + h / 2)],
            "components": [{"type": "SketchSprite", "size": [0.04, _r(h)], "color": color,
                            "outlineWidth": 0.0, "sortingOrder": -1}]}


def hazard_bar(name, x, y, w, h=0.25):
    return _sized("level_hazard_bar", name, x, y, w, h)


def place(template, name, x, y, comps=None, **kw):
    o = {"template": "templates/%s.json" % template, "name": name, "position": [_r(x), _r(y)]}
    if comps:
        o["components"] = comps
    o.update(kw)
    return o


def bounds():
    return [
        {"name": "BoundL", "components": [{"type": "BoxCollider2D", "size": [1, 20]}], "position": [-4.6, 3]},
        {"name": "BoundR", "components": [{"type": "BoxCollider2D", "size": [1, 20]}], "position": [4.6, 3]},
        {"name": "BoundTop", "components": [{"type": "BoxCollider2D", "size": [10.2, 1]}], "position": [0, 9.6]},
    ]


def length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def hint(points):
    ink = [0, 0, 0, 0.65]
    return {"name": "--Hints--", "active": False, "children": [{"name": "Hint 0", "components": [
        {"type": "LineRenderer", "points": [[_r(x), _r(y)] for x, y in points], "startWidth": 0.06,
         "endWidth": 0.06, "startColor": ink, "endColor": ink, "sortingOrder": 40}]}]}


def level(name, env, lead3, children, hint_points, spawn=(-3.0, -0.85), segment=None):
    seg = {"type": "LevelSegment", "environment": env, "playerSpawnPos": [spawn[0], spawn[1], 0],
           "leadFor3Stars": lead3}
    seg.update(segment or {})
    kids = [{"template": "templates/level_paper.json", "name": "Paper", "position": [0, 0]}] + bounds()
    kids += children + [hint(hint_points)]
    hl = length(hint_points)
    # The part of a stroke inside an anchor is not charged, so this only catches gross slips;
    # the margin a player gets is measured by playing the hint.
    assert hl < lead3 * 1.1, "%s: hint %.2f is longer than its three-star lead %.2f" % (name, hl, lead3)
    return {"object": {"name": name, "position": [0, 0], "components": [seg], "children": kids}}


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")
