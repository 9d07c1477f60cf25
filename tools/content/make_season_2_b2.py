#!/usr/bin/env python3
"""Writes the third sketchbook of season 2 (assets/levels/s2_b2_*, its sketchbook file) and puts
it into the season's list after the sketchbooks already there. Floors that give way, gates and
machines that come down: each level turns one of them against the character, and a line turns it
back. Built from the shared pieces in levelkit.py.

Edit a level below and run it again: python3 tools/content/make_season_2_b2.py
"""
import json
import os

from levelkit import *

BOOK = 2
LEVELS = {}


def lvl(index):
    def register(fn):
        LEVELS[index] = fn
        return fn
    return register


def mover(template, name, x, y, ident, scale=None, extra=(), **fields):
    """A moving hazard whose own fields (path, time, whether lines stop it) the level sets."""
    kw = {"scale": scale} if scale else {}
    return place(template, name, x, y, id=ident, comps=[dict({"type": "MovingObject"}, **fields)] + list(extra),
                 **kw)


def track(name, x, y, dx, dy):
    return place("prop_dotted_track", name, x, y, comps=[{"type": "DottedTrack", "points": [[0, 0], [dx, dy]]}])


def spikes(name, x, w, top=-1.2):
    """A bed of spikes `w` wide standing on a floor whose top is `top`."""
    return place("level_spikes", name, x, top + 0.15, scale=[w, 1])


def hung(name, x, y, w, h, color, cords):
    """A ledge hung from above, so it reads as held up."""
    return [block(name, x, y, w, h, color)] + [cord("%sCord%d" % (name, i), cx, y + h / 2)
                                               for i, cx in enumerate(cords)]


# --- the floor gives way ------------------------------------------------------------------------

@lvl(0)
def floor_gives_way():
    """The walkway's middle board cracks under the character and drops it onto the spikes
    below: a plank laid over the spikes catches it, and it walks on to the flag."""
    env = ENV["Outdoor"]
    g = GROUND[env]
    kids = [ground(env), place("level_prop_tree", "Tree", 3.6, -1.2)]
    kids += hung("WalkL", -2.55, 0.45, 3.1, 0.3, g, [-3.6, -1.3])
    kids += [place("device_fragile_floor", "Board", -0.5, 0.48)]
    kids += hung("WalkR", 0.55, 0.45, 1.1, 0.3, g, [0.7])
    kids += [
        spikes("Spikes", -0.4, 2.0),
        anchor("Stake", 0.85, -1.3, 0.3, 0.2),
        # A bridge over the board is not the idea: the board is to break.
        nodraw("NoDrawBoard", -0.5, 1.05, 1.2, 0.8),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(-0.5, -0.82), (0.7, -0.82)]
    return level("s2_b2_l0", env, 1.25, kids, hint_line, spawn=(-3.2, 0.95))


@lvl(1)
def ice_lid():
    """A crate waits on a pane of thin ice over the ice hole, under a roof. A line laid on the
    pane beside the crate breaks it: the crate drops into the hole and the character walks over
    it."""
    env = ENV["Winter"]
    g = GROUND[env]
    kids = [
        ground(env, x=-2.4, w=3.4, name="GroundL"),
        ground(env, x=2.4, w=3.4, name="GroundR"),
        block("HoleFloor", 0.0, -3.2, 1.4, 2.0, g),
        hazard_bar("Water", 0.0, -2.075, 1.4),
        anchor("CurbL", -0.95, -1.3, 0.5, 0.2),
        anchor("CurbR", 0.95, -1.3, 0.5, 0.2),
        nodraw("NoDrawHole", 0.0, -1.55, 1.4, 0.7),
        place("level_prop_snow", "Snow", -2.6, -1.2),
        place("device_thin_ice", "Pane", 0.4, 1.0, scale=[2.6, 1]),
        cord("PaneCordL", -0.55, 1.1, 1.9),
        cord("PaneCordR", 1.35, 1.1, 1.9),
        place("level_crate", "Crate", 0.0, 1.48, scale=[2.15, 1.25]),
    ]
    kids += hung("Roof", 0.4, 2.0, 2.6, 0.2, g, [-0.6, 1.4])
    kids += [place("level_goal", "Goal", 3.0, -0.85)]
    hint_line = [(0.95, 1.3), (1.3, 1.3)]
    return level("s2_b2_l1", env, 0.4, kids, hint_line)


def trigger(name, x, y, w, h, actions):
    """Runs `actions` when the character walks into it."""
    return place("prop_trigger_area", name, x, y, comps=[
        {"type": "BoxCollider2D", "size": [w, h], "isTrigger": True},
        {"type": "TriggerArea", "onTrigger": actions}])


