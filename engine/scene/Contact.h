#pragma once
// What a contact callback receives. Filled by the physics layer after each step.

#include "engine/core/Math.h"

namespace lark {

class Collider2D;
class Rigidbody2D;
class GameObject;

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;  // from the other collider towards this one
    float normalImpulse = 0;
    float tangentImpulse = 0;
};

struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Rigidbody2D* rigidbody = nullptr;     // the other body, if any
    GameObject* gameObject = nullptr;     // the other object
    Vec2 relativeVelocity;
    ContactPoint2D contacts[2];
    int contactCount = 0;
};

}  // namespace lark
