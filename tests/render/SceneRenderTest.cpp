// Scene drawing: the render system's order and filtering, cameras, trails and particles.

#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/render/SceneRenderers.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "tests/render/RenderTestUtil.h"

namespace lark {
namespace {

using test::Near;

// Runs whole frames of a Runtime with a RenderSystem attached, then checks pixels read back from a
// software target or the state of components. SceneDraw sets up the scene with one camera, and the
// tests add objects, call RunFrames and probe afterwards. The target is 100 pixels square and the
// view 10 world units high, so one unit is 10 pixels. The last test steps a ParticleSystem by
// hand, without a runtime.
constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

class SceneDraw : public ::testing::Test {
protected:
    SceneDraw() : target(100, 100), system(target) {
        runtime.AddSystem(&system);
        GameObject* camObject = runtime.scene().CreateObject("Main Camera");
        cam = camObject->AddComponent<Camera>();
        // Half the visible height: world y from -5 to 5 fills the picture.
        cam->orthographicSize = 5;
        cam->backgroundColor = {0.9f, 0.9f, 0.8f, 1};
    }
    SpriteRenderer* Box(const char* name, Color c, int layer, int order, Vec2 at = {0, 0}) {
        GameObject* o = runtime.scene().CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->color = c;
        // Four units make 40 pixels, so a box at the origin spans pixels 30 to 70 and covers the
        // one Centre reads.
        s->size = {4, 4};
        s->sortingLayer = layer;
        s->sortingOrder = order;
        return s;
    }
    Color32 Centre() {
        Image img;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(target.ReadPixels(img));
        return img.At(50, 50);
    }

    // Must be declared before system: members are built in declaration order, and system's
    // constructor takes the target.
    SoftwareRenderer target;
    Runtime runtime;
    RenderSystem system;
    Camera* cam = nullptr;
};

TEST_F(SceneDraw, LayerThenOrderThenSceneOrderDecidesWhatIsOnTop) {
    struct Case {
        int redLayer, redOrder, blueLayer, blueOrder;
        Color32 top;
    };
    const Case cases[] = {
        {0, 1, 0, 0, Color32::From(kRed)},   // higher order on top though created first
        {1, -5, 0, 9, Color32::From(kRed)},  // layer beats order
        {0, 0, 0, 0, Color32::From(kBlue)},  // a tie keeps scene order: the later one on top
    };
    for (const Case& c : cases) {
        auto* red = Box("red", kRed, c.redLayer, c.redOrder);
        auto* blue = Box("blue", kBlue, c.blueLayer, c.blueOrder);
        runtime.RunFrames(1);
        EXPECT_EQ(Centre(), c.top);
        // Every pair sits on the same spot, so these two must be gone before the next case adds
        // its own.
        runtime.scene().Destroy(red->gameObject());
        runtime.scene().Destroy(blue->gameObject());
        runtime.RunFrames(1);
    }
}

TEST_F(SceneDraw, InactiveObjectsAndDisabledRenderersAreSkipped) {
    // Lowest in order, so either of the other two would hide it if drawn.
    Box("under", kGreen, 0, 0);
    auto* hidden = Box("hidden", kRed, 0, 1);
    hidden->gameObject()->SetActive(false);
    auto* off = Box("off", kBlue, 0, 2);
    off->SetEnabled(false);
    runtime.RunFrames(1);
    EXPECT_EQ(Centre(), Color32::From(kGreen));
    EXPECT_EQ(system.drawnLastFrame(), 1);
}

TEST_F(SceneDraw, CameraSetsBackgroundAndViewSize) {
    // A box exactly the view's height, off to the side of the camera.
    cam->gameObject()->transform().SetPosition({10, 0, 0});
    // The camera at x 10 sees x from 5 to 15. The box spans 9 to 11, which is columns 40 to 60, so
    // column 50 is red from top to bottom and column 5 shows background.
    auto* b = Box("tall", kRed, 0, 0, {10, 0});
    b->size = {2, 10};
    runtime.RunFrames(1);
    Image img;
    ASSERT_TRUE(target.ReadPixels(img));
    EXPECT_EQ(img.At(50, 1), Color32::From(kRed));
    EXPECT_EQ(img.At(50, 98), Color32::From(kRed));
    EXPECT_EQ(img.At(5, 50), Color32::From(cam->backgroundColor));
    Vec2 s = cam->WorldToScreenPoint({10, 5});
    EXPECT_NEAR(s.x, 50, 1e-3f);
    EXPECT_NEAR(s.y, 0, 1e-3f);
    Vec2 w = cam->ScreenToWorldPoint({0, 100});
    EXPECT_NEAR(w.x, 5, 1e-3f);
    EXPECT_NEAR(w.y, -5, 1e-3f);
}

TEST_F(SceneDraw, MainCameraIsTheDeepestEnabledOne) {
    EXPECT_EQ(Camera::main(), cam);
    auto* other = runtime.scene().CreateObject("UI Camera")->AddComponent<Camera>();
    // The highest depth wins, but deactivating the camera's object takes it out of the running.
    other->depth = 3;
    EXPECT_EQ(Camera::main(), other);
    other->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), cam);
}

