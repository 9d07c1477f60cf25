/*
 * Gives level tests something to run against: World owns a runtime with physics and installs two
 * recorders as the current LevelHooks and ILevelHud. Level code calls those interfaces, the
 * recorders keep what they were told, and a test reads it back or presets what the hooks answer.
 * Much of the state involved is class-wide, so World resets it both when built and when destroyed,
 * and two Worlds must not be alive together.
 */
#pragma once
// A headless world for level tests: runtime, physics, recorders for what the level asks of
// the rest of the game, and small builders for bodies.

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/core/Game.h"
#include "game/foundation/Pooling.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelSegment.h"
#include "game/level/Player.h"

namespace LevelTest {

struct Transition {
    bool progress, skip, eor;
    float time;
    // Leaves time out, so a test can compare the flags exactly and check the time separately with
    // a tolerance.
    bool operator==(const Transition& o) const {
        return progress == o.progress && skip == o.skip && eor == o.eor;
    }
};

// Hosts routines that must outlive the level (the game manager's role).
class Host : public lark::Component {
    LARK_COMPONENT(Host)
};

class RecordingHooks : public Larkmoor::LevelHooks {
public:
    // These four pointers are borrowed. World fills in runtime and host; a test sets level and
    // pointer when it needs them.
    lark::Runtime* runtime = nullptr;
    lark::GameObject* level = nullptr;
    lark::Component* host = nullptr;
    lark::Collider2D* pointer = nullptr;
    int overallLevel = 5;
    int previousLevel = -1;
    std::vector<Transition> transitions;
    std::vector<std::string> designEvents;
    int finishDrawingCalls = 0;
    bool lastHidePencil = false;
    int deaths = 0;
    std::vector<float> delayedRestarts;
    std::string artPath;
    lark::GameObject* destroyedLinesAt = nullptr;
    int destroyLinesCalls = 0;

    void SegmentTransition(bool p, bool s, bool e) override {
        // Stamped with the runtime's clock, or with 0 when no runtime is set.
        transitions.push_back({p, s, e, runtime ? runtime->time().time() : 0.0f});
    }
    void FinishDrawing(bool, bool hide, bool) override {
        ++finishDrawingCalls;
        lastHidePencil = hide;
    }
    lark::Collider2D* PointerCollider() override { return pointer; }
    void DelayedRestart(float d) override { delayedRestarts.push_back(d); }
    void DestroyLines() override { ++destroyLinesCalls; }
    std::string CharacterArtFor(Larkmoor::Environment e) const override {
        // Without an artPath the answer is an empty string. Otherwise the environment's number is
        // appended, so "art/" and value 2 give "art/2".
        return artPath.empty() ? std::string() : artPath + std::to_string(static_cast<int>(e));
    }
    void DesignEvent(std::string_view e) override { designEvents.emplace_back(e); }
    void RecordDeath() override { ++deaths; }
    lark::GameObject* CurrentLevelSegment() const override { return level; }
    int OverallLevelIndex() const override { return overallLevel; }
    int PreviousLevelIndex(bool) const override { return previousLevel; }
    lark::Component* RoutineHost() const override { return host; }
};

class RecordingHud : public Larkmoor::ILevelHud {
public:
    bool visible = false;
    std::vector<std::string> texts;  // every text shown, in order
    int shows = 0, hides = 0;
    bool hintNotification = false;
    void SetCountdownVisible(bool v) override {
        visible = v;
        (v ? shows : hides)++;
    }
    void SetCountdownText(std::string_view t) override {
        // A text equal to the last one is dropped, so a caller may repeat it every frame: 3, 3, 2,
        // 3 is kept as 3, 2, 3.
        if (texts.empty() || texts.back() != t) texts.emplace_back(t);
    }
    void SetHintNotification(bool n) override { hintNotification = n; }
};

class World {
public:
    World() : physics(runtime) {
        // Leftovers of an earlier test are cleared first. The recorders are installed last, when
        // hooks already has its runtime and host.
        Larkmoor::Game::ResetClassState();
        Larkmoor::Pooling::ResetForTests();
        Larkmoor::Player::splatSets.clear();
        lark::Layers::SetName(8, "TrapDoor");
        hooks.runtime = &runtime;
        hooks.host = scene().CreateObject("Game")->AddComponent<Host>();
        Larkmoor::LevelHooks::Set(&hooks);
        Larkmoor::ILevelHud::Set(&hud);
    }
    ~World() {
        // The recorders are members about to be destroyed, so the global pointers to them are
        // cleared first.
        Larkmoor::LevelHooks::Set(nullptr);
        Larkmoor::ILevelHud::Set(nullptr);
        Larkmoor::ClearLevelTemplates();
        Larkmoor::Player::splatSets.clear();
        Larkmoor::Game::ResetClassState();
        Larkmoor::Pooling::ResetForTests();
    }

    lark::Scene& scene() { return runtime.scene(); }
    float now() { return runtime.time().time(); }
    // Turns seconds into whole frames at 60 a second. Adding 0.5 rounds to the nearest, so 1.4
    // gives 84 frames even if the float product falls just under 84.
    void Seconds(float s) { runtime.RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }

    lark::GameObject* Box(std::string name, lark::Vec2 pos, lark::Vec2 size, lark::GameObject* parent,
                          bool withBody, lark::RigidbodyType2D type = lark::RigidbodyType2D::Dynamic) {
        lark::GameObject* o = scene().CreateObject(std::move(name), parent);
        o->transform().SetPosition({pos.x, pos.y, 0});
        // Without a body the box is a collider alone, and type is ignored.
        if (withBody) o->AddComponent<lark::Rigidbody2D>()->SetBodyType(type);
        o->AddComponent<lark::BoxCollider2D>()->SetSize(size);
        return o;
    }

    // Must stay above physics, which is constructed from it; members are destroyed in reverse
    // order, so physics goes while the runtime still exists.
    lark::Runtime runtime;
    lark::PhysicsSystem physics;
    RecordingHooks hooks;
    RecordingHud hud;
};

}  // namespace LevelTest
