#pragma once
// Position, rotation (degrees about z) and scale of an object relative to its parent.

#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace lark {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (!(p == localPosition_)) Touch();
        localPosition_ = p;
    }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) {
        if (!(degrees == localRotation_)) Touch();
        localRotation_ = degrees;
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        if (!(s == localScale_)) Touch();
        localScale_ = s;
    }

    // The world values are kept until this object or a parent moves, turns, scales or is
    // re-parented.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    // A stamp of the moment: ChangedSince(stamp) later tells whether this object's place, turn
    // or scale in the world changed meanwhile (its own or a parent's), so a copy of them kept
    // elsewhere (a physics body's) needs no refresh when it did not.
    static uint64_t Now() { return clock_; }
    bool ChangedSince(uint64_t stamp) const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec2 TransformDirection(Vec2 local) const;
    Vec2 InverseTransformDirection(Vec2 world) const;
    Vec2 right() const { return TransformDirection({1, 0}).Normalized(); }
    Vec2 up() const { return TransformDirection({0, 1}).Normalized(); }

    // Re-parents the owner; with worldStays the world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldStays = true);
    // Child by name, or by a path of names separated by "/" (direct children at each step).
    Transform* Find(std::string_view path) const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

private:
    friend class GameObject;
    friend class Scene;
    friend struct SceneCloner;
    void Touch() { changed_ = ++clock_; }
    void Refresh() const;

    GameObject* owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    uint64_t changed_ = 0;
    // World values as of cachedAt_ (0: none yet).
    mutable uint64_t cachedAt_ = 0;
    mutable Vec3 worldPosition_{};
    mutable float worldRotation_ = 0;
    mutable Vec3 worldScale_{1, 1, 1};
    static inline uint64_t clock_ = 1;
};

}  // namespace lark