TEST_F(SceneDraw, TrailFollowsStaysBoundedAndFades) {
    GameObject* o = runtime.scene().CreateObject("comet");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    // At 60 frames a second, half a second of trail would hold about 30 points, so it's this limit
    // that has to keep the count at 16.
    trail->maxPoints = 16;
    trail->minVertexDistance = 0.01f;
    for (int i = 0; i < 40; ++i) {
        o->transform().SetPosition({-4 + i * 0.2f, 0, 0});
        runtime.RunFrames(1);
        EXPECT_LE(trail->PointCount(), 16);
    }
    EXPECT_GE(trail->PointCount(), 2);
    // The newest point is last and sits at the object's final position, x = 3.8.
    EXPECT_NEAR(trail->Point(trail->PointCount() - 1).x, -4 + 39 * 0.2f, 1e-4f);
    trail->emitting = false;
    runtime.RunFrames(40);  // two thirds of a second
    EXPECT_EQ(trail->PointCount(), 0);
}

TEST_F(SceneDraw, ParticlesRepeatWithTheSeedAndStayWithinLimits) {
    auto run = [&](uint64_t seed) {
        // Seeded before the component exists, because it starts playing on awake.
        Random::Global().Seed(seed);
        GameObject* o = runtime.scene().CreateObject("sparks");
        auto* ps = o->AddComponent<ParticleSystem>();  // plays on awake
        ps->emissionRate = 600;
        // 600 a second is 10 a frame, so ten frames would emit 100 and must hit this cap. The
        // lifetime of 0.25 seconds is 15 frames, so none expire before the peak is taken.
        ps->maxParticles = 50;
        ps->burstCount = 0;
        ps->lifetime = 0.25f;
        ps->gravityScale = 1;
        int peak = 0;
        for (int i = 0; i < 10; ++i) {
            runtime.RunFrames(1);
            peak = std::max(peak, ps->particleCount());
        }
        EXPECT_LE(peak, 50);
        EXPECT_GT(peak, 20);
        Vec2 first = ps->particle(0).position;
        ps->Stop();
        // Twenty frames is a third of a second, longer than the lifetime, so the last particles
        // die.
        runtime.RunFrames(20);
        EXPECT_EQ(ps->particleCount(), 0);
        runtime.scene().Destroy(o);
        runtime.RunFrames(1);
        return first;
    };
    Vec2 a = run(11), b = run(11), c = run(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(ParticleSystem, GravityPullsDownAndBurstsEmitAtOnce) {
    ParticleSystem ps;
    ps.burstCount = 30;
    ps.emissionRate = 0;
    // With no starting speed, gravity alone moves the particles. Thirty steps make half a second,
    // well within the lifetime of 2, so they are still there to check.
    ps.startSpeed = 0;
    ps.gravityScale = 1;
    ps.lifetime = 2;
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 30);
    for (int i = 0; i < 30; ++i) ps.Simulate(1.0f / 60);
    for (int i = 0; i < ps.particleCount(); ++i) EXPECT_LT(ps.particle(i).position.y, -1.0f);
}

}  // namespace
}  // namespace lark
