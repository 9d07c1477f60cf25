#pragma once
// Position, rotation (degrees about z) and scale of an object relative to its parent.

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
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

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
    friend struct SceneCloner;
    GameObject* owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace lark
