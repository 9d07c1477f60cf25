#pragma once
// A world with a wide static floor whose top is at y = 0, plus helpers to add things and step.

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layers.h"

namespace lark::test {

constexpr float kDt = 1.0f / 60.0f;

class WorldTest : public ::testing::Test {
protected:
    PhysicsWorld world;
    BodyId floorBody;
    ColliderId floorCollider;

    void SetUp() override {
        Layers::ResetNames();  // layer names are process-wide
        BodyDef d;
        d.type = BodyType::Static;
        d.position = {0, -0.5f};
        floorBody = world.CreateBody(d);
        floorCollider = world.CreateCollider(floorBody, {}, ShapeDef::Box({40, 1}));
    }

    BodyId Body(Vec2 pos, BodyType type = BodyType::Dynamic) {
        BodyDef d;
        d.type = type;
        d.position = pos;
        return world.CreateBody(d);
    }
    ColliderId Ball(BodyId body, float radius, ColliderDef def = {}) {
        return world.CreateCollider(body, def, ShapeDef::Circle(radius));
    }
    ColliderId Box(BodyId body, Vec2 size, ColliderDef def = {}) {
        return world.CreateCollider(body, def, ShapeDef::Box(size));
    }

    // Steps `steps` times; `each` sees every event of every step.
    void Run(int steps, const std::function<void(const ContactEvent&)>& each = {}) {
        for (int i = 0; i < steps; ++i) {
            world.Step(kDt);
            if (each)
                for (const ContactEvent& e : world.Events()) each(e);
        }
    }

    static bool Involves(const ContactEvent& e, ColliderId a, ColliderId b) {
        return (e.colliderA == a && e.colliderB == b) || (e.colliderA == b && e.colliderB == a);
    }
};

}  // namespace lark::test
