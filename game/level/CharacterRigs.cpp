// The character rigs: a small round-headed figure with big eyes, built from flat shapes with a
// darker outline of the same hue. Every environment shares the body and the clips and differs
// in colours and headwear. About 0.7 units tall, so it reads at 40 pixels.

#include <array>
#include <cmath>
#include <iterator>
#include <mutex>
#include <string_view>

#include "engine/anim/Skeleton.h"
#include "game/level/CharacterArt.h"

namespace Larkmoor {

namespace {

using lark::Color;
using lark::RigChannel;
using lark::RigPart;
using lark::RigShape;
using lark::SkeletonData;
using lark::Vec2;

constexpr float kPi = 3.14159265358979f;

// Takes 0xRRGGBB: the casts keep the low byte after each shift, so 0x3a7bd5 splits into 0x3a, 0x7b
// and 0xd5.
Color Hex(uint32_t rgb) {
    return Color::FromRgba8(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb));
}
Color Darker(Color c, float f = 0.55f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

struct Look {
    Color body, legs, hat, hatAccent;
};

// Has no default case, so a compiler can warn when a new Environment lacks its colours. A value
// outside the enum reaches the last return, which repeats Metro's.
Look LookFor(Environment e) {
    switch (e) {
        case Environment::Metro:
            return {Hex(0x3a7bd5), Hex(0x2d3440), Hex(0xe53935), Hex(0xb71c1c)};
        case Environment::Outdoor:
            return {Hex(0x43a047), Hex(0x6d4c2f), Hex(0xc9a66b), Hex(0x8d6e3f)};
        case Environment::Construction:
            return {Hex(0xff8c1a), Hex(0x37474f), Hex(0xffd21f), Hex(0xe0a800)};
        case Environment::Medieval:
            return {Hex(0x7e57c2), Hex(0x4e342e), Hex(0xffc107), Hex(0xe53935)};
        case Environment::Space:
            return {Hex(0xe8eef5), Hex(0x90a4ae), Hex(0xbfe6ff), Hex(0xff5252)};
        case Environment::Winter:
            return {Hex(0xd9363e), Hex(0x3e4a61), Hex(0x26a69a), Hex(0xffffff)};
        case Environment::FourthJuly:
            return {Hex(0x22336b), Hex(0x2b2b3a), Hex(0xd32f2f), Hex(0xffffff)};
    }
    return {Hex(0x3a7bd5), Hex(0x2d3440), Hex(0xe53935), Hex(0xb71c1c)};
}

// Size is the full width and height, not radii. A capsule lies along x as {length, thickness}, so
// limbs pass 90 degrees to stand upright. Parts with a higher order draw in front. The outline is
// taken from fill here and does not follow a later change to the part's fill.
RigPart Part(int bone, RigShape shape, Vec2 centre, Vec2 size, Color fill, int order, float rotation = 0,
             float corner = 0) {
    RigPart p;
    p.bone = bone;
    p.shape = shape;
    p.center = centre;
    p.size = size;
    p.fill = fill;
    p.outline = Darker(fill);
    p.outlineWidth = 0.018f;
    p.order = order;
    p.rotation = rotation;
    p.corner = corner;
    return p;
}

RigPart Poly(int bone, std::vector<Vec2> points, Color fill, int order) {
    RigPart p = Part(bone, RigShape::Polygon, {}, {1, 1}, fill, order);
    p.points = std::move(points);
    return p;
}

// Upper half of an ellipse, flat side down, as a polygon.
std::vector<Vec2> Dome(Vec2 centre, Vec2 radii, int steps = 10) {
    // steps + 1 points run from the right end over the top to the left; the closing edge is the
    // flat side. Radii {0.15, 0.1} give a dome 0.3 wide and 0.1 high.
    std::vector<Vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        const float a = kPi * static_cast<float>(i) / static_cast<float>(steps);
        pts.push_back({centre.x + std::cos(a) * radii.x, centre.y + std::sin(a) * radii.y});
    }
    return pts;
}

// Keys are {seconds, value} in rising time. Y keys add to the bone's rest offset, as 0 leaves the
// head in place, and a scale of 1 changes nothing. The bone index must come from the skeleton that
// will own the clip.
void Track(lark::RigClip& clip, int bone, RigChannel channel, std::initializer_list<lark::RigKey> keys) {
    lark::RigTrack t;
    t.bone = bone;
    t.channel = channel;
    t.keys = keys;
    clip.tracks.push_back(std::move(t));
}

// Places are relative to the hat bone, 0.2 above the head bone, with x to the front. Each order is
// above the face's 10 to 13, so headwear covers the head.
void AddHeadwear(SkeletonData& d, int hat, Environment e, const Look& look) {
    const Color h = look.hat, a = look.hatAccent;
    switch (e) {
        case Environment::Metro:  // a cap with its peak to the front
            d.AddPart(Poly(hat, Dome({0, -0.02f}, {0.15f, 0.1f}), h, 20));
            d.AddPart(Part(hat, RigShape::RoundRect, {0.12f, -0.02f}, {0.14f, 0.035f}, a, 21, 0, 0.015f));
            break;
        case Environment::Outdoor:  // a bucket hat
            d.AddPart(Poly(hat, {{-0.12f, -0.03f}, {0.12f, -0.03f}, {0.09f, 0.08f}, {-0.09f, 0.08f}}, h, 20));
            d.AddPart(Part(hat, RigShape::Ellipse, {0, -0.035f}, {0.36f, 0.05f}, a, 21));
            break;
        case Environment::Construction:  // a hard hat with a ridge
            d.AddPart(Poly(hat, Dome({0, -0.03f}, {0.16f, 0.12f}), h, 20));
            d.AddPart(Part(hat, RigShape::RoundRect, {0, -0.035f}, {0.38f, 0.035f}, a, 21, 0, 0.015f));
            d.AddPart(Part(hat, RigShape::RoundRect, {0, 0.04f}, {0.04f, 0.1f}, a, 22, 0, 0.02f));
            break;
        case Environment::Medieval: {  // a crown with a jewel
            d.AddPart(Poly(hat,
                           {{-0.12f, -0.04f},
                            {0.12f, -0.04f},
                            {0.13f, 0.08f},
                            {0.07f, 0.03f},
                            {0.0f, 0.1f},
                            {-0.07f, 0.03f},
                            {-0.13f, 0.08f}},
                           h, 20));
            d.AddPart(Part(hat, RigShape::Circle, {0, 0.0f}, {0.045f, 0.045f}, a, 21));
            break;
        }
        case Environment::Space:  // a glass helmet and an antenna
            d.AddPart(Part(hat, RigShape::Capsule, {0, 0.1f}, {0.09f, 0.02f}, Hex(0x90a4ae), 18, 90));
            d.AddPart(Part(hat, RigShape::Circle, {0, 0.16f}, {0.05f, 0.05f}, a, 19));
            {
                // Centred at 0.2 - 0.08 = 0.12 in the head's space, the glass spans -0.1 to 0.34
                // and so encloses the head's -0.09 to 0.25. Order 30 draws it over the face, which
                // shows through the low alpha set below.
                RigPart glass = Part(hat, RigShape::Circle, {0, -0.08f}, {0.44f, 0.44f}, h, 30);
                glass.fill.a = 0.35f;
                glass.outline = Hex(0x5c8fb3);
                d.AddPart(glass);
            }
            break;
        case Environment::Winter:  // a knitted beanie with a pompom
            d.AddPart(Poly(hat, Dome({0, -0.03f}, {0.16f, 0.12f}), h, 20));
            d.AddPart(
                Part(hat, RigShape::RoundRect, {0, -0.03f}, {0.34f, 0.06f}, Darker(h, 0.8f), 21, 0, 0.03f));
            d.AddPart(Part(hat, RigShape::Circle, {0, 0.1f}, {0.08f, 0.08f}, a, 22));
            break;
        case Environment::FourthJuly:  // a striped top hat with a star
            d.AddPart(Part(hat, RigShape::RoundRect, {0, 0.06f}, {0.18f, 0.17f}, a, 20, 0, 0.01f));
            d.AddPart(Part(hat, RigShape::RoundRect, {0, 0.025f}, {0.18f, 0.04f}, h, 21));
            d.AddPart(Part(hat, RigShape::RoundRect, {0, 0.11f}, {0.18f, 0.035f}, h, 21));
            d.AddPart(
                Part(hat, RigShape::RoundRect, {0, -0.03f}, {0.3f, 0.035f}, Hex(0x22336b), 22, 0, 0.015f));
            {
                std::vector<Vec2> star;
                // Points 36 degrees apart alternate between the outer and the inner radius,
                // starting at 90 degrees so that one tip points up.
                for (int i = 0; i < 10; ++i) {
                    const float r = i % 2 == 0 ? 0.035f : 0.015f;
                    const float ang = kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
                    star.push_back({std::cos(ang) * r, 0.065f + std::sin(ang) * r});
                }
                d.AddPart(Poly(hat, std::move(star), Hex(0x1e4fd8), 23));
            }
            break;
    }
}

// Makes a new rig at each call; CharacterRig does the sharing. Bones come first because parts and
// tracks refer to them by index, and a parent comes before its children for the same reason.
std::shared_ptr<const SkeletonData> Build(Environment e) {
    auto d = std::make_shared<SkeletonData>();
    const Look look = LookFor(e);
    const Color skin = Hex(0xffd9b3);

    // Offsets are from the parent: the hat sits at -0.08 + 0.13 + 0.2 = 0.25 and the soles at
    // -0.08 - 0.09 - 0.14 - 0.0275 = -0.3375. The keys of the death scenes depend on these
    // numbers.
    const int root = d->AddBone("root", -1, {});
    const int body = d->AddBone("body", root, {{0, -0.08f}, 0, {1, 1}});
    const int head = d->AddBone("head", body, {{0, 0.13f}, 0, {1, 1}});
    const int legL = d->AddBone("legL", body, {{-0.065f, -0.09f}, 0, {1, 1}});
    const int legR = d->AddBone("legR", body, {{0.065f, -0.09f}, 0, {1, 1}});
    const int armL = d->AddBone("armL", body, {{-0.13f, 0.05f}, 0, {1, 1}});
    const int armR = d->AddBone("armR", body, {{0.13f, 0.05f}, 0, {1, 1}});
    const int hat = d->AddBone("hat", head, {{0, 0.2f}, 0, {1, 1}});

    // Legs and shoes behind the body.
    for (int leg : {legL, legR}) {
        // The capsule hangs from the bone's origin at the hip, so Walk's rotation swings the leg
        // from there. The shoe sits 0.02 forward on both legs.
        d->AddPart(Part(leg, RigShape::Capsule, {0, -0.06f}, {0.14f, 0.065f}, look.legs, 0, 90));
        d->AddPart(Part(leg, RigShape::Ellipse, {0.02f, -0.14f}, {0.1f, 0.055f}, Hex(0x263238), 1));
    }
    // Far arm behind, near arm in front.
    d->AddPart(Part(armL, RigShape::Capsule, {0, -0.05f}, {0.13f, 0.055f}, Darker(look.body, 0.85f), 2, 90));
    d->AddPart(Part(armL, RigShape::Circle, {0, -0.12f}, {0.06f, 0.06f}, skin, 3));
    d->AddPart(Part(body, RigShape::RoundRect, {0, 0.01f}, {0.27f, 0.22f}, look.body, 4, 0, 0.1f));
    d->AddPart(Part(armR, RigShape::Capsule, {0, -0.05f}, {0.13f, 0.055f}, Darker(look.body, 0.85f), 5, 90));
    d->AddPart(Part(armR, RigShape::Circle, {0, -0.12f}, {0.06f, 0.06f}, skin, 6));

    // The big round head and its face, looking the way it walks (right).
    d->AddPart(Part(head, RigShape::Circle, {0, 0.08f}, {0.34f, 0.34f}, skin, 10));
    // The eyes' middle is 0.0175 right of centre and the pupils lie a further 0.015 to the right,
    // which turns the gaze that way.
    for (float x : {-0.035f, 0.07f}) {
        RigPart eye = Part(head, RigShape::Ellipse, {x, 0.1f}, {0.095f, 0.12f}, Hex(0xffffff), 11);
        eye.outline = Hex(0x3a2a20);
        eye.outlineWidth = 0.01f;
        d->AddPart(eye);
        d->AddPart(Part(head, RigShape::Circle, {x + 0.015f, 0.095f}, {0.05f, 0.05f}, Hex(0x1b1b24), 12));
        RigPart shine =
            Part(head, RigShape::Circle, {x + 0.025f, 0.11f}, {0.016f, 0.016f}, Hex(0xffffff), 13);
        // The usual 0.018 outline would be wider than the 0.016 dot.
        shine.outlineWidth = 0;
        d->AddPart(shine);
    }
    RigPart cheek = Part(head, RigShape::Ellipse, {0.12f, 0.03f}, {0.05f, 0.03f}, Hex(0xff9e9e), 11);
    cheek.outlineWidth = 0;
    d->AddPart(cheek);
    RigPart mouth = Part(head, RigShape::Ellipse, {0.05f, -0.025f}, {0.05f, 0.022f}, Hex(0xb23a48), 12);
    mouth.outlineWidth = 0.008f;
    d->AddPart(mouth);
    AddHeadwear(*d, hat, e, look);

    {  // Idle: a slow breath.
        // A looping clip has to end each track on the value it began with, or the figure jumps at
        // the repeat.
        lark::RigClip clip{"Idle", 1.6f, true, {}};
        Track(clip, body, RigChannel::ScaleY, {{0, 1}, {0.8f, 1.04f}, {1.6f, 1}});
        Track(clip, head, RigChannel::Y, {{0, 0}, {0.8f, 0.008f}, {1.6f, 0}});
        Track(clip, armL, RigChannel::Rotation, {{0, 0}, {0.8f, -4}, {1.6f, 0}});
        Track(clip, armR, RigChannel::Rotation, {{0, 0}, {0.8f, 4}, {1.6f, 0}});
        d->clips.push_back(std::move(clip));
    }
    {  // Walk: legs and arms swing, the whole figure bobs twice per cycle.
        lark::RigClip clip{"Walk", 0.5f, true, {}};
        // Left and right are half a cycle apart and each arm goes against its own leg: at 0 the
        // left leg is at 28 and the left arm at -24.
        Track(clip, legL, RigChannel::Rotation, {{0, 28}, {0.25f, -28}, {0.5f, 28}});
        Track(clip, legR, RigChannel::Rotation, {{0, -28}, {0.25f, 28}, {0.5f, -28}});
        Track(clip, armL, RigChannel::Rotation, {{0, -24}, {0.25f, 24}, {0.5f, -24}});
        Track(clip, armR, RigChannel::Rotation, {{0, 24}, {0.25f, -24}, {0.5f, 24}});
        // Highest at 0.125 and 0.375, when the legs pass each other, and down when they are
        // spread.
        Track(clip, root, RigChannel::Y, {{0, 0}, {0.125f, 0.035f}, {0.25f, 0}, {0.375f, 0.035f}, {0.5f, 0}});
        Track(clip, head, RigChannel::Rotation, {{0, -3}, {0.25f, 3}, {0.5f, -3}});
        d->clips.push_back(std::move(clip));
    }
    {  // Win: jumps with both arms up.
        lark::RigClip clip{"Win", 0.8f, true, {}};
        Track(clip, root, RigChannel::Y, {{0, 0}, {0.3f, 0.22f}, {0.55f, 0}, {0.8f, 0}});
        // At 0 an arm hangs down, so 160 raises it almost upright; the signs tilt each arm out to
        // its own side.
        Track(clip, armL, RigChannel::Rotation, {{0, -160}, {0.3f, -170}, {0.55f, -150}, {0.8f, -160}});
        Track(clip, armR, RigChannel::Rotation, {{0, 160}, {0.3f, 170}, {0.55f, 150}, {0.8f, 160}});
        // Cartoon stretch, so the hands clear the big head.
        Track(clip, armL, RigChannel::ScaleY, {{0, 1.8f}, {0.8f, 1.8f}});
        // A hand 0.12 from the shoulder moves out to 0.216; at 160 degrees it is then 0.13 +
        // 0.074, about 0.2 to the side, past the head's radius of 0.17.
        Track(clip, armR, RigChannel::ScaleY, {{0, 1.8f}, {0.8f, 1.8f}});
        Track(clip, legL, RigChannel::Rotation, {{0, 0}, {0.3f, 18}, {0.55f, 0}, {0.8f, 0}});
        Track(clip, legR, RigChannel::Rotation, {{0, 0}, {0.3f, -18}, {0.55f, 0}, {0.8f, 0}});
        Track(clip, body, RigChannel::ScaleY, {{0, 0.94f}, {0.3f, 1.04f}, {0.55f, 0.94f}, {0.8f, 0.94f}});
        d->clips.push_back(std::move(clip));
    }
    return d;
}

// Stars circling a knocked-out character, hidden until a clip scales their bone up.
void AddStars(SkeletonData& d, int bone, std::initializer_list<Vec2> _at) {
    for (const Vec2 at : _at) {
        std::vector<Vec2> star;
        for (int k = 0; k < 10; ++k) {
            const float r = k % 2 == 0 ? 0.1f : 0.045f;
            const float ang = kPi / 2 + kPi * static_cast<float>(k) / 5.0f;
            star.push_back({at.x + std::cos(ang) * r, at.y + std::sin(ang) * r});
        }
        d.AddPart(Poly(bone, std::move(star), Hex(0xffd21f), 45));
    }
}

// The character under a falling press: the press drops, the figure flattens and stars circle
// it.
void AddSquash(SkeletonData& d) {
    // Looked up by the names Build gives; a bone renamed there has to be renamed here and in
    // AddGrab.
    const int root = d.FindBone("root"), body = d.FindBone("body");
    // A child of root, not of body, so flattening the body leaves the press in shape.
    const int press = d.AddBone("press", root, {});
    const int stars = d.AddBone("stars", root, {});
    const Color steel = Hex(0x8a949e);
    d.AddPart(Part(press, RigShape::Capsule, {0, 3.5f}, {6.4f, 0.16f}, Darker(steel, 0.8f), 40, 90));
    d.AddPart(Part(press, RigShape::RoundRect, {0, 0.27f}, {1.2f, 0.5f}, steel, 41, 0, 0.04f));
    RigPart underside = Part(press, RigShape::RoundRect, {0, 0.03f}, {1.2f, 0.07f}, Darker(steel, 0.5f), 42);
    underside.outlineWidth = 0;
    d.AddPart(underside);
    // Stars beside the press and over its shoulder.
    AddStars(d, stars, {Vec2{-0.74f, -0.05f}, Vec2{0.76f, 0.05f}, Vec2{0.42f, 0.62f}});

    lark::RigClip clip{"Squashed", 1.6f, false, {}};
    // The press falls from above the view, meets the hat and flattens the figure to a pancake
    // whose feet stay on the floor.
    Track(clip, press, RigChannel::Y, {{0, 2.4f}, {0.28f, 0.42f}, {0.42f, -0.12f}, {1.6f, -0.12f}});
    Track(clip, body, RigChannel::ScaleY, {{0, 1}, {0.28f, 1}, {0.42f, 0.3f}, {1.6f, 0.3f}});
    Track(clip, body, RigChannel::ScaleX, {{0, 1}, {0.28f, 1}, {0.42f, 1.7f}, {1.6f, 1.7f}});
    // At scale 0.3 the soles come up from 0.2575 to 0.077 below the body bone. Lowering root by
    // 0.18 puts them at -0.18 - 0.08 - 0.077 = -0.337, level with the standing figure's. The press
    // hangs from root, so it sinks by the same 0.18 on top of its own keys.
    Track(clip, root, RigChannel::Y, {{0, 0}, {0.28f, 0}, {0.42f, -0.18f}, {1.6f, -0.18f}});
    // Zero until 0.45, just after the press lands at 0.42. ScaleY needs the same keys, or the
    // stars would be distorted as they grow.
    Track(clip, stars, RigChannel::ScaleX, {{0, 0}, {0.45f, 0}, {0.6f, 1}, {1.6f, 1}});
    Track(clip, stars, RigChannel::ScaleY, {{0, 0}, {0.45f, 0}, {0.6f, 1}, {1.6f, 1}});
    Track(clip, stars, RigChannel::Y, {{0, 0}, {0.6f, 0.06f}, {0.9f, -0.02f}, {1.2f, 0.06f}, {1.6f, 0}});
    Track(clip, stars, RigChannel::Rotation, {{0, 0}, {0.6f, 4}, {0.9f, -4}, {1.2f, 4}, {1.6f, 0}});
    d.clips.push_back(std::move(clip));
}

// The character taken by the claw: it drops from above the view with its fingers open, closes
// them around the head and hoists the figure up, legs kicking, until it swings out of reach.
void AddGrab(SkeletonData& d) {
    const int root = d.FindBone("root"), body = d.FindBone("body");
    const int legL = d.FindBone("legL"), legR = d.FindBone("legR");
    const int armL = d.FindBone("armL"), armR = d.FindBone("armR");
    // Under root, so lifting root raises claw and figure together and the claw's own Y can stay at
    // 0.34.
    const int claw = d.AddBone("claw", root, {});
    const int fingerL = d.AddBone("fingerL", claw, {{-0.215f, 0.04f}, 0, {1, 1}});
    const int fingerR = d.AddBone("fingerR", claw, {{0.215f, 0.04f}, 0, {1, 1}});
    const Color steel = Hex(0x8d98a3), hub = Hex(0x6f7a84), grip = Hex(0xe8462a);
    d.AddPart(Part(claw, RigShape::RoundRect, {0, 1.9f}, {0.1f, 3.6f}, steel, 40));
    // Closed, the fingers hug the sides of the head and tuck their tips under the cheeks.
    for (const int finger : {fingerL, fingerR}) {
        // Mirrors the tip: the left one goes 0.035 to the right and tilts by 35 degrees, the right
        // one does the opposite.
        const float in = finger == fingerL ? 1.0f : -1.0f;  // towards the middle
        d.AddPart(Part(finger, RigShape::Capsule, {0, -0.17f}, {0.38f, 0.07f}, grip, 41, 90));
        d.AddPart(Part(finger, RigShape::Capsule, {in * 0.035f, -0.345f}, {0.12f, 0.06f}, grip, 42, in * 35));
    }
    d.AddPart(Part(claw, RigShape::RoundRect, {0, 0.09f}, {0.56f, 0.16f}, hub, 43, 0, 0.04f));
    RigPart underside = Part(claw, RigShape::RoundRect, {0, 0.025f}, {0.54f, 0.04f}, Darker(hub, 0.5f), 44);
    underside.outlineWidth = 0;
    d.AddPart(underside);

    lark::RigClip clip{"Grabbed", 2.0f, false, {}};
    // Down to just above the hat, fingers open; they close around the head.
    Track(clip, claw, RigChannel::Y, {{0, 2.6f}, {0.32f, 0.34f}, {2.0f, 0.34f}});
    // The fingers start to close at 0.34, after the claw arrives at 0.32, and are shut at 0.48,
    // before root lifts at 0.55; moving one of these keys means checking the others. A closed tip
    // is centred at 0.34 + 0.04 - 0.345 = 0.035, below the head's middle at 0.13.
    Track(clip, fingerL, RigChannel::Rotation, {{0, -40}, {0.34f, -40}, {0.48f, 0}, {2.0f, 0}});
    Track(clip, fingerR, RigChannel::Rotation, {{0, 40}, {0.34f, 40}, {0.48f, 0}, {2.0f, 0}});
    // Up it goes with the figure, which dangles from the claw, kicking and waving.
    Track(clip, root, RigChannel::Y, {{0, 0}, {0.55f, 0}, {1.3f, 1.0f}, {2.0f, 1.15f}});
    Track(clip, body, RigChannel::ScaleY, {{0, 1}, {0.48f, 1}, {0.6f, 1.08f}, {2.0f, 1.08f}});
    Track(clip, legL, RigChannel::Rotation,
          {{0, 0},
           {0.55f, 0},
           {0.7f, 30},
           {0.85f, -20},
           {1.0f, 30},
           {1.15f, -20},
           {1.3f, 30},
           {1.45f, -20},
           {1.6f, 25},
           {1.8f, -10},
           {2.0f, 10}});
    // Opposite in sign to the left leg at each kick, with smaller swings from 1.6 on.
    Track(clip, legR, RigChannel::Rotation,
          {{0, 0},
           {0.55f, 0},
           {0.7f, -25},
           {0.85f, 25},
           {1.0f, -25},
           {1.15f, 25},
           {1.3f, -25},
           {1.45f, 25},
           {1.6f, -20},
           {1.8f, 10},
           {2.0f, -10}});
    // Arms flung out to the sides, flapping.
    Track(clip, armL, RigChannel::Rotation,
          {{0, 0}, {0.3f, -100}, {0.6f, -125}, {0.9f, -85}, {1.2f, -125}, {1.5f, -85}, {2.0f, -110}});
    // Out of step with the left arm: at 0.6 the left is at its widest, 125, while the right is at
    // 85.
    Track(clip, armR, RigChannel::Rotation,
          {{0, 0}, {0.3f, 100}, {0.6f, 85}, {0.9f, 125}, {1.2f, 85}, {1.5f, 125}, {2.0f, 100}});
    d.clips.push_back(std::move(clip));
}

// Each death scene: its clip's name and what it adds to the character.
struct DeathScene {
    // Has to match both the name callers ask for and the clip that add puts in the rig.
    std::string_view clip;
    void (*add)(SkeletonData&);
};
// The search and the cache in DeathSceneRig take their size from this table, so a new row needs no
// change there.
constexpr DeathScene kDeathScenes[] = {{"Squashed", AddSquash}, {"Grabbed", AddGrab}};
constexpr size_t kDeathSceneCount = std::size(kDeathScenes);

}  // namespace

