#!/usr/bin/env python3
"""Writes the daily challenge levels (assets/levels/challenges/c*.json) and their list
(assets/content/challenges.json) from the short descriptions below.

Each challenge is ground with one problem in it: a pit to bridge (a hazard bar or spikes at
the bottom, sometimes a no-draw box over it so the bridge must stay low, sometimes a lower far
side), or a boulder on a hill behind the character to wall off, or both. The hint is the line
a player would draw; the 3-star lead leaves room for a less tidy one.

Run from the repository root: python3 tools/content/make_challenges.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
TOP = -2.0  # the ground's top, in level units
DEPTH = 5.2

ENV = {"Metro": 0, "Outdoor": 1, "Construction": 2, "Medieval": 3, "Space": 4, "Winter": 5, "FourthJuly": 6}
GROUND = {"Metro": "#b3b8bf", "Outdoor": "#a9b88a", "Construction": "#c9b48a", "Medieval": "#b7a992",
          "Space": "#8f8fb0", "Winter": "#dfe8ef", "FourthJuly": "#c7b3b0"}
# A prop standing on the ground by the goal, and one in the sky.
PROPS = {"Metro": ["level_prop_pillar", None], "Outdoor": ["level_prop_tree", "level_prop_rock"],
         "Construction": ["level_prop_crate_stack", None],
         "Medieval": ["level_prop_stone", "level_prop_banner"], "Space": ["level_prop_rock", "level_prop_planet"],
         "Winter": ["level_prop_tree", "level_prop_snow"], "FourthJuly": ["level_prop_stone", "level_prop_firework"]}


def box(template, name, x0, x1, top, bottom, color=None, extra=None):
    w, h = round(x1 - x0, 3), round(top - bottom, 3)
    sprite = {"type": "SketchSprite", "size": [w, h]}
    if color:
        sprite["color"] = color
    comps = [{"type": "BoxCollider2D", "size": [w, h]}, sprite]
    if extra:
        comps.append(extra)
    return {"template": "templates/%s.json" % template, "name": name,
            "position": [round((x0 + x1) / 2, 3), round((top + bottom) / 2, 3)], "components": comps}


def hint(points):
    return {"name": "--Hints--", "active": False, "children": [{"name": "Hint 0", "components": [{
        "type": "LineRenderer", "points": [[round(x, 3), round(y, 3)] for x, y in points],
        "startWidth": 0.06, "endWidth": 0.06, "startColor": [0, 0, 0, 0.65], "endColor": [0, 0, 0, 0.65],
        "sortingOrder": 40}]}]}


def length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def gap_level(c, kids):
    """Ground with a pit from gapL to gapR; the far side may be lower (drop)."""
    env, gl, gr = c["env"], c["gap"][0], c["gap"][1]
    drop = c.get("drop", 0.0)
    color = GROUND[env]
    kids.append(box("level_block", "GroundL", -3.8, gl - 0.5, TOP, TOP - DEPTH, color))
    kids.append(box("level_anchor", "EdgeL", gl - 0.5, gl, TOP, TOP - DEPTH))
    kids.append(box("level_anchor", "EdgeR", gr, gr + 0.5, TOP - drop, TOP - DEPTH))
    kids.append(box("level_block", "GroundR", gr + 0.5, 3.8, TOP - drop, TOP - DEPTH, color))
    kids.append(box("level_block", "PitFloor", gl, gr, -4.6, -7.2, "#8d8a86"))
    if c.get("pit", "bar") == "bar":
        kids.append(box("level_hazard_bar", "Hazard", gl, gr, -4.35, -4.6))
    else:
        n = max(1, int(round((gr - gl) / 1.0)))
        for i in range(n):
            x = gl + (gr - gl) * (i + 0.5) / n
            kids.append({"template": "templates/level_spikes.json", "name": "Spike%d" % i,
                         "position": [round(x, 3), -4.45]})
    if "noDraw" in c:
        x0, x1, y0, y1 = c["noDraw"]
        kids.append(box("level_undrawable", "NoDraw", x0, x1, y1, y0, None,
                        {"type": "SpriteRenderer", "size": [round(x1 - x0, 3), round(y1 - y0, 3)]}))
    # From just off the near edge's face to the far side's top, the end pressed into it.
    return [(gl + 0.04, TOP - 0.045), (gr + 0.15, TOP - drop + 0.035), (gr + 0.45, TOP - drop - 0.04)]


def boulder_level(c, kids):
    """A hill behind the character with a boulder on it; a wall on the anchor patch stops it."""
    env, patch = c["env"], c["patch"]
    hill_h = c.get("hill", 2.6)
    color = GROUND[env]
    kids.append(box("level_block", "GroundL", -3.8, patch - 0.4, TOP, TOP - DEPTH, color))
    kids.append(box("level_anchor", "Patch", patch - 0.4, patch + 0.4, TOP, TOP - DEPTH))
    kids.append(box("level_block", "GroundR", patch + 0.4, 3.8, TOP, TOP - DEPTH, color))
    foot = patch - 0.45  # the hill ends by the patch: the boulder comes off it at full speed
    pts = [[-3.8, TOP], [foot, TOP], [-3.8, TOP + hill_h]]
    kids.append({"name": "Hill", "components": [
        {"type": "PolygonCollider2D", "points": pts},
        {"type": "SketchSprite", "shape": 2, "points": pts, "color": "#9c8466", "sortingOrder": 1,
         "outlineWidth": 0.05}]})
    # Part-way down the slope, a little above it: it rolls as soon as the level starts, fast
    # enough to catch the character before the goal.
    for i in range(c.get("boulders", 1)):
        x = -3.09 + 0.45 * i
        surface = TOP + hill_h * (foot - x) / (foot + 3.8)
        kids.append({"template": "templates/level_boulder.json", "name": "Boulder%d" % i,
                     "position": [round(x, 3), round(surface + 0.64, 3)], "tag": "Kill"})
    if "noDraw" in c:
        x0, x1, y0, y1 = c["noDraw"]
        kids.append(box("level_undrawable", "NoDraw", x0, x1, y1, y0, None,
                        {"type": "SpriteRenderer", "size": [round(x1 - x0, 3), round(y1 - y0, 3)]}))
    wall = c.get("wall", 1.45)
    x = patch + 0.1
    return [(x, TOP + wall), (x, TOP + 0.03), (x - 0.45, TOP - 0.04)]


def shelter_level(c, kids):
    """Standing still under falling crates: a roof hung from the beam keeps them off until the
    time is up."""
    env, px, side = c["env"], c["spawn"], c.get("side", 1)
    kids.append(box("level_block", "Ground", -3.8, 3.8, TOP, TOP - DEPTH, GROUND[env]))
    by = c.get("beam", -0.35)
    near = px + side * 0.7
    kids.append(box("level_anchor", "Beam", near, near + side * 1.4, by + 0.15, by - 0.15) if side > 0 else
                box("level_anchor", "Beam", near - 1.4, near, by + 0.15, by - 0.15))
    for k in range(c.get("crates", 3)):
        kids.append({"template": "templates/level_crate.json", "name": "Crate%d" % k,
                     "position": [round(px + (0.2 if k % 2 else -0.2) * side, 3), round(1.2 + 1.4 * k, 3)]})
    if "noDraw" in c:
        x0, x1, y0, y1 = c["noDraw"]
        kids.append(box("level_undrawable", "NoDraw", x0, x1, y1, y0, None,
                        {"type": "SpriteRenderer", "size": [round(x1 - x0, 3), round(y1 - y0, 3)]}))
    start = near + side * 0.3
    return [(start, by + 0.11), (near - side * 0.2, by + 0.11), (px - side * 1.2, by + 0.27)]


CHALLENGES = [
    {"kind": "gap", "env": "Metro", "gap": [-0.8, 0.6], "pct": 71},
    {"kind": "boulder", "env": "Outdoor", "patch": -1.0, "pct": 64},
    {"kind": "gap", "env": "Construction", "gap": [-1.0, 0.9], "drop": 0.3, "pit": "spikes", "pct": 58},
    {"kind": "gap", "env": "Medieval", "gap": [-0.3, 1.2], "noDraw": [-0.3, 1.2, -1.6, -0.6], "pct": 52},
    {"kind": "boulder", "env": "Space", "patch": -0.8, "hill": 2.9, "pct": 47},
    {"kind": "shelter", "env": "Winter", "spawn": -0.6, "side": 1, "pct": 61},
    {"kind": "gap", "env": "FourthJuly", "gap": [-0.6, 1.1], "drop": 0.15, "pct": 55},
    {"kind": "boulder", "env": "Metro", "patch": -1.1, "boulders": 2, "wall": 1.7, "pct": 39},
    {"kind": "gap", "env": "Outdoor", "gap": [-1.2, 0.8], "noDraw": [-0.9, 0.5, -1.3, -0.3], "pct": 44},
    {"kind": "gap", "env": "Space", "gap": [-0.4, 1.3], "drop": -0.25, "pit": "spikes", "pct": 49},
    {"kind": "boulder", "env": "Winter", "patch": -0.7, "hill": 3.2,
     "noDraw": [-2.2, -1.2, -0.4, 0.6], "pct": 42},
    {"kind": "shelter", "env": "Construction", "spawn": 0.8, "side": -1, "beam": 0.1, "crates": 4, "pct": 57},
    {"kind": "gap", "env": "Medieval", "gap": [-0.9, 1.0], "drop": 0.2, "pit": "spikes",
     "noDraw": [-0.9, 1.0, -1.5, -0.5], "pct": 36},
    {"kind": "boulder", "env": "FourthJuly", "patch": -0.9, "hill": 3.0, "boulders": 2,
     "wall": 1.8, "pct": 33},
    {"kind": "shelter", "env": "Medieval", "spawn": 0.2, "side": 1, "beam": -0.6,
     "noDraw": [-0.6, 1.0, -1.6, -1.0], "pct": 46},
    {"kind": "shelter", "env": "Space", "spawn": -1.0, "side": -1, "beam": 0.3, "crates": 2, "pct": 68},
]


def build(i, c):
    env = c["env"]
    kids = [{"template": "templates/level_paper.json", "name": "Paper", "position": [0, -0.8]}]
    props = PROPS[env]
    kids.append({"template": "templates/%s.json" % props[0], "name": "Prop0", "position": [2.3, -1.35]})
    if props[1]:
        kids.append({"template": "templates/%s.json" % props[1], "name": "Prop1",
                     "position": [-2.2 + 0.5 * (i % 4), 3.2]})
    line = {"gap": gap_level, "boulder": boulder_level, "shelter": shelter_level}[c["kind"]](c, kids)
    if c["kind"] != "shelter":
        goal_y = -1.5 - c.get("drop", 0.0)
        kids.append({"template": "templates/level_goal.json", "name": "Goal", "position": [3.1, goal_y]})
    kids.append(hint(line))
    spawn = c.get("spawn", -3.0)
    if c["kind"] == "boulder":
        # Just clear of the wall: close enough to the hill for the boulder to catch up.
        spawn = round(c["patch"] + 0.5, 2)
    segment = {"type": "LevelSegment", "environment": ENV[env], "playerSpawnPos": [spawn, -1.65, 0],
               "leadFor3Stars": round(length(line) * 1.35 + 0.3, 1), "pctPlayersBeaten": c["pct"]}
    if c["kind"] == "shelter":
        # The character stays put; the level is won by lasting.
        segment.update({"staticLevel": True, "noDeathCountdown": True, "completionTime": 5.0})
    return {"object": {"name": "c%02d" % i, "position": [0, 0.8], "components": [segment], "children": kids}}


def main():
    out = os.path.join(ROOT, "levels", "challenges")
    os.makedirs(out, exist_ok=True)
    paths = []
    for i, c in enumerate(CHALLENGES):
        path = "levels/challenges/c%02d.json" % i
        with open(os.path.join(ROOT, path), "w") as f:
            json.dump(build(i, c), f, indent=2)
            f.write("\n")
        paths.append(path)
    with open(os.path.join(ROOT, "content", "challenges.json"), "w") as f:
        json.dump({"levels": paths}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
