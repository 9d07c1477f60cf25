#!/usr/bin/env python3
"""Writes the daily challenge levels (assets/levels/challenges/c*.json) and their list
(assets/content/challenges.json).

Each challenge is one idea built from the game's objects, in every environment: a rocket to
wall off, a chute that drops a line onto a gate's button, a mace on a trip wire, a crusher to
prop, rockets raining on the path, claws, wind blowing a boulder off a shelf, floors
that give way, and pits and falling crates. The hint is the line a player would draw; the 3-star
lead leaves room for a less tidy one. Places where a stray line would solve the level too easily
are no-draw.

Run from the repository root: python3 tools/content/make_challenges.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelkit import (ENV, GROUND, anchor, block, cord, ground, hazard_bar, length, level, nodraw,  # noqa: E402
                      place, write)

TOP = -1.2  # the ground's top
GOAL = (3.0, -0.85)


def lead_for(points, slack=1.35):
    return round(length(points) * slack + 0.3, 1)


def split_ground(env, cuts):
    """Ground from -4.2 to 4.2 with anchor patches [(x0, x1), ...] let into it."""
    kids, x = [], -4.2
    for i, (x0, x1) in enumerate(cuts):
        kids.append(ground(env, x=(x + x0) / 2, w=x0 - x, name="Ground%d" % i, top=TOP))
        kids.append(anchor("Patch%d" % i, (x0 + x1) / 2, TOP - 2.5, x1 - x0, 5.0))
        x = x1
    kids.append(ground(env, x=(x + 4.2) / 2, w=4.2 - x, name="Ground%d" % len(cuts), top=TOP))
    return kids


def pit(env, gl, gr, floor="spikes", drop=0.0, anchored="LR"):
    """Ground with a pit from gl to gr; the far side may be lower. A bridge sticks to the
    anchored edges ("L", "R") it is begun in."""
    g = GROUND[env]
    kids = [ground(env, x=(-4.2 + gl - 0.5) / 2, w=gl - 0.5 + 4.2, name="GroundL", top=TOP),
            ground(env, x=(gr + 0.5 + 4.2) / 2, w=4.2 - gr - 0.5, name="GroundR", top=TOP - drop)]
    for side, x, top in (("L", gl - 0.25, TOP), ("R", gr + 0.25, TOP - drop)):
        if side in anchored:
            kids.append(anchor("Edge" + side, x, top - 2.5, 0.5, 5.0))
        else:
            kids.append(block("Edge" + side, x, top - 2.5, 0.5, 5.0, g))
    kids.append(block("PitFloor", (gl + gr) / 2, -4.9, gr - gl, 2.2, "#8d8a86"))
    if floor == "bar":
        kids.append(hazard_bar("Hazard", (gl + gr) / 2, -3.675, gr - gl))
    else:
        n = max(1, int(round(gr - gl)))
        for i in range(n):
            kids.append(place("level_spikes", "Spike%d" % i, gl + (gr - gl) * (i + 0.5) / n, -3.65,
                              scale=[round((gr - gl) / n, 3), 1]))
    return kids


def bridge_hint(gl, gr, drop=0.0):
    # From just off the near edge's face to the far side's top, the end pressed into it.
    return [(gl + 0.04, TOP - 0.045), (gr + 0.15, TOP - drop + 0.035), (gr + 0.45, TOP - drop - 0.04)]


def mace(name, x, y, radius, joint):
    """A dark ball with red studs on a rope: it kills on touch."""
    studs = [{"name": "Stud%d" % k, "position": [round(radius * math.cos(k * math.pi / 3), 3),
                                                 round(radius * math.sin(k * math.pi / 3), 3)],
              "components": [{"type": "SketchSprite", "shape": 1, "size": [0.16, 0.16], "color": "#e8462a",
                              "outlineColor": "#8e1f10", "sortingOrder": 6}]} for k in range(6)]
    return {"name": name, "id": name.lower(), "tag": "Kill", "position": [round(x, 3), round(y, 3)],
            "components": [{"type": "Rigidbody2D", "mass": 3, "angularDrag": 0.5},
                           {"type": "CircleCollider2D", "radius": radius}, joint,
                           {"type": "SketchSprite", "shape": 1, "color": "#4a4d52",
                            "size": [radius * 2, radius * 2], "sortingOrder": 5, "dropShadow": True}],
            "children": studs}


def trip_wire(name, x, on_trigger, on_reset):
    return {"name": name, "position": [x, -0.5], "components": [
        {"type": "BoxCollider2D", "size": [0.2, 1.4], "isTrigger": True},
        {"type": "TriggerArea", "onTrigger": on_trigger, "onReset": on_reset}],
        "children": [{"name": "Wire", "position": [0, -0.45], "components": [
            {"type": "SketchSprite", "color": "#8e1f10", "size": [0.04, 0.5], "outlineWidth": 0.0,
             "sortingOrder": 2}]}]}


def cannon(name, x, y, rotation, delay, interval, force=4.5):
    return [place("hazard_cannon_stand", name + "Stand", x, y, rotation=rotation if rotation == 180 else 0),
            place("hazard_cannon", name, x, y, rotation=rotation, comps=[
                {"type": "Cannon", "initialFireDelay": delay, "loopInterval": interval,
                 "projectileForce": force}])]


def falling_crates(env, px, side, beam=0.45, crates=3, no_draw=None):
    """Standing still under falling crates: a roof hung from the beam keeps them off until the
    time is up."""
    kids = [ground(env, top=TOP)]
    near = px + side * 0.7
    kids.append(anchor("Beam", near + side * 0.7, beam, 1.4, 0.3))
    kids.append(cord("BeamCord", near + side * 1.2, beam + 0.15))
    for k in range(crates):
        kids.append(place("level_crate", "Crate%d" % k, px + (0.2 if k % 2 else -0.2) * side, 2.0 + 1.4 * k))
    if no_draw:
        kids.append(nodraw("NoDraw", *no_draw))
    start = near + side * 0.3
    hint = [(start, beam + 0.11), (near - side * 0.2, beam + 0.11), (px - side * 1.2, beam + 0.27)]
    return kids, hint


# --- the levels ----------------------------------------------------------------------------------

def rocket_from_behind(env):
    """A cannon behind the character fires along the path: a wall standing in the patch stops
    the rockets."""
    kids = split_ground(env, [(-2.9, -2.5)])
    kids += cannon("Cannon", -3.45, -0.96, -90, 1.0, 1.2)
    kids += [nodraw("NoDrawCannon", -3.45, -0.55, 0.9, 1.3),
             nodraw("NoDrawPath", -1.6, -0.2, 1.6, 2.0),
             place("level_prop_firework", "Firework", 1.6, 3.6),
             place("level_goal", "Goal", *GOAL)]
    hint = [(-2.7, 0.45), (-2.7, -1.15), (-2.8, -1.25)]
    return kids, hint, (-2.1, -0.85), {}


def chute_to_the_button(env):
    """A gate with a live face bars the way; its button lies on a shelf that only the chute
    under the hood reaches."""
    g = GROUND[env]
    kids = [ground(env, top=TOP),
            block("Chute", -0.6, 2.45, 2.28, 0.22, g, rotation=-28.8),
            cord("ChuteCord", -1.4, 2.9),
            block("Shelf", 0.9, 0.85, 1.2, 0.3, g),
            cord("ShelfCordL", 0.4, 1.0, 1.1),
            block("Stop", 1.45, 1.2, 0.15, 0.4, g),
            place("device_button", "Button", 0.9, 1.09, comps=[{"type": "PhysicsButton", "buttonMovement": "gate"}]),
            # A hood over chute and shelf: lines dropped from anywhere above land on it.
            block("Hood", -0.3, 3.7, 3.8, 0.2, g),
            cord("HoodCordL", -1.9, 3.8), cord("HoodCordR", 1.3, 3.8),
            nodraw("NoDraw", 0.9, 2.3, 1.3, 2.4),
            place("prop_dotted_track", "GateTrack", 2.1, -0.4,
                  comps=[{"type": "DottedTrack", "points": [[0, 0], [0, 1.7]]}]),
            place("device_gate", "Gate", 2.1, -0.4, id="gate", children=[
                place("level_hazard_bar", "LiveFace", -0.2, 0, comps=[
                    {"type": "SketchSprite", "color": "#f28c28", "sortingOrder": 5, "size": [0.08, 1.5]},
                    {"type": "BoxCollider2D", "size": [0.08, 1.5]}])]),
            place("level_prop_girder", "Girder", -2.4, 3.6),
            place("level_goal", "Goal", 3.1, -0.85)]
    hint = [(-1.4, 3.1), (-0.9, 2.83)]
    return kids, hint, (-3.0, -0.85), {}


def trip_wire_mace(env):
    """A trip wire lets a mace swing down across the path; a stop hung from the post holds it."""
    pivot, dist, angle = (-0.2, 3.4), 4.2, math.radians(50)
    bx, by = pivot[0] + dist * math.sin(angle), pivot[1] - dist * math.cos(angle)
    kids = [ground(env, top=TOP),
            block("Beam", pivot[0], pivot[1] + 0.2, 1.2, 0.3, GROUND[env]),
            cord("BeamCord", pivot[0], pivot[1] + 0.35),
            {"name": "Pivot", "position": list(pivot), "components": [
                {"type": "Rope", "startJoint": "mace", "ropeWidth": 0.06, "ropeMaterial": "#6b4f3a"}]},
            mace("Mace", bx, by, 0.34, {"type": "DistanceJoint2D", "autoConfigureConnectedAnchor": False,
                                        "connectedAnchor": list(pivot), "autoConfigureDistance": False,
                                        "distance": dist, "maxDistanceOnly": True}),
            block("Peg", bx, by - 0.39, 0.5, 0.1, "#8a5a3b", id="peg"),
            cord("PegCord", bx + 0.3, by - 0.34),
            trip_wire("TripWire", -1.8, [{"target": "peg", "op": "SetActive", "arg": False}],
                      [{"target": "peg", "op": "SetActive", "arg": True}]),
            anchor("Post", 2.5, 1.5, 0.4, 0.4),
            cord("PostCord", 2.5, 1.7),
            nodraw("NoDrawSwing", 0.6, 0.3, 2.4, 1.4),
            place("level_prop_banner", "Banner", -2.5, 2.6),
            place("level_goal", "Goal", 3.1, -0.85)]
    hint = [(2.5, 1.35), (2.5, 0.1)]
    return kids, hint, (-3.0, -0.85), {}


def rockets_from_above(env):
    """A cannon high on the right rains rockets on the middle of the path: a roof from the hook
    takes them."""
    kids = [ground(env, top=TOP),
            block("Tower", 3.6, 2.6, 0.8, 1.2, GROUND[env]),
            cord("TowerCord", 3.6, 3.2)]
    kids += cannon("Cannon", 2.6, 4.4, 154, 0.6, 0.9)
    kids += [nodraw("NoDrawCannon", 2.6, 4.4, 1.0, 1.0),
             anchor("Hook", -1.5, 1.5, 0.4, 0.3),
             cord("HookCord", -1.5, 1.65),
             place("level_prop_bunting", "Bunting", -2.3, 3.8),
             place("level_goal", "Goal", *GOAL)]
    hint = [(-1.5, 1.5), (0.0, 1.2), (1.2, 0.95)]
    return kids, hint, (-3.0, -0.85), {}


def claw_over_the_path(env, claw_x=0.4, bracket=(1.75, 0.8), far=(-0.3, 0.2), prop="level_prop_track"):
    """A claw drops on whatever passes under it: a lean-to from the bracket hides the path."""
    side = 1 if bracket[0] > claw_x else -1
    kids = [ground(env, top=TOP),
            place(prop, "Prop", claw_x, 4.6),
            place("hazard_claw", "Claw", claw_x, 2.8, comps=[{"type": "Grabber", "downMovementTime": 0.3}]),
            block("SignalPost", bracket[0] + side * 0.25, bracket[1] + 1.1, 0.2, 2.2, GROUND[env]),
            anchor("Bracket", bracket[0], bracket[1], 0.5, 0.25),
            nodraw("NoDrawUnder", claw_x, -0.6, 1.2, 1.2),
            place("level_goal", "Goal", *GOAL)]
    hint = [bracket, far]
    return kids, hint, (-3.0, -0.85), {}


def wind_on_the_shelf(env):
    """Wind blows a boulder along a shelf and off its end, where a baffle drops it onto the
    path: a stop hung from the hook down to the shelf holds it."""
    g = GROUND[env]
    kids = [ground(env, top=TOP),
            block("Shelf", 2.3, 1.3, 2.0, 0.3, g),
            cord("ShelfCordL", 1.4, 1.45), cord("ShelfCordR", 3.2, 1.45),
            block("Baffle", 0.2, 1.5, 0.2, 1.6, g),
            cord("BaffleCord", 0.2, 2.3),
            anchor("Hook", 1.2, 3.0, 0.3, 0.3),
            cord("HookCord", 1.2, 3.15),
            place("level_boulder", "Boulder", 3.0, 1.86, tag="Kill"),
            place("hazard_wind", "Gust", 2.3, 1.95, rotation=180, comps=[
                {"type": "BoxCollider2D", "size": [2.2, 1.0], "isTrigger": True},
                {"type": "WindArea", "windForce": 600}, {"type": "WindStreaks", "size": [2.2, 1.0]}]),
            nodraw("NoDrawShelf", 2.1, 2.05, 1.0, 1.1),
            place("level_prop_tree", "Tree", -2.2, -1.2),
            place("level_goal", "Goal", *GOAL)]
    hint = [(1.2, 2.95), (1.2, 1.7)]
    return kids, hint, (-3.0, -0.85), {}


def floor_that_gives(env, template, width, gl, gr, anchored):
    """Tiles over a pit give way under the character: a line across keeps it up."""
    kids = pit(env, gl, gr, anchored=anchored)
    n = int(round((gr - gl) / width))
    for i in range(n):
        kids.append(place(template, "Tile%d" % i, gl + width * (i + 0.5), TOP - 0.11))
    kids.append(place("level_goal", "Goal", *GOAL))
    return kids


def fragile_floor(env):
    gl, gr = -0.8, 1.2
    kids = floor_that_gives(env, "device_fragile_floor", 1.0, gl, gr, "LR")
    kids += [place("level_prop_planet", "Planet", 2.2, 4.0), nodraw("NoDrawPit", 0.2, -2.3, 2.0, 1.8)]
    # Over the tiles from edge to edge: they may break under it, the line holds.
    return kids, [(gl - 0.3, TOP - 0.04), (gl + 0.02, TOP + 0.03), (gr - 0.02, TOP + 0.03), (gr + 0.3, TOP - 0.04)], \
        (-3.0, -0.85), {}


def thin_ice_far_anchor(env):
    """Only the far edge holds a line: the bridge over the ice is drawn from there back."""
    gl, gr = -0.8, 0.8
    kids = floor_that_gives(env, "device_thin_ice", 0.8, gl, gr, "R")
    kids += [place("level_prop_snow", "Snow", -2.6, -1.2), nodraw("NoDrawPit", 0.0, -2.3, 1.6, 1.8)]
    hint = [(gr + 0.3, TOP - 0.04), (gr - 0.02, TOP + 0.03), (gl - 0.02, TOP + 0.03), (gl - 0.4, TOP + 0.03)]
    return kids, hint, (-3.0, -0.85), {}


def crusher_on_a_trip(env):
    """Stepping past the wire drops the crusher: a shelf from the bracket under it catches it."""
    kids = [ground(env, top=TOP),
            place("prop_dotted_track", "CrusherTrack", 0.6, -0.2,
                  comps=[{"type": "DottedTrack", "points": [[0, 0], [0, 2.0]]}]),
            place("hazard_crusher", "Crusher", 0.6, 1.8, id="crusher"),
            trip_wire("TripWire", -0.3, [{"target": "crusher", "op": "Move"}], []),
            anchor("Bracket", 1.8, 0.6, 0.4, 0.3),
            cord("BracketCord", 1.8, 0.75),
            nodraw("NoDrawLeft", -0.9, 0.3, 1.2, 1.6),
            place("level_prop_crate_stack", "Crates", -2.4, -0.8),
            place("level_goal", "Goal", 3.1, -0.85)]
    hint = [(1.85, 0.65), (0.0, 0.65)]
    return kids, hint, (-3.0, -0.85), {}


def bridge(env, gl, gr, floor="spikes", drop=0.0, no_draw=None, prop=None):
    kids = pit(env, gl, gr, floor=floor, drop=drop)
    if no_draw:
        kids.append(nodraw("NoDraw", *no_draw))
    if prop:
        kids.append(place(prop[0], "Prop", prop[1], prop[2]))
    kids.append(place("level_goal", "Goal", GOAL[0], GOAL[1] - drop))
    return kids, bridge_hint(gl, gr, drop), (-3.0, -0.85), {}


def shelter(env, px, side, beam=0.45, crates=3, no_draw=None):
    kids, hint = falling_crates(env, px, side, beam, crates, no_draw)
    return kids, hint, (px, -0.85), {"staticLevel": True, "noDeathCountdown": True, "completionTime": 5.0}


CHALLENGES = [
    (bridge, "Metro", 71, dict(gl=-0.8, gr=0.6, floor="bar", prop=("level_prop_pillar", 2.3, -0.55))),
    (bridge, "Outdoor", 64, dict(gl=-1.2, gr=0.8, floor="bar", no_draw=(-0.2, 0.0, 1.4, 1.0),
                                 prop=("level_prop_tree", 2.2, -1.2))),
    (chute_to_the_button, "Construction", 48, {}),
    (trip_wire_mace, "Medieval", 44, {}),
    (claw_over_the_path, "Space", 57, dict(claw_x=1.5, bracket=(0.3, 0.8), far=(2.4, 0.25),
                                           prop="level_prop_planet")),
    (shelter, "Winter", 61, dict(px=-0.6, side=1)),
    (rockets_from_above, "FourthJuly", 53, {}),
    (claw_over_the_path, "Metro", 46, {}),
    (wind_on_the_shelf, "Outdoor", 41, {}),
    (fragile_floor, "Space", 66, {}),
    (thin_ice_far_anchor, "Winter", 38, {}),
    (crusher_on_a_trip, "Construction", 50, {}),
    (bridge, "Medieval", 36, dict(gl=-0.9, gr=1.0, drop=0.2, no_draw=(0.05, -0.2, 1.9, 1.0),
                                  prop=("level_prop_stone", -2.4, -1.0))),
    (rocket_from_behind, "FourthJuly", 62, {}),
    (shelter, "Outdoor", 57, dict(px=0.8, side=-1, beam=0.9, crates=4)),
    (shelter, "Medieval", 46, dict(px=0.2, side=1, beam=0.2, no_draw=(0.2, -0.5, 1.6, 0.6))),
]


def main():
    paths = []
    for i, (fn, env_name, pct, args) in enumerate(CHALLENGES):
        env = ENV[env_name]
        kids, hint, spawn, segment = fn(env, **args)
        segment = dict(segment, pctPlayersBeaten=pct)
        name = "c%02d" % i
        path = "levels/challenges/%s.json" % name
        write(path, level(name, env, lead_for(hint), kids, hint, spawn=spawn, segment=segment))
        paths.append(path)
    write("content/challenges.json", {"levels": paths})


if __name__ == "__main__":
    main()
