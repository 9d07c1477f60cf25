#pragma once
// A small skeletal rig: bones in a tree, flat shapes drawn on the bones, and keyframed clips
// that move the bones. Clips are sampled by time and cross-faded when the state changes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace lark {

class Renderer;

struct BonePose {
    Vec2 position;
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 scale{1, 1};
};

struct RigBone {
    std::string name;
    int parent = -1;  // bones come after their parents
    BonePose rest;
};

enum class RigShape { Circle, Ellipse, Capsule, RoundRect, Polygon };

// A shape attached to a bone, in the bone's space.
struct RigPart {
    int bone = 0;
    RigShape shape = RigShape::Circle;
    Vec2 center;
    Vec2 size{0.1f, 0.1f};  // diameter for circles; width and height otherwise; capsule: length and thickness
    float rotation = 0;     // degrees
    float corner = 0;       // round-rect corner radius
    std::vector<Vec2> points;  // polygon outline
    Color fill{1, 1, 1, 1};
    Color outline{0, 0, 0, 1};
    float outlineWidth = 0.02f;
    int order = 0;  // higher draws later
};

enum class RigChannel { Rotation, X, Y, ScaleX, ScaleY };

struct RigKey {
    float time = 0;
    float value = 0;
};

// Values are offsets from the rest pose (scales multiply).
struct RigTrack {
    int bone = 0;
    RigChannel channel = RigChannel::Rotation;
    std::vector<RigKey> keys;  // increasing time; eased between keys
    float Sample(float time) const;
};

struct RigClip {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<RigTrack> tracks;
};

struct SkeletonData {
    std::vector<RigBone> bones;
    std::vector<RigPart> parts;  // kept sorted by order
    std::vector<RigClip> clips;

    int AddBone(std::string name, int parent, BonePose rest);
    int FindBone(std::string_view name) const;
    void AddPart(RigPart part);
    const RigClip* FindClip(std::string_view name) const;
};

// The bones' poses for one moment.
class SkeletonPose {
public:
    void Reset(const SkeletonData& data);
    // Blends the clip at `time` into the pose with weight 0..1 over what is there.
    void Apply(const SkeletonData& data, const RigClip& clip, float time, float weight);
    void ComputeWorld(const SkeletonData& data, const Affine2& root);
    const std::vector<BonePose>& local() const { return local_; }
    const Affine2& World(int bone) const { return world_[static_cast<size_t>(bone)]; }

private:
    std::vector<BonePose> local_, scratch_;
    std::vector<Affine2> world_;
};

// Draws every part through the bones' world transforms; tint multiplies every colour.
void DrawSkeleton(Renderer& renderer, const SkeletonData& data, const SkeletonPose& pose,
                  Color tint = {1, 1, 1, 1});

}  // namespace lark
