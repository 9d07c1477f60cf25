#pragma once
// Plays a rig's clips as named states ("Idle", "Walk", "Win") on the object it sits on, with
// a short cross-fade between states, and draws the rig at the object's transform.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/Skeleton.h"
#include "engine/render/SceneRenderers.h"

namespace lark {

struct RigStateInfo {
    std::string_view name;
    float length = 0;
    float normalizedTime = 0;  // grows past 1 as a looping clip repeats
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class SkeletonAnimator : public RendererComponent {
    LARK_COMPONENT(SkeletonAnimator)
public:
    SkeletonAnimator() = default;

    // Rigs are shared between copies (they never change once built).
    void SetSkeleton(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* skeleton() const { return data_.get(); }

    std::string defaultState = "Idle";
    float crossFade = 0.12f;  // seconds
    float speed = 1;
    Color tint{1, 1, 1, 1};

    // Unknown states log a warning and change nothing.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    RigStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // Moves time on; Update calls it with the frame's delta.
    void Advance(float dt);
    const SkeletonPose& pose() const { return pose_; }
    // World transform of a bone (after the last Advance).
    Affine2 BoneWorld(std::string_view bone) const;

    // Draws in the object's space (the render system has set its transform).
    void Draw(Renderer& renderer) override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

private:
    void Evaluate();
    std::shared_ptr<const SkeletonData> data_;
    const RigClip* current_ = nullptr;
    const RigClip* previous_ = nullptr;
    float time_ = 0, previousTime_ = 0, fade_ = 0;
    SkeletonPose pose_;
};

}  // namespace lark