// Copies the shared rig for the look, adds the scene to the copy and keeps it, so the same look
// and scene give the same pointer each time.
std::shared_ptr<const lark::SkeletonData> DeathSceneRig(Environment _look, std::string_view _clip) {
    size_t scene = 0;
    while (scene < kDeathSceneCount && kDeathScenes[scene].clip != _clip) ++scene;
    if (scene == kDeathSceneCount) return nullptr;
    static std::array<std::array<std::shared_ptr<const SkeletonData>, EnvironmentCount>, kDeathSceneCount>
        rigs;
    static std::mutex mutex;
    const auto i = static_cast<size_t>(_look) < rigs[scene].size() ? static_cast<size_t>(_look) : 0;
    {
        // Held only for the lookup, so building happens unlocked and CharacterRig's mutex is never
        // taken inside this one.
        const std::lock_guard lock(mutex);
        if (rigs[scene][i]) return rigs[scene][i];
    }
    // A copy, because the base rig is shared with ordinary characters and must not gain bones or
    // clips.
    auto rig = std::make_shared<SkeletonData>(*CharacterRig(static_cast<Environment>(i)));
    kDeathScenes[scene].add(*rig);
    const std::lock_guard lock(mutex);
    // Another thread may have stored its rig meanwhile; the first one stays and this one is
    // dropped, so callers share one rig.
    if (!rigs[scene][i]) rigs[scene][i] = std::move(rig);
    return rigs[scene][i];
}

// Builds while holding the lock, so two threads asking for one look cannot build it twice. Build
// must therefore not call back here: the mutex is not recursive.
std::shared_ptr<const lark::SkeletonData> CharacterRig(Environment _look) {
    static std::array<std::shared_ptr<const SkeletonData>, EnvironmentCount> rigs;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    const auto i = static_cast<size_t>(_look);
    // Not cached: a value out of range gets a new Metro rig at each call.
    if (i >= rigs.size()) return Build(Environment::Metro);
    if (!rigs[i]) rigs[i] = Build(_look);
    return rigs[i];
}

}  // namespace Larkmoor