@lvl(2)
def piston_lift():
    """The flag is up on the cliff and the way up is a piston, its red head flush with the path,
    that rises when the character stands on it. A plank laid over the head carries the character
    up."""
    env = ENV["Construction"]
    g = GROUND[env]
    rise = 1.8
    kids = [
        ground(env, x=-2.1, w=4.0, name="GroundL"),
        block("Cliff", 2.5, -1.2 + rise - 2.5, 3.2, 5.0, g),
        block("ShaftFloor", 0.4, -4.2, 1.0, 2.0, g),
        place("level_prop_girder", "Girder", -2.2, 3.4),
    ]
    # The lift's head frame: what is dropped from high up lands on it, not on the piston.
    kids += hung("HeadFrame", 0.35, 1.85, 1.5, 0.3, "#e0a43a", [-0.2, 0.9])
    kids += [
        track("PistonTrack", 0.4, -1.45, 0, rise),
        # A rough head: a plank on it stays put under the character's feet rather than sliding
        # along with it, so it has to cover the head.
        mover("hazard_piston", "Piston", 0.4, -1.45, "piston", target=[0, rise, 0], travelTime=1.2,
              extra=[{"type": "BoxCollider2D", "sharedMaterial": {"friction": 4.0}}]),
        trigger("OnTheHead", 0.5, -0.7, 0.2, 0.8, [{"target": "piston", "op": "Move"}]),
        # A plank bolted down stays where it is, and the head comes up through it.
        anchor("Bolt", -0.35, -1.3, 0.3, 0.2),
        # The way up is the lift, not a ramp onto the cliff's edge.
        nodraw("NoDrawEdge", 1.4, -1.2 + rise + 0.45, 1.0, 0.9),
        place("level_goal", "Goal", 3.0, -1.2 + rise + 0.35),
    ]
    hint_line = [(-0.25, -1.05), (0.9, -1.05)]
    return level("s2_b2_l2", env, 1.2, kids, hint_line)


# --- machines and gates -------------------------------------------------------------------------

def press(name, x, ident):
    """A press that pounds the path in a loop once the level starts and stops on a line in its
    way; it rests with its face 2 above the path."""
    return [track(name + "Track", x, -0.8, 0, 2.0),
            mover("hazard_press", name, x, 1.2, ident, interactionWithLine=1, startOnAwake=False)]


@lvl(3)
def two_presses():
    """Two presses pound the corridor out of step. One line from the bracket, long enough to
    reach under both, stops them both over the character's head."""
    env = ENV["Space"]
    kids = [ground(env), place("level_prop_planet", "Planet", -2.2, 4.4)]
    kids += press("PressA", -0.85, "pressA") + press("PressB", 0.85, "pressB")
    kids += [
        anchor("Bracket", -2.05, -0.1, 0.4, 0.25),
        cord("BracketCord", -2.05, 0.02),
        nodraw("NoDrawPresses", 0.0, -0.8, 3.2, 0.8),
        place("level_goal", "Goal", 3.0, -0.85),
    ]
    hint_line = [(-2.05, -0.05), (0.35, -0.05)]
    return level("s2_b2_l3", env, 2.7, kids, hint_line, segment={"events": [
        {"delay": 0.2, "event": [{"target": "pressA", "op": "Move"}]},
        {"delay": 0.9, "event": [{"target": "pressB", "op": "Move"}]}]})


def button(name, x, shelf_top, moves, tags=None):
    """A pressure button lying on a shelf whose top is `shelf_top`; it drives `moves`."""
    comp = {"type": "PhysicsButton", "buttonMovement": moves}
    if tags:
        comp["effectedTags"] = tags
    return place("device_button", name, x, shelf_top + 0.09, comps=[comp])


@lvl(4)
def rock_on_the_ice():
    """The gate lifts while the plate in the cup is pressed; the rock that would press it waits
    on a pane of thin ice under the tower's roof. A line laid on the pane beside the rock breaks
    it, and the rock drops onto the plate. A line on the plate does nothing: it takes a rock."""
    env = ENV["Medieval"]
    g = GROUND[env]
    plate_tags = ["FallingKill"]  # the rock presses it, a line does not
    kids = [
        ground(env),
        place("level_prop_banner", "Banner", -2.6, 1.9),
        track("GateTrack", 1.7, -0.35, 0, 1.8),
        place("device_portcullis", "Gate", 1.7, -0.35, id="gate"),
        block("Gatehouse", 1.7, 2.55, 1.0, 1.1, g),
        cord("GatehouseCord", 1.7, 3.1),
        nodraw("NoDrawGate", 1.7, 1.25, 0.8, 1.3),
        anchor("Corbel", -1.9, 1.3, 0.4, 0.25),
        cord("CorbelCord", -1.9, 1.42),
    ]
    kids += hung("Cup", 0.0, 0.75, 1.2, 0.2, g, [-0.45, 0.45])
    kids += [
        block("CupLipL", -0.55, 1.0, 0.1, 0.3, g),
        block("CupLipR", 0.55, 1.0, 0.1, 0.3, g),
        button("Plate", 0.0, 0.85, "gate", plate_tags),
        place("device_thin_ice", "Pane", 0.25, 2.5, scale=[1.6, 1]),
        cord("PaneCordL", -0.35, 2.6, 3.62),
        cord("PaneCordR", 0.85, 2.6, 3.62),
        place("level_boulder", "Rock", -0.1, 3.0),
        place("level_goal", "Goal", 3.1, -0.85),
    ]
    # The tower's roof: what falls from high up lands on it, not on the ice.
    kids += hung("TowerRoof", 0.25, 3.75, 1.7, 0.25, g, [-0.4, 0.9])
    hint_line = [(0.47, 2.75), (0.82, 2.75)]
    return level("s2_b2_l4", env, 0.4, kids, hint_line)


