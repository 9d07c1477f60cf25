#!/usr/bin/env python3
"""Writes season 2: its level files (assets/levels/s2_*), sketchbooks and season list. The
levels are built from the shared pieces in levelkit.py so each one reads as its idea.

Edit a level below and run it again: python3 tools/content/make_season_2.py
"""
import math

from levelkit import *

LEVELS = {}


def lvl(book, index):
    def register(fn):
        LEVELS[(book, index)] = fn
        return fn
    return register


# --- sketchbook 0: timber and powder ------------------------------------------------------------

@lvl(0, 0)
def crate_in_the_way():
    """A crate blocks the way; a ramp sends the falling rock into it instead of the path."""
    env = ENV["Construction"]
    kids = [
        ground(env),
        place("level_prop_girder", "Girder", -2.2, 4.2),
        place("hazard_breakable_crate", "Crate", 0.95, -0.85),
        block("Mount", -1.75, 3.6, 0.4, 0.8, "#c9b28e"),
        cord("MountCord", -1.75, 4.0),
        place("device_trapdoor", "Hatch", -0.95, 3.1, id="hatch"),
        place("level_boulder", "Rock", -0.85, 3.58),
        anchor("Bracket", -1.6, 1.7, 0.4, 0.3),
        cord("BracketCord", -1.6, 1.85),
        nodraw("NoDraw", 0.75, -0.1, 1.6, 2.2),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(-1.55, 1.72), (-0.3, 0.72)]
    return level("s2_b0_l0", env, 1.9, kids, hint_line,
                 segment={"events": [{"delay": 0.6, "event": [{"target": "hatch", "op": "Open"}]}]})


def keg(name, x, y, on_trigger, on_reset):
    """A powder keg whose blast runs `on_trigger`; it foams out with its erupting sound."""
    kid = name.lower()
    return place("hazard_keg", name, x, y, id=kid, comps=[{"type": "ExplosiveTrigger",
        "onTrigger": on_trigger + [{"target": kid, "op": "SetActive", "arg": False},
                                   {"target": kid + "Foam", "op": "SetActive", "arg": True}],
        "onReset": on_reset + [{"target": kid, "op": "SetActive", "arg": True},
                               {"target": kid + "Foam", "op": "SetActive", "arg": False}]}])


def foam(name, x, y):
    """The keg's spray once it has gone off, with its sound."""
    return {"name": name + "Foam", "id": name.lower() + "Foam", "active": False, "position": [x, y],
            "components": [{"type": "BeerAudio"},
                           {"type": "SketchSprite", "shape": 1, "size": [0.5, 0.3], "color": "#f4e9d2",
                            "outlineColor": "#b8a27a", "sortingOrder": 6}]}


def switch(targets, on):
    return [{"target": t, "op": "SetActive", "arg": on} for t in targets]


