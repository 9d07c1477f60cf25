// The drawing's per-frame cost in a level holding 30 drawn lines of 512 points, each against
// a floor measured in the same run; "ratio" = ours / floor.
//   Erase step: one erase step that finds nothing to cut, against a plain pass taking every
//     point of every line to world space and testing its distance to the eraser's stroke.
//   Frame: a whole headless frame (input, drawing manager, scene callbacks, routines, physics)
//     against raw Box2D stepping a copy of that frame's world.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include "bench/Box2DCopy.h"
#include "bench/FloorReport.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawingManager.h"
#include "game/drawing/DrawnLine.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {
namespace {

using lark::Vec2;
using lark::Vec3;
using lark::bench::Clock;
using lark::bench::CopyWorld;
using lark::bench::Report;
using lark::bench::Seconds;

// A level with 30 hand-drawn-looking lines of 512 points lying on a ground, gently wavering
// (strongly curved ones tip onto their ends and rock for minutes).
class Level30 {
public:
    DrawingTemplates templates;
    lark::Runtime runtime;
    lark::PhysicsSystem physics{runtime};
    lark::Input input;
    DrawingManager* manager = nullptr;
    StandaloneDrawingGame& game = StandaloneDrawing();

    Level30() {
        lark::Layers::ResetNames();
        Pooling::ResetForTests();
        runtime.AddSystem(&input);
        lark::Input::SetCurrent(&input);
        game.Reset(10000);
        manager = CreateDrawingManager(runtime.scene(), templates);
        lark::GameObject* level = runtime.scene().CreateObject("Level");
        game.levelSegment = level;
        game.routineHost = manager;
        lark::GameObject* ground = runtime.scene().CreateObject("Ground", level);
        // Sized before it joins the physics: a collider takes its size when it is enabled.
        ground->SetActive(false);
        ground->transform().SetPosition({0, -1, 0});
        ground->AddComponent<lark::BoxCollider2D>()->size = {1400, 1};
        ground->SetActive(true);
        manager->SetEnabled(true);
        runtime.RunFrames(1);
        lark::Random rng(7);
        for (int i = 0; i < 30; ++i) Draw(rng, {-600.0f + 40.0f * static_cast<float>(i), 0.5f});
        // Let them land and fall asleep, as lines in a level do (curved ones rock a while).
        for (int i = 0; i < 60 && !Resting().empty(); ++i) runtime.RunFrames(60);
    }
    // The premise: every line lies on the ground and has gone to sleep. Empty when it holds.
    std::string Resting() const {
        int lines = 0, touching = 0, asleep = 0;
        std::array<lark::ContactPoint2D, 8> contacts{};
        for (DrawnLine* l : manager->LineInstances) {
            ++lines;
            touching += l->rigidbody && l->rigidbody->GetContacts(contacts) > 0;
            asleep += l->rigidbody && !l->rigidbody->IsAwake();
        }
        if (lines != 30 || touching != 30 || asleep != 30)
            return std::to_string(lines) + " lines, " + std::to_string(touching) + " on the ground, " +
                   std::to_string(asleep) + " asleep";
        return {};
    }
    ~Level30() { lark::Input::SetCurrent(nullptr); }

    // Feeds the tip along a wandering path so one point is laid per extension.
    void Draw(lark::Random& rng, Vec2 start) {
        manager->initialVertsToAverage = 0;
        manager->forceEqualVertDistance = false;
        Vec2 p = start;
        float heading = rng.Range(-0.05f, 0.05f), turn = 0;
        manager->mousePointer->transform().SetPosition({p.x, p.y, 0});
        manager->StartPrefab(true);
        DrawingManager::Drawing = true;
        manager->DrawVisibleLine();
        while (manager->newVerticies.size() < DrawnLine::MaxVerts) {
            turn = std::clamp(turn + rng.Range(-0.005f, 0.005f), -0.02f, 0.02f);
            heading = std::clamp(heading + turn, -0.08f, 0.08f);
            p += Vec2{std::cos(heading) * 0.01f, std::sin(heading) * 0.01f} * 5.02f;
            manager->mousePointer->transform().SetPosition({p.x, p.y, 0});
            manager->DrawVisibleLine();
        }
        manager->FinishDrawing(true, false, true);
    }

