#pragma once
// A tiny level built in code: the runtime with physics and injected pointer input, the
// drawing manager with its default pencil, line and eraser, and a level object. Without a
// camera the pointer's screen position is its world position.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawingManager.h"
#include "game/drawing/DrawnLine.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

class DrawingScene : public ::testing::Test {
protected:
    DrawingTemplates templates;
    lark::Runtime runtime;
    lark::PhysicsSystem physics{runtime};
    lark::Input input;
    DrawingManager* manager = nullptr;
    lark::GameObject* level = nullptr;
    StandaloneDrawingGame& game = StandaloneDrawing();

    void SetUp() override {
        lark::Layers::ResetNames();
        Pooling::ResetForTests();
        runtime.AddSystem(&input);
        lark::Input::SetCurrent(&input);
        game.Reset(100);
        DrawingGame::Install(nullptr);
        DrawingManager::CanDraw = true;
        DrawingManager::Drawing = false;
        DrawingManager::PreviewLinePhase = DrawingManager::PreviewLinePhases::Inactive;
        DrawingManager::preview = nullptr;
        manager = CreateDrawingManager(runtime.scene(), templates);
        level = runtime.scene().CreateObject("Level");
        game.levelSegment = level;
        game.routineHost = manager;
        manager->SetEnabled(true);
        runtime.RunFrames(1);
    }

    void TearDown() override {
        lark::Input::SetCurrent(nullptr);
        runtime.RemoveSystem(&input);
        game.Reset(100);
    }

    void Pointer(lark::PointerAction _action, lark::Vec2 _at) {
        lark::InputEvent e;
        e.type = lark::InputEvent::Type::Pointer;
        e.action = _action;
        e.pointer = 0;
        e.position = _at;
        input.Inject(e);
    }
    void Press(lark::Vec2 _at) {
        Pointer(lark::PointerAction::Down, _at);
        runtime.RunFrames(1);
    }
    void MoveTo(lark::Vec2 _at, int _frames = 1) {
        Pointer(lark::PointerAction::Move, _at);
        runtime.RunFrames(_frames);
    }
    void Release() {
        Pointer(lark::PointerAction::Up, input.pointerPosition());
        runtime.RunFrames(1);
    }
    // Presses at _from, moves in steps of _step per frame to _to, waits for the tip to catch
    // up, and releases.
    void Drag(lark::Vec2 _from, lark::Vec2 _to, float _step = 0.04f, int _settle = 8) {
        Press(_from);
        const float length = lark::Vec2::Distance(_from, _to);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / _step)));
        for (int i = 1; i <= steps; ++i) MoveTo(lark::Vec2::Lerp(_from, _to, static_cast<float>(i) / steps));
        runtime.RunFrames(_settle);
        Release();
    }
    // A box in the level: static unless given a body type.
    lark::GameObject* Box(lark::Vec2 _at, lark::Vec2 _size, const char* _tag = "Untagged",
                          std::optional<lark::RigidbodyType2D> _body = std::nullopt,
                          const char* _layer = nullptr) {
        lark::GameObject* o = runtime.scene().CreateObject("Box", level);
        o->SetActive(false);
        o->tag = _tag;
        if (_layer) o->layer = physics.world().RegisterLayer(_layer);
        o->transform().SetPosition({_at.x, _at.y, 0});
        if (_body) {
            auto* rb = o->AddComponent<lark::Rigidbody2D>();
            rb->bodyType = *_body;
        }
        auto* box = o->AddComponent<lark::BoxCollider2D>();
        box->size = _size;
        o->SetActive(true);
        return o;
    }
    // Draws a straight stroke directly (no frames run): the tip is placed by hand and the
    // stroke grows 0.05 apart in one extension, then it is finished as on release.
    DrawnLine* DrawDirect(lark::Vec2 _from, lark::Vec2 _to, bool _finish = true) {
        manager->initialVertsToAverage = 0;
        manager->forceEqualVertDistance = true;
        manager->mousePointer->transform().SetPosition({_from.x, _from.y, 0});
        DrawnLine* l = manager->StartPrefab(true);
        if (!l) return nullptr;
        DrawingManager::Drawing = true;
        manager->DrawVisibleLine();
        manager->mousePointer->transform().SetPosition({_to.x, _to.y, 0});
        manager->DrawVisibleLine();
        if (_finish) manager->FinishDrawing(true, false, true);
        return l;
    }
    void StartLevel() {
        game.levelStarted = true;
        game.physicsEnabled = true;
    }
    DrawnLine* LastLineInProgress() const { return manager->line; }
    DrawnLine* LastLine() const {
        return manager->LineInstances.empty() ? nullptr : manager->LineInstances.back();
    }
};

}  // namespace Larkmoor
