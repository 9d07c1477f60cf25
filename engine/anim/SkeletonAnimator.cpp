/*
 * Keeps a current clip and, during a cross-fade, the one before it, and rebuilds the pose from
 * both whenever time moves. Play picks the clips, Advance moves their clocks and the fade, and
 * Evaluate writes the pose that Draw and BoneWorld read. The clip pointers point into the shared
 * skeleton data, so they are valid only while data_ holds it.
 */
#include "engine/anim/SkeletonAnimator.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace lark {

void SkeletonAnimator::SetSkeleton(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    // Both pointers refer to clips of the old data and must not outlive it.
    current_ = previous_ = nullptr;
    if (data_) {
        pose_.Reset(*data_);
        if (!defaultState.empty() && data_->FindClip(defaultState)) Play(defaultState);
    }
}

void SkeletonAnimator::Play(std::string_view state, int, float normalizedTime) {
    const RigClip* clip = data_ ? data_->FindClip(state) : nullptr;
    if (!clip) {
        Log::Warning("Animation state '" + std::string(state) + "' not found on " +
                     (gameObject() ? gameObject()->FullName() : std::string("a rig")));
        return;
    }
    // Only two clips are ever blended: a Play during a fade drops the older one. Replaying the
    // current clip restarts it without a fade.
    if (current_ && current_ != clip && crossFade > 0) {
        previous_ = current_;
        previousTime_ = time_;
        fade_ = 0;
    } else {
        previous_ = nullptr;
    }
    current_ = clip;
    time_ = normalizedTime * clip->length;
    Evaluate();
}

RigStateInfo SkeletonAnimator::GetCurrentAnimatorStateInfo(int) const {
    if (!current_) return {};
    float n = current_->length > 0 ? time_ / current_->length : 1;
    return {current_->name, current_->length, n};
}

void SkeletonAnimator::Advance(float dt) {
    if (!current_) return;
    dt *= speed;
    time_ += dt;
    if (!current_->loop) time_ = std::min(time_, current_->length);
    if (previous_) {
        previousTime_ += dt;
        // dt is already scaled by speed, so at speed 2 a 0.12 s fade takes 0.06 s.
        fade_ += crossFade > 0 ? dt / crossFade : 1;
        if (fade_ >= 1) previous_ = nullptr;
    }
    Evaluate();
}

void SkeletonAnimator::Evaluate() {
    if (!data_) return;
    pose_.Reset(*data_);
    if (previous_) {
        pose_.Apply(*data_, *previous_, previousTime_, 1);
        pose_.Apply(*data_, *current_, time_, SmoothStep01(fade_));
    } else if (current_) {
        pose_.Apply(*data_, *current_, time_, 1);
    }
}

Affine2 SkeletonAnimator::BoneWorld(std::string_view bone) const {
    int i = data_ ? data_->FindBone(bone) : -1;
    if (i < 0 || i >= static_cast<int>(pose_.local().size())) return {};
    // Works on a copy because ComputeWorld would overwrite the transforms, and this root includes
    // the object's own placement.
    auto copy = pose_;
    const Transform& t = transform();
    Vec3 p = t.position(), s = t.lossyScale();
    copy.ComputeWorld(*data_, Affine2::FromTrs(p.xy(), t.rotation() * kDeg2Rad, {s.x, s.y}));
    return copy.World(i);
}

void SkeletonAnimator::Draw(Renderer& renderer) {
    if (!data_) return;
    // The root is identity because the renderer already carries the object's transform.
    pose_.ComputeWorld(*data_, Affine2{});
    DrawSkeleton(renderer, *data_, pose_, tint);
}

void SkeletonAnimator::Fields(FieldVisitor& v) {
    v.Field("defaultState", defaultState);
    v.Field("crossFade", crossFade);
    v.Field("speed", speed);
    v.Field("tint", tint);
    RendererComponent::Fields(v);
}

void SkeletonAnimator::OnEnable() {
    if (data_ && !defaultState.empty() && data_->FindClip(defaultState)) Play(defaultState);
}

void SkeletonAnimator::Update() {
    if (auto* rt = Runtime::Current()) Advance(rt->time().deltaTime());
}

}  // namespace lark