    void PointerAt(Vec2 at, lark::PointerAction action = lark::PointerAction::Move) {
        lark::InputEvent e;
        e.action = action;
        e.position = at;
        input.Inject(e);
    }
};

void BM_EraseStep(benchmark::State& state) {
    Level30 level;
    if (std::string e = level.Resting(); !e.empty()) return state.SkipWithError(e.c_str());
    level.game.levelStarted = level.game.physicsEnabled = true;
    // The eraser held above every line: each step reads and tests all 30 x 512 points.
    level.PointerAt({0, 40}, lark::PointerAction::Down);
    level.runtime.RunFrames(1);
    level.manager->lastMousePos = {1, 40, 0};
    DrawingManager& m = *level.manager;
    double ours = 0, floor = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        m.Erase();
        auto b = Clock::now();
        // The floor, written apart from the eraser: every point taken to world space and its
        // distance to the eraser's stroke compared with the radius.
        int inside = 0;
        const Vec2 from{1, 40}, ab = Vec2{0, 40} - from;
        const float r2 = m.eraseRadius * m.eraseRadius, len2 = Vec2::Dot(ab, ab);
        for (DrawnLine* l : m.LineInstances) {
            const Vec3 at = l->transform().position();
            const float rad = l->transform().rotation() * lark::kDeg2Rad, c = std::cos(rad),
                        s = std::sin(rad);
            for (const Vec2& p : l->lineRenderers.back()->points) {
                const Vec2 w{at.x + c * p.x - s * p.y, at.y + s * p.x + c * p.y};
                const float t = std::clamp(Vec2::Dot(w - from, ab) / len2, 0.0f, 1.0f);
                const Vec2 d = w - (from + ab * t);
                inside += Vec2::Dot(d, d) <= r2;
            }
        }
        benchmark::DoNotOptimize(inside);
        auto d = Clock::now();
        ours += Seconds(a, b);
        floor += Seconds(b, d);
        if (m.LastErase().pointsRemoved != 0 || inside != 0) state.SkipWithError("the eraser touched a line");
    }
    Report(state, ours, floor, "point_pass_us");
}
BENCHMARK(BM_EraseStep)->Unit(benchmark::kMicrosecond);

// A frame of the level; with the eraser held the drawing's heaviest per-frame work (an erase
// step over every point) runs in it.
void BM_Frame(benchmark::State& state) {
    const bool erasing = state.range(0) != 0;
    Level30 level;
    if (std::string e = level.Resting(); !e.empty()) return state.SkipWithError(e.c_str());
    level.game.levelStarted = level.game.physicsEnabled = true;
    level.manager->Erasing = erasing;
    if (erasing) level.PointerAt({0, 40}, lark::PointerAction::Down);
    level.runtime.RunFrames(2);
    double ours = 0, floor = 0;
    int skipped = 0;
    constexpr double kDt = 1.0 / 60.0;
    lark::PhysicsWorld& world = level.physics.world();
    for (auto _ : state) {
        std::unique_ptr<b2World> copy = CopyWorld(world.Box2DWorld(), &skipped);
        const uint64_t steps = world.StepCount();
        auto a = Clock::now();
        level.runtime.Frame(kDt);
        auto b = Clock::now();
        for (uint64_t s = steps; s < world.StepCount(); ++s) copy->Step(static_cast<float>(kDt), 8, 3);
        auto d = Clock::now();
        ours += Seconds(a, b);
        floor += Seconds(b, d);
    }
    if (skipped) return state.SkipWithError("the world holds joints the copy cannot make");
    Report(state, ours, floor, "raw_box2d_us");
    state.SetLabel(erasing ? "erasing" : "idle");
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Larkmoor
