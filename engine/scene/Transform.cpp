/*
 * Turns local position, rotation and scale into world values and back, and edits the parent and
 * child links. World values are computed on demand by Refresh and cached with a stamp from one
 * clock shared by all transforms. A change stamps only the transform it happens to; descendants
 * notice by walking up their parents. Whoever relinks an object must therefore call Touch, or
 * stale world values would be served.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace lark {

namespace {
// Turns counter-clockwise for positive angles with y up: (1, 0) by 90 degrees gives (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// An axis scaled to almost nothing cannot be inverted; it yields 0 instead of infinity or NaN.
float SafeDiv(float a, float b) {
    return std::fabs(b) > 1e-12f ? a / b : 0.0f;
}
}  // namespace

// The scene root is reported as no parent, so for top-level objects local and world values are the
// same.
Transform* Transform::parent() const {
    GameObject* p = owner_->parent_;
    return p && !p->isSceneRoot_ ? &p->transform_ : nullptr;
}

bool Transform::ChangedSince(uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t->changed_ > stamp) return true;
    return false;
}

// A cache stamped 5 is stale once this transform or a parent is stamped 6. Stamp 0 means never
// computed, which is why the clock starts at 1.
void Transform::Refresh() const {
    if (cachedAt_ != 0 && !ChangedSince(cachedAt_)) return;
    const Transform* p = parent();
    worldPosition_ = p ? p->TransformPoint(localPosition_) : localPosition_;
    float r = localRotation_;
    // Angles are summed without wrapping: 270 under 180 reads as 450.
    for (const Transform* q = p; q; q = q->parent()) r += q->localRotation_;
    worldRotation_ = r;
    Vec3 s = localScale_;
    for (const Transform* q = p; q; q = q->parent())
        s = {s.x * q->localScale_.x, s.y * q->localScale_.y, s.z * q->localScale_.z};
    worldScale_ = s;
    cachedAt_ = clock_;
}

Vec3 Transform::position() const {
    Refresh();
    return worldPosition_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

float Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

// Under a parent turned by 30, a world angle of 90 is stored as 60.
void Transform::SetRotation(float worldDegrees) {
    const Transform* p = parent();
    SetLocalRotation(p ? worldDegrees - p->rotation() : worldDegrees);
}

Vec3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

// Scales, then turns, then moves. With origin (10, 0), scale 2 and rotation 90, local (1, 0)
// becomes (2, 0), then (0, 2), then (10, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 origin = position();
    Vec3 s = lossyScale();
    Vec2 d = Rotate({local.x * s.x, local.y * s.y}, rotation());
    return {origin.x + d.x, origin.y + d.y, origin.z + local.z * s.z};
}

// Undoes TransformPoint in the opposite order: (10, 2) becomes (0, 2), then (2, 0), then (1, 0).
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 origin = position();
    Vec3 s = lossyScale();
    Vec2 d = Rotate(world.xy() - origin.xy(), -rotation());
    return {SafeDiv(d.x, s.x), SafeDiv(d.y, s.y), SafeDiv(world.z - origin.z, s.z)};
}

// Directions are only turned; position and scale play no part, so the length is kept.
Vec2 Transform::TransformDirection(Vec2 local) const {
    return Rotate(local, rotation());
}
Vec2 Transform::InverseTransformDirection(Vec2 world) const {
    return Rotate(world, -rotation());
}

void Transform::SetParent(Transform* newParent, bool worldStays) {
    GameObject* self = owner_;
    GameObject* target = newParent ? newParent->owner_ : (self->scene_ ? self->scene_->root() : nullptr);
    if (target == self->parent_) return;
    for (GameObject* a = target; a; a = a->parent_)
        if (a == self) return;  // cannot become a child of its own descendant

    // Read before the links change, because afterwards these calls would answer for the new
    // parent.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = self->activeInHierarchy();

    std::unique_ptr<GameObject> holder;
    if (GameObject* old = self->parent_) {
        auto& list = old->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == self; });
        if (it == list.end()) return;
        holder = std::move(*it);
        list.erase(it);
    } else {
        return;  // a free-standing template root is owned by whoever made it
    }
    self->parent_ = target;
    if (target) target->children_.push_back(std::move(holder));
    GameObject::ActivationChanged();
    // The local values may stay equal while the world ones differ, and the setters below touch
    // only on a difference.
    Touch();

    if (worldStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Local scale is the old world scale divided by the new parent's: 2 under a parent of 4
        // becomes 0.5.
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::One();
        SetLocalScale(
            {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)});
    }
    bool nowActive = self->activeInHierarchy();
    if (nowActive != wasActive) self->PropagateActivation(nowActive);
}

// An empty path gives this transform. At each step the first child with the name is taken, with no
// return to try a later one of the same name.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& c : cur->owner_->children_)
            if (c->name == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children_.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_->children_[static_cast<size_t>(index)]->transform_;
}

int Transform::GetSiblingIndex() const {
    GameObject* p = owner_->parent_;
    if (!p) return 0;
    for (size_t i = 0; i < p->children_.size(); ++i)
        if (p->children_[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

// The index is the final place after removal: moving A to 2 in A, B, C leaves B, C and inserts A
// at the end. Out-of-range values are clamped.
void Transform::SetSiblingIndex(int index) {
    GameObject* p = owner_->parent_;
    if (!p) return;
    auto& list = p->children_;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto holder = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(holder));
    GameObject::TreeChanged();
}

}  // namespace lark
