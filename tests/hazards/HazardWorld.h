#pragma once
// The level test world with what the hazards need besides: a level object with its segment,
// the game's "Drawing" layer for stand-in lines, and builders for projectiles and characters.

#include <memory>
#include <string>

#include "engine/physics/Components2D.h"
#include "game/hazards/Projectile.h"
#include "game/level/TimedDestroy.h"
#include "tests/level/LevelTestSupport.h"

namespace HazardTest {

class HazardWorld : public LevelTest::World {
public:
    HazardWorld() {
        lark::Layers::SetName(9, "Drawing");
        lark::Physics2D::SetGravity({0, 0});
        level = scene().CreateObject("Level");
        hooks.level = level;
    }
    ~HazardWorld() { lark::Physics2D::SetGravity({0, -9.81f}); }

    // A firework template: a small round body that explodes on the default layer.
    std::unique_ptr<lark::GameObject> ProjectileTemplate(const std::string& _path) {
        auto t = std::make_unique<lark::GameObject>("Rocket");
        auto* rb = t->AddComponent<lark::Rigidbody2D>();
        rb->gravityScale = 0;
        rb->mass = 0.2f;
        rb->continuous = true;
        t->AddComponent<lark::CircleCollider2D>()->radius = 0.08f;
        auto* p = t->AddComponent<Larkmoor::Projectile>();
        p->explosionRadius = 1.5f;
        p->explosionForce = 2;
        p->detonationCasts = 16;
        p->autoDetonationLayers = {"Default"};
        p->triggerRadius = 1;
        p->bounceMode = Larkmoor::Projectile::BounceMode::Forward;
        p->detonatePfx = {"fx/boom.json"};
        Larkmoor::RegisterLevelTemplate(_path, t.get());
        return t;
    }

    // A projectile in flight at `_at` with velocity `_v`.
    Larkmoor::Projectile* Launch(const lark::GameObject& _template, lark::Vec2 _at, lark::Vec2 _v) {
        auto* p =
            Larkmoor::Pooling::SpawnAs<Larkmoor::Projectile>(&_template, level, lark::Vec3{_at.x, _at.y, 0});
        p->rb->SetVelocity(_v);
        return p;
    }

    // The character standing at `_at` (no gravity here, so it stays put).
    Larkmoor::Player* Character(lark::Vec2 _at) {
        lark::GameObject* c = scene().CreateObject("Character");
        c->tag = "Player";
        c->transform().SetPosition({_at.x, _at.y, 0});
        auto* rb = c->AddComponent<lark::Rigidbody2D>();
        rb->SetFreezeRotation(true);
        c->AddComponent<lark::BoxCollider2D>()->SetSize({0.36f, 0.44f});
        auto* player = c->AddComponent<Larkmoor::Player>();
        Larkmoor::Game::PlayerInstance = c;
        Larkmoor::Game::LevelStarted = true;
        return player;
    }

    // A stand-in for a drawn line: a body on the drawing layer.
    lark::GameObject* Line(lark::Vec2 _at, lark::Vec2 _size, lark::RigidbodyType2D _type) {
        lark::GameObject* o = Box("Line", _at, _size, level, true, _type);
        o->layer = lark::Layers::NameToLayer("Drawing");
        o->tag = "Drawn";
        return o;
    }

    // An explosion effect that counts its appearances.
    std::unique_ptr<lark::GameObject> EffectTemplate() {
        auto t = std::make_unique<lark::GameObject>("Boom");
        t->AddComponent<Larkmoor::TimedDestroy>();
        Larkmoor::RegisterLevelTemplate("fx/boom.json", t.get());
        return t;
    }

    lark::GameObject* level = nullptr;
};

}  // namespace HazardTest
