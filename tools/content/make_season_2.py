#!/usr/bin/env python3
"""Writes season 2: its level files (assets/levels/s2_*), sketchbooks and season list. The
levels are built from the shared pieces in levelkit.py so each one reads as its idea.

Edit a level below and run it again: python3 tools/content/make_season_2.py
"""
import json
import math
import os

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



# --- sketchbook 1: springs and hinges ---------------------------------------------------------

@lvl(1, 0)
def crusher_on_a_button():
    """A crusher stands in the way; the button on the ledge lifts it while something lies on it."""
    env = ENV["Construction"]
    kids = [
        ground(env),
        place("level_prop_girder", "Girder", -2.0, 3.6),
        # A hook under the girder: a line stuck to it stays where it was drawn, and so weighs
        # nothing on the button.
        anchor("Hook", -2.6, 2.6, 0.4, 0.3),
        cord("HookCord", -2.6, 2.75, 3.5),
        block("Ledge", -0.9, 0.75, 1.3, 0.3, "#c9b28e"),
        cord("LedgeCord", -0.9, 0.9),
        place("device_button", "Button", -0.9, 0.99, comps=[{"type": "PhysicsButton", "buttonMovement": "crusher"}]),
        place("prop_dotted_track", "CrusherTrack", 1.3, -0.75, comps=[{"type": "DottedTrack", "points": [[0, 0], [0, 2.2]]}]),
        place("hazard_crusher", "Crusher", 1.3, -0.72, id="crusher",
              comps=[{"type": "MovingObject", "target": [0, 2.2, 0], "travelTime": 0.6}]),
        nodraw("NoDraw", 1.3, 2.4, 1.6, 1.2),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(-1.2, 1.35), (-0.6, 1.35)]
    return level("s2_b1_l0", env, 0.6, kids, hint_line)



@lvl(1, 1)
def the_way_back():
    """The goal is behind the character: the spring turns it round, and the cracked bridge it
    crossed once will not carry it twice. A line from curb to curb will."""
    env = ENV["Outdoor"]
    g = GROUND[env]
    kids = [
        ground(env, x=-2.2, w=4.0, name="GroundL"),
        ground(env, x=2.7, w=3.0, name="GroundR"),
        block("PitFloor", 0.5, -3.5, 1.0, 2.0, g),
        place("level_spikes", "Spikes", 0.5, -2.35),
        place("device_fragile_floor", "Bridge", 0.5, -1.32),
        anchor("CurbL", -0.25, -1.3, 0.5, 0.2),
        anchor("CurbR", 1.25, -1.3, 0.5, 0.2),
        block("Wall", 3.6, 0.2, 0.6, 2.8, g),
        place("device_bumper", "Spring", 3.0, -0.72, rotation=90),
        place("level_prop_tree", "Tree", 2.2, -1.2),
        nodraw("NoDraw", 2.6, 1.0, 1.6, 1.0),
        place("level_goal", "Goal", -3.2, -0.85),
    ]
    hint_line = [(-0.1, -1.22), (1.1, -1.22)]
    return level("s2_b1_l1", env, 1.4, kids, hint_line, spawn=(-1.6, -0.85))



@lvl(1, 2)
def pendulum():
    """A spiked ball on a rope swings through the path once the level starts; a wall hung from
    the beam keeps it on its side."""
    env = ENV["Medieval"]
    pivot = (0.3, 3.6)
    ball = (-3.2, 1.4)
    kids = [
        ground(env),
        block("Beam", 0.3, 3.78, 1.6, 0.35, "#b3a594"),
        cord("BeamCord", 0.3, 3.95),
        {"name": "Pivot", "position": list(pivot), "components": [
            {"type": "Rope", "startJoint": "spikedball", "ropeWidth": 0.06, "ropeMaterial": "#6b4f3a"}]},
        spiked_ball("SpikedBall", ball[0], ball[1], radius=0.34, joint={
            "type": "DistanceJoint2D", "autoConfigureConnectedAnchor": False, "connectedAnchor": list(pivot),
            "autoConfigureDistance": False, "distance": round(math.dist(pivot, ball), 3), "maxDistanceOnly": True}),
        anchor("Hook", -2.1, 1.3, 0.4, 0.25),
        cord("HookCord", -2.1, 1.425),
        place("level_prop_banner", "Banner", 2.4, 1.9),
        nodraw("NoDraw", 0.3, 0.9, 2.4, 1.4),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(-2.1, 1.3), (-1.8, 1.3), (-1.6, -0.05)]
    return level("s2_b1_l2", env, 2.1, kids, hint_line)