@lvl(5)
def shelf_by_the_stamp():
    """The shutter rises while something lies on the button; past it a stamp (a piston hung
    head down) drives down on the character. The button's shelf ends at the stamp's edge: one
    line lying on the button and sticking out under the stamp opens the way and holds it up."""
    env = ENV["Metro"]
    kids = [
        ground(env),
        place("level_prop_pillar", "Pillar", -2.4, 0.8),
        place("level_prop_track", "Track", 0.4, 4.6),
        track("ShutterTrack", -0.9, -0.35, 0, 1.8),
        place("device_portcullis", "Shutter", -0.9, -0.35, id="shutter"),
        block("ShutterHood", -0.9, 2.45, 0.7, 0.5, "#b3b8bf"),
        cord("ShutterHoodCord", -0.9, 2.7),
    ]
    kids += hung("Shelf", 0.4, 0.05, 0.9, 0.2, "#b3b8bf", [0.1, 0.7])
    kids += [
        button("Button", 0.4, 0.15, "shutter"),
        track("StampTrack", 1.45, 1.0, 0, -1.8),
        dict(mover("hazard_piston", "Stamp", 1.45, 1.0, "stamp", interactionWithLine=1, target=[0, -1.8, 0],
                   targetRotation=[0, 0, 180]), rotation=180),
        trigger("UnderTheStamp", 1.05, -0.7, 0.2, 0.8, [{"target": "stamp", "op": "Move"}]),
        nodraw("NoDrawStamp", 1.45, -0.8, 1.1, 0.8),
        anchor("Hook", -2.0, 0.6, 0.3, 0.25),
        cord("HookCord", -2.0, 0.72),
        place("level_goal", "Goal", 3.2, -0.85),
    ]
    hint_line = [(0.0, 0.45), (1.2, 0.45)]
    return level("s2_b2_l5", env, 1.25, kids, hint_line)


@lvl(6)
def perch_between():
    """The finale: a crusher that drops as the character walks under it, then a press that
    pounds the road, and between them only a narrow perch. One plank balanced on the perch,
    its ends under both machines, holds them over the character's head."""
    env = ENV["FourthJuly"]
    kids = [
        ground(env),
        place("level_prop_bunting", "Bunting", -1.5, 4.4),
        track("CrusherTrack", -1.35, -0.75, 0, 2.0),
        mover("hazard_crusher", "Crusher", -1.35, 1.34, "crusher", target=[0, -2.0, 0]),
        trigger("UnderTheCrusher", -1.7, -0.7, 0.2, 0.8, [{"target": "crusher", "op": "Move"}]),
        # A hook beside the crusher: a stop from it holds the crusher, and only the crusher.
        anchor("Hook", -2.3, 0.0, 0.3, 0.25),
        cord("HookCord", -2.3, 0.12),
        nodraw("NoDrawCrusher", -1.35, -0.9, 1.2, 0.6),
        nodraw("NoDrawPress", 1.15, -0.9, 1.4, 0.6),
    ]
    kids += hung("Perch", -0.15, -0.1, 0.4, 0.2, "#c9b6a6", [-0.15])
    kids += press("Press", 1.15, "press")
    kids += [place("level_goal", "Goal", 3.1, -0.85)]
    hint_line = [(-1.05, 0.15), (0.75, 0.15)]
    return level("s2_b2_l6", env, 2.0, kids, hint_line, segment={
        "events": [{"delay": 0.3, "event": [{"target": "press", "op": "Move"}]}]})


def main():
    names = []
    for i, fn in sorted(LEVELS.items()):
        name = "s2_b%d_l%d" % (BOOK, i)
        write("levels/%s.json" % name, fn())
        names.append("levels/%s.json" % name)
    book = "content/sketchbooks/s2_b%d.json" % BOOK
    write(book, {"starsRequired": 30, "sprite": "covers/s2_b%d.png" % BOOK, "bgColor": "#c6d4ec",
                 "shadowColor": "#8696b8", "frameColor": "#3a2a20", "levels": names})
    season_path = os.path.join(ASSETS, "content/seasons/season_2.json")
    season = json.load(open(season_path))
    if book not in season["sketchbooks"]:
        season["sketchbooks"].append(book)
    write("content/seasons/season_2.json", season)


if __name__ == "__main__":
    main()