@lvl(0, 4)
def rocket_mirror():
    """A rocket flies over the path; a mirror under the rafter turns it down onto the keg that
    blows the crate stack away."""
    env = ENV["Outdoor"]
    crates = ["crate%d" % i for i in range(6)]
    kids = [
        ground(env),
        place("level_prop_tree", "Tree", -2.3, -1.2),
        block("Ledge", -3.4, 1.55, 1.4, 0.3, "#9fb58a"),
        cord("LedgeCord", -3.0, 1.7),
        place("hazard_cannon_stand", "CannonStand", -3.2, 1.94),
        place("hazard_cannon", "Cannon", -3.2, 1.94, rotation=-90,
              comps=[{"type": "Cannon", "initialFireDelay": 1.2, "loopInterval": 0, "projectileForce": 5.0}]),
        nodraw("NoDrawCannon", -2.5, 2.2, 0.8, 0.9),
        block("Cliff", 3.4, 2.2, 0.5, 1.6, "#9fb58a"),
        anchor("Rafter", 0.7, 2.5, 0.3, 0.6),
        cord("RafterCord", 0.7, 2.65),
    ]
    for i, c in enumerate(crates):
        kids.append(place("hazard_breakable_crate", "Crate%d" % i, 1.2 + 0.7 * (i % 2), -0.85 + 0.7 * (i // 2), id=c))
    kids += [
        keg("Keg", 1.55, 1.08, switch(crates, False), switch(crates, True)),
        foam("Keg", 1.55, 1.1),
        nodraw("NoDrawStack", 0.45, 0.1, 0.6, 2.6),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(0.7, 2.3), (1.6, 1.4)]
    return level("s2_b0_l4", env, 1.5, kids, hint_line)


def icicle(name, x, y):
    pts = [[-0.16, -0.2], [0.16, -0.2], [0.0, 0.3]]
    return {"name": name, "tag": "Kill", "position": [x, y], "rotation": 180, "components": [
        {"type": "Rigidbody2D", "mass": 0.4, "angularDrag": 0.5},
        {"type": "PolygonCollider2D", "points": pts},
        {"type": "SketchSprite", "shape": 2, "points": pts, "color": "#bfe6f5", "outlineColor": "#3f6f8f",
         "sortingOrder": 5},
        {"type": "AudioCollisionTrigger", "collisionLayers": ["Default", "Drawing"], "minVelocity": 1.5,
         "minImpulse": 0.5, "audioToPlay": "SFX_Impact_Thud", "grindingLoop": False}]}


@lvl(0, 1)
def glass_canopy():
    """Icicles let go over a glass canopy that will not hold them: a roof above it does."""
    env = ENV["Winter"]
    kids = [
        ground(env),
        place("level_prop_snow", "Snow", -2.6, -1.2),
        cord("CanopyCordL", -1.5, 0.7, 3.4),
        cord("CanopyCordR", 0.9, 0.7, 3.4),
        place("hazard_glass_shelf", "Canopy", -0.3, 0.66,
              comps=[{"type": "BoxCollider2D", "size": [2.7, 0.12]}, {"type": "SketchSprite", "size": [2.7, 0.12]}]),
        block("Eave", -0.3, 3.45, 2.4, 0.16, "#e6eef4", id="eave"),
        cord("EaveCordL", -1.4, 3.5),
        cord("EaveCordR", 0.8, 3.5),
        anchor("Hook", -2.2, 2.2, 0.4, 0.3),
        cord("HookCord", -2.2, 2.35),
        nodraw("NoDraw", -0.3, 1.3, 2.9, 1.0),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    for i, x in enumerate((-1.2, -0.6, 0.0, 0.6)):
        kids.append(icicle("Icicle%d" % i, x, 3.18))
    hint_line = [(-2.2, 2.25), (0.2, 2.05), (1.3, 1.9)]
    return level("s2_b0_l1", env, 4.3, kids, hint_line, segment={"events": [
        {"delay": 2.6, "event": [{"target": "eave", "op": "SetActive", "arg": False}]}],
        "onReset": [{"target": "eave", "op": "SetActive", "arg": True}]})


@lvl(0, 2)
def claw_lean_to():
    """A claw drops on whatever it sees below; a lean-to from the signal arm hides the path."""
    env = ENV["Metro"]
    kids = [
        ground(env),
        place("level_prop_track", "Track", 0.6, 4.6),
        place("level_prop_pillar", "Pillar", -2.0, 0.8),
        place("hazard_claw", "Claw", 0.6, 2.7, comps=[{"type": "Grabber", "downMovementTime": 0.28}]),
        anchor("SignalArm", -0.45, 0.75, 0.5, 0.25),
        block("SignalPost", -0.8, 1.9, 0.2, 2.6, "#b3b8bf"),
        nodraw("NoDrawUnder", 0.6, -0.55, 1.4, 1.3),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(-0.45, 0.75), (1.35, 0.25)]
    return level("s2_b0_l2", env, 2.3, kids, hint_line)


def spiked_ball(name, x, y, radius=0.32, joint=None):
    """A dark ball ringed with red spikes: it kills on touch."""
    n = 16
    pts = [[round((radius * 1.4 if k % 2 == 0 else radius * 0.78) * math.cos(k * math.pi / 8), 4),
            round((radius * 1.4 if k % 2 == 0 else radius * 0.78) * math.sin(k * math.pi / 8), 4)] for k in range(n)]
    comps = [{"type": "Rigidbody2D", "mass": 1.5, "angularDrag": 0.5},
             {"type": "CircleCollider2D", "radius": radius}]
    if joint:
        comps.append(joint)
    comps.append({"type": "SketchSprite", "shape": 1, "color": "#4a4d52", "size": [radius * 2, radius * 2],
                  "sortingOrder": 5, "dropShadow": True})
    return {"name": name, "id": name.lower(), "tag": "Kill", "position": [x, y], "components": comps,
            "children": [{"name": "Spikes", "components": [
                {"type": "SketchSprite", "shape": 2, "color": "#e8462a", "outlineColor": "#8e1f10",
                 "sortingOrder": 4, "points": pts}]}]}


@lvl(0, 3)
def crate_bridge():
    """The way over the spikes is two crates; a rock rolling off the rampart would smash them
    first unless a stop holds it."""
    env = ENV["Medieval"]
    g = GROUND[env]
    kids = [
        ground(env, x=-2.45, w=3.5, name="GroundL"),
        ground(env, x=2.45, w=3.5, name="GroundR"),
        block("PitFloor", 0.0, -3.3, 1.4, 2.0, g),
        place("level_spikes", "Spikes", 0.0, -2.15, scale=[1.4, 1]),
        place("hazard_breakable_crate", "CrateL", -0.35, -1.55),
        place("hazard_breakable_crate", "CrateR", 0.35, -1.55),
        block("Rampart", 2.0, 2.0, 2.8, 0.3, g, rotation=26,
              extra=[{"type": "BoxCollider2D", "sharedMaterial": {"friction": 0}}]),
        cord("RampartCord", 3.2, 2.5),
        place("level_boulder", "Rock", 2.9, 3.1),
        anchor("Corbel", 0.75, 2.7, 0.4, 0.3),
        cord("CorbelCord", 0.75, 2.85),
        block("Backstop", -0.9, 0.8, 0.3, 1.6, g),
        cord("BackstopCord", -0.9, 1.6),
        place("level_prop_banner", "Banner", -2.4, 1.8),
        nodraw("NoDrawPit", 0.0, -0.2, 1.6, 1.4),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(0.75, 2.7), (1.5, 2.0)]
    return level("s2_b0_l3", env, 1.25, kids, hint_line)


@lvl(0, 6)
def keg_and_chain():
    """Rockets are aimed at a keg on the jib; its blast lets a spiked ball swing down on its
    chain. Covering the keg keeps the ball where it is."""
    env = ENV["FourthJuly"]
    kids = [
        ground(env),
        place("level_prop_bunting", "Bunting", -1.5, 4.4),
        block("Jib", -1.35, 2.65, 0.9, 0.4, "#e0a43a"),
        cord("JibCord", -1.35, 2.85),
        {"name": "Chain", "id": "chain", "components": [{"type": "ChainSpawner",
            "linkPrefab": "templates/hazard_chain_link.json", "endAnchoredObject": "ball",
            "verts": [[-1.0, 2.6], [2.0, 2.6]]}]},
        spiked_ball("Ball", 2.32, 2.6, joint={"type": "HingeJoint2D", "anchor": [-0.32, 0]}),
        block("Perch", 2.9, 1.35, 0.9, 0.2, "#c9b6a6"),
        cord("PerchCord", 3.2, 1.45),
        keg("Keg", 2.75, 1.63, [{"target": "chain", "op": "SetActive", "arg": True}], []),
        foam("Keg", 2.75, 1.65),
        place("hazard_cannon_stand", "CannonStand", 3.3, 4.6, rotation=180),
        place("hazard_cannon", "Cannon", 3.3, 4.55, rotation=180,
              comps=[{"type": "Cannon", "initialFireDelay": 1.4, "loopInterval": 2.0, "projectileForce": 4.0}]),
        nodraw("NoDrawCannon", 3.2, 5.6, 0.9, 4.4),
        anchor("Hook", 2.2, 3.3, 0.4, 0.3),
        cord("HookCord", 2.2, 3.45),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(2.2, 3.28), (3.55, 2.95)]
    return level("s2_b0_l6", env, 1.8, kids, hint_line)


@lvl(0, 5)
def press_on_the_crates():
    """The way over the spikes is two crates, right under a press: a line from a bracket into
    its path stops the press before it smashes them (and the character)."""
    env = ENV["Space"]
    g = GROUND[env]
    kids = [
        ground(env, x=-2.9, w=2.6, name="GroundL"),
        ground(env, x=2.0, w=4.4, name="GroundR"),
        block("PitFloor", -0.9, -3.5, 1.4, 2.0, g),
        place("level_spikes", "Spikes", -0.9, -2.35, scale=[1.4, 1]),
        place("hazard_breakable_crate", "CrateL", -1.25, -1.55),
        place("hazard_breakable_crate", "CrateR", -0.55, -1.55),
        place("prop_dotted_track", "PressTrack", -0.9, -0.2, comps=[{"type": "DottedTrack", "points": [[0, 0], [0, 2.0]]}]),
        place("hazard_press", "Press", -0.9, 1.8, id="press", comps=[
            {"type": "MovingObject", "interactionWithLine": 1, "startOnAwake": False}]),
        anchor("BracketL", -1.95, 1.0, 0.4, 0.3),
        anchor("BracketR", 0.15, 1.0, 0.4, 0.3),
        nodraw("NoDrawPress", -0.9, -0.3, 1.5, 1.8),
        place("level_prop_planet", "Planet", 2.4, 4.4),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(-1.95, 1.1), (-1.15, 1.1)]
    return level("s2_b0_l5", env, 1.0, kids, hint_line, segment={
        "events": [{"delay": 0.8, "event": [{"target": "press", "op": "Move"}]}]})

BOOKS = [
    {"starsRequired": 0, "bgColor": "#f0c9a0", "shadowColor": "#b98a62", "frameColor": "#3a2a20"},
]


def main():
    books = {}
    for (b, i), fn in sorted(LEVELS.items()):
        name = "s2_b%d_l%d" % (b, i)
        write("levels/%s.json" % name, fn())
        books.setdefault(b, []).append("levels/%s.json" % name)
    for b, levels in books.items():
        book = dict(BOOKS[b])
        book["sprite"] = "covers/s2_b%d.png" % b
        book["levels"] = levels
        ordered = {k: book[k] for k in ("starsRequired", "sprite", "bgColor", "shadowColor", "frameColor", "levels")}
        write("content/sketchbooks/s2_b%d.json" % b, ordered)
    write("content/seasons/season_2.json", {
        "menuAnim": "menu/season_2_anim.json",
        "menuTitleColor": "#3a2a20",
        "backgroundColorAssignments": {"Metro": "#ebe3d6", "Outdoor": "#e3ecd3", "Construction": "#f3e3c6",
                                       "Medieval": "#eadcc9", "Space": "#dcd8ea", "Winter": "#e4edf3",
                                       "FourthJuly": "#f1ddd6"},
        "sketchbooks": ["content/sketchbooks/s2_b%d.json" % b for b in sorted(books)],
    })


if __name__ == "__main__":
    main()