def loose_crate(name, x, y):
    """A wooden crate that falls and tumbles; it thuds when it lands."""
    return place("level_crate", name, x, y, comps=[
        {"type": "AudioCollisionTrigger", "collisionLayers": ["Default", "Drawing"], "minVelocity": 1.5,
         "minImpulse": 0.8, "audioToPlay": "SFX_Impact_Thud", "grindingLoop": False}])



@lvl(1, 3)
def gust_on_the_shelf():
    """The character waits under the end of a shelf; a gust slides the crates along it and off
    onto its head unless a stop at the end holds them."""
    env = ENV["Winter"]
    kids = [
        ground(env),
        place("level_prop_snow", "Snow", 2.4, -1.2),
        block("Shelf", -1.6, 1.6, 3.0, 0.2, "#e6eef4",
              extra=[{"type": "BoxCollider2D", "sharedMaterial": {"friction": 0.05}}]),
        cord("ShelfCordL", -2.9, 1.7),
        cord("ShelfCordR", -0.3, 1.7),
        loose_crate("CrateA", -2.6, 2.0),
        loose_crate("CrateB", -1.9, 2.0),
        place("hazard_wind", "Gust", -1.5, 2.3, comps=[
            {"type": "BoxCollider2D", "size": [3.6, 1.2]}, {"type": "WindStreaks", "size": [3.6, 1.2]}]),
        block("Backstop", 0.95, 1.5, 0.25, 1.8, "#e6eef4"),
        cord("BackstopCord", 0.95, 2.4),
        anchor("Icehook", -0.05, 2.9, 0.4, 0.3),
        cord("IcehookCord", -0.05, 3.05),
        nodraw("NoDraw", 0.35, 0.3, 1.0, 1.4),
    ]
    hint_line = [(-0.05, 2.95), (0.3, 2.95), (0.15, 1.75)]
    return level("s2_b1_l3", env, 1.9, kids, hint_line, spawn=(0.45, -0.85), segment={
        "staticLevel": True, "noDeathCountdown": True, "completionTime": 5.0})



@lvl(1, 4)
def keg_opens_the_gate():
    """A rocket comes down the tunnel at head height; a ramp by the cannon turns it up into the
    keg, whose blast lifts the gate."""
    env = ENV["Metro"]
    kids = [
        ground(env),
        place("level_prop_pillar", "Pillar", -2.2, 0.8),
        place("level_prop_track", "Track", 0.0, 4.6),
        place("hazard_cannon_stand", "CannonStand", 3.35, -0.85, rotation=90),
        place("hazard_cannon", "Cannon", 3.3, -0.7, rotation=90,
              comps=[{"type": "Cannon", "initialFireDelay": 0.5, "loopInterval": 3.0, "projectileForce": 4.0}]),
        nodraw("NoDrawCannon", 3.25, -0.3, 0.7, 1.8),
        anchor("Bracket", 1.55, -0.3, 0.2, 0.5),
        cord("BracketCord", 1.55, -0.05),
        block("Shelf", 2.0, 1.3, 1.2, 0.2, "#b3b8bf"),
        cord("ShelfCord", 2.0, 1.4),
        keg("Keg", 2.0, 1.58, [{"target": "gate", "op": "Move"}], []),
        foam("Keg", 2.0, 1.6),
        place("prop_dotted_track", "GateTrack", 0.4, -0.4, comps=[{"type": "DottedTrack", "points": [[0, 0], [0, 1.7]]}]),
        place("device_gate", "Gate", 0.4, -0.4, id="gate"),
        place("level_goal", "Goal", 1.2, -0.85),
    ]
    hint_line = [(1.62, -0.38), (2.3, -1.05)]
    return level("s2_b1_l4", env, 1.15, kids, hint_line)



