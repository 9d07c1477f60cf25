/*
 * Turns keyframed clips into bone poses and draws flat shapes on the bones. A pose is used in a
 * fixed order: Reset puts the bones at rest, Apply blends one or more clips over that,
 * ComputeWorld chains the local poses down the tree, and DrawSkeleton reads the resulting
 * transforms. The same SkeletonData has to be passed throughout, since poses, tracks and parts
 * refer to bones by index. Parents must come before their children in the bone list.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace lark {

// Times outside the keys hold the first or last value, and a track without keys gives 0.
float RigTrack::Sample(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. The two checks above guarantee that it exists
    // and has a key before it. With keys at 1 and 3, time 1.5 gives t = 0.25 before easing.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const RigKey& k) { return t < k.time; });
    const RigKey& b = *it;
    const RigKey& a = *(it - 1);
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1;
    return Lerp(a.value, b.value, SmoothStep01(t));
}

// Returns the new bone's index, which children pass as their parent; -1 makes a root.
int SkeletonData::AddBone(std::string name, int parent, BonePose rest) {
    bones.push_back({std::move(name), parent, rest});
    return static_cast<int>(bones.size()) - 1;
}

int SkeletonData::FindBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

void SkeletonData::AddPart(RigPart part) {
    // upper_bound places a part after those of equal order, so ties draw in the order they were
    // added.
    auto it = std::upper_bound(parts.begin(), parts.end(), part.order,
                               [](int order, const RigPart& p) { return order < p.order; });
    parts.insert(it, std::move(part));
}

const RigClip* SkeletonData::FindClip(std::string_view name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

void SkeletonPose::Reset(const SkeletonData& data) {
    local_.resize(data.bones.size());
    world_.resize(data.bones.size());
    for (size_t i = 0; i < data.bones.size(); ++i) local_[i] = data.bones[i].rest;
}

// Builds the clip's whole pose from rest in scratch_, then moves local_ towards it by weight.
// Bones without a track are therefore pulled back to rest as well. Reset must have sized local_
// for the same data.
void SkeletonPose::Apply(const SkeletonData& data, const RigClip& clip, float time, float weight) {
    if (weight <= 0) return;
    // With length 1, time 2.5 samples at 0.5, and time 1 wraps to 0. Clips that don't loop keep
    // their time, and Sample holds the last key.
    if (clip.loop && clip.length > 0) time = std::fmod(std::max(0.0f, time), clip.length);
    scratch_.resize(data.bones.size());
    for (size_t i = 0; i < data.bones.size(); ++i) scratch_[i] = data.bones[i].rest;
    for (const auto& track : clip.tracks) {
        if (track.bone < 0 || track.bone >= static_cast<int>(scratch_.size())) continue;
        BonePose& p = scratch_[static_cast<size_t>(track.bone)];
        float v = track.Sample(time);
        switch (track.channel) {
            case RigChannel::Rotation:
                p.rotation += v;
                break;
            case RigChannel::X:
                p.position.x += v;
                break;
            case RigChannel::Y:
                p.position.y += v;
                break;
            case RigChannel::ScaleX:
                p.scale.x *= v;
                break;
            case RigChannel::ScaleY:
                p.scale.y *= v;
                break;
        }
    }
    weight = std::min(weight, 1.0f);
    for (size_t i = 0; i < local_.size(); ++i) {
        BonePose& d = local_[i];
        const BonePose& s = scratch_[i];
        d.position = Vec2::Lerp(d.position, s.position, weight);
        // Angles blend as plain numbers, not by the shortest way round: halfway from 350 to 10 is
        // 180.
        d.rotation = Lerp(d.rotation, s.rotation, weight);
        d.scale = Vec2::Lerp(d.scale, s.scale, weight);
    }
}

void SkeletonPose::ComputeWorld(const SkeletonData& data, const Affine2& root) {
    world_.resize(data.bones.size());
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const BonePose& p = local_[i];
        Affine2 l = Affine2::FromTrs(p.position, p.rotation * kDeg2Rad, p.scale);
        int parent = data.bones[i].parent;
        // The parent's entry was filled earlier in this same pass, which is why parents must
        // precede children.
        world_[i] = (parent >= 0 ? world_[static_cast<size_t>(parent)] : root) * l;
    }
}

namespace {
Color Tinted(Color c, Color t) {
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}
}  // namespace

void DrawSkeleton(Renderer& renderer, const SkeletonData& data, const SkeletonPose& pose, Color tint) {
    // Each part sets a full transform built from this one, so parts don't accumulate; it is put
    // back at the end.
    const Affine2 saved = renderer.Transform();
    for (const auto& part : data.parts) {
        if (part.bone < 0 || part.bone >= static_cast<int>(data.bones.size())) continue;
        Affine2 local = Affine2::FromTrs(part.center, part.rotation * kDeg2Rad);
        renderer.SetTransform(saved * pose.World(part.bone) * local);
        Color fill = Tinted(part.fill, tint), line = Tinted(part.outline, tint);
        float ow = part.outlineWidth;
        switch (part.shape) {
            case RigShape::Circle:
                renderer.FillCircle({0, 0}, part.size.x * 0.5f, fill);
                if (ow > 0) renderer.DrawCircle({0, 0}, part.size.x * 0.5f, ow, line);
                break;
            case RigShape::Ellipse:
                renderer.FillEllipse({0, 0}, part.size * 0.5f, 0, fill);
                if (ow > 0) renderer.DrawEllipse({0, 0}, part.size * 0.5f, 0, ow, line);
                break;
            case RigShape::Capsule: {
                // A line with round caps, its outline drawn first and a little wider.
                Vec2 a{-part.size.x * 0.5f, 0}, b{part.size.x * 0.5f, 0};
                if (ow > 0) renderer.DrawLine(a, b, part.size.y + 2 * ow, line);
                renderer.DrawLine(a, b, part.size.y, fill);
                break;
            }
            case RigShape::RoundRect: {
                Rect r{-part.size.x * 0.5f, -part.size.y * 0.5f, part.size.x, part.size.y};
                renderer.FillRect(r, fill, part.corner);
                if (ow > 0) renderer.DrawRect(r, ow, line, part.corner);
                break;
            }
            case RigShape::Polygon:
                // Fewer than three points enclose no area, so neither fill nor outline is drawn.
                if (part.points.size() >= 3) {
                    renderer.FillPolygon(part.points, fill);
                    if (ow > 0) {
                        LineStyle style;
                        style.width = ow;
                        style.colors = Gradient(line);
                        style.closed = true;
                        renderer.DrawPolyline(part.points, style);
                    }
                }
                break;
        }
    }
    renderer.SetTransform(saved);
}

}  // namespace lark