@lvl(1, 5)
def glass_hides_the_claw():
    """The glass canopy hides the character from the claw, until the rock from the hatch breaks
    it: a shelf under the hatch saves the glass, and so the character."""
    env = ENV["Space"]
    kids = [
        ground(env),
        place("level_prop_planet", "Planet", -2.3, 4.4),
        place("hazard_glass_shelf", "Canopy", 0.9, 0.6,
              comps=[{"type": "BoxCollider2D", "size": [2.8, 0.12]}, {"type": "SketchSprite", "size": [2.8, 0.12]}]),
        cord("CanopyCordL", -0.4, 0.66, 3.2),
        cord("CanopyCordR", 2.2, 0.66, 3.2),
        place("hazard_claw", "Claw", 0.2, 3.4, comps=[{"type": "Grabber", "downMovementTime": 0.28}]),
        block("Mount", 2.6, 3.4, 0.4, 0.8, "#a9a3bf"),
        cord("MountCord", 2.6, 3.8),
        place("device_trapdoor", "Hatch", 1.8, 2.9, id="hatch"),
        place("level_boulder", "Rock", 1.9, 3.38),
        anchor("Bracket", 3.0, 2.2, 0.4, 0.3),
        cord("BracketCord", 3.0, 2.35),
        nodraw("NoDrawClaw", 0.2, 0.9, 0.9, 4.2),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(3.0, 2.2), (1.1, 2.2)]
    return level("s2_b1_l5", env, 2.4, kids, hint_line,
                 segment={"events": [{"delay": 0.6, "event": [{"target": "hatch", "op": "Open"}]}]})


def ui_box(name, x0, y0, x1, y1, color, outline="#3a2a20", radius=10, width=6, children=()):
    """A flat card of the season's menu art, anchored to a fraction of its holder."""
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [x0, y0], "anchorMax": [x1, y1], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "UIImage", "color": color, "shape": 1, "cornerRadius": radius, "outlineWidth": width,
         "outlineColor": outline}], "children": list(children)}


def crate_art(name, x0, y0, x1, y1):
    plank = "#9a7443"
    return ui_box(name, x0, y0, x1, y1, "#c39a62", "#5e4526", children=[
        ui_box("Band", 0.0, 0.42, 1.0, 0.58, plank, plank, 0, 0),
        ui_box("Post", 0.42, 0.0, 0.58, 1.0, plank, plank, 0, 0)])


def season_art():
    """The season's card in the season menu: a stack of crates with a powder keg on top, on the
    card's paper. It fills the place of the card's own art (the holder is the lower band of an
    odd-numbered season's card)."""
    return {"object": {"name": "Season3Art", "components": [
        {"type": "RectTransform", "anchorMin": [0.12, -0.6], "anchorMax": [0.88, 0.886], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "UIImage", "color": "#e8dcc4", "shape": 1, "cornerRadius": 40, "outlineWidth": 8,
         "outlineColor": "#2a2230"}], "children": [
        crate_art("CrateL", 0.12, 0.52, 0.5, 0.88),
        crate_art("CrateR", 0.5, 0.52, 0.88, 0.88),
        crate_art("CrateTop", 0.31, 0.16, 0.69, 0.52),
        ui_box("Keg", 0.7, 0.28, 0.9, 0.52, "#d8372a", "#7c1a10", 12, 6, children=[
            ui_box("Label", 0.1, 0.38, 0.9, 0.62, "#f4e9d2", "#7c1a10", 4, 3)])]}}

BOOKS = [
    {"starsRequired": 0, "bgColor": "#f0c9a0", "shadowColor": "#b98a62", "frameColor": "#3a2a20"},
    {"starsRequired": 14, "bgColor": "#b8d8c0", "shadowColor": "#7fa68a", "frameColor": "#3a2a20"},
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
    os.makedirs(os.path.join(ASSETS, "menu"), exist_ok=True)
    write("menu/season_2_anim.json", season_art())
    ours = ["content/sketchbooks/s2_b%d.json" % b for b in sorted(books)]
    # Sketchbooks another generator wrote keep their places after ours.
    season_path = os.path.join(ASSETS, "content/seasons/season_2.json")
    others = []
    if os.path.exists(season_path):
        with open(season_path) as f:
            others = [s for s in json.load(f).get("sketchbooks", []) if s not in ours]
    write("content/seasons/season_2.json", {
        "menuAnim": "menu/season_2_anim.json",
        "menuTitleColor": "#3a2a20",
        "backgroundColorAssignments": {"Metro": "#ebe3d6", "Outdoor": "#e3ecd3", "Construction": "#f3e3c6",
                                       "Medieval": "#eadcc9", "Space": "#dcd8ea", "Winter": "#e4edf3",
                                       "FourthJuly": "#f1ddd6"},
        "sketchbooks": ours + others,
    })


if __name__ == "__main__":
    main()
