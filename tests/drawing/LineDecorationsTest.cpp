/*
 * Covers what accompanies a line besides its stroke: decals and end effects, tutorial zones that
 * sense the player, a line strung through marker objects, and particles emitted along a stroke.
 * The decoration tests swap the manager's default line template for a decorated one, then draw
 * through DrawDirect and inspect the instances the line holds. The other tests use the plain
 * drawing fixture and build their own objects. The zone test also works through static HUD state,
 * which it has to set and clear itself.
 */
#include <gtest/gtest.h>

#include "engine/render/SceneRenderers.h"
#include "game/drawing/LineEffects.h"
#include "game/drawing/Pencil.h"
#include "game/drawing/Undrawable.h"
#include "tests/drawing/DrawingScene.h"

namespace Larkmoor {
namespace {

using lark::Vec2;
using lark::Vec3;

// Owns the templates, which the line template refers to by raw pointer. The line template is
// declared last and so destroyed first, before the decal and cap it points to.
class Decorations : public DrawingScene {
protected:
    std::unique_ptr<lark::GameObject> decal = std::make_unique<lark::GameObject>("Decal");
    std::unique_ptr<lark::GameObject> cap = std::make_unique<lark::GameObject>("Cap");
    std::unique_ptr<lark::GameObject> decoratedLine = MakeDefaultLineTemplate();

    // The manager exists only after the base set-up. Its default template is replaced here, before
    // a test draws, so each stroke drawn in these tests carries a decal on every fifth point and
    // the same effect at both ends.
    void SetUp() override {
        DrawingScene::SetUp();
        decal->AddComponent<LineDecal>();
        decal->AddComponent<lark::SpriteRenderer>();
        cap->AddComponent<LineEffect>();
        auto* line = decoratedLine->GetComponent<DrawnLine>();
        line->decalPrefab = decal.get();
        line->decalInterval = 5;
        line->startDecalPrefab = cap.get();
        line->endDecalPrefab = cap.get();
        manager->defaultLinePrefab = decoratedLine.get();
    }
};

TEST_F(Decorations, DecalsSitOnEveryFifthPointAndStayWhereTheyWerePlaced) {
    DrawnLine* line = DrawDirect({0, 0}, {40, 0});
    ASSERT_NE(line, nullptr);
    // At 0.05 apart, 40 units would need 801 points, but the line stops at 512. Decals then sit on
    // points 0, 5, up to 510, which makes 103, the last near x = 25.5.
    ASSERT_EQ(line->verts.size(), 512u);
    ASSERT_EQ(line->decalInsts.size(), 103u);
    for (size_t i = 0; i < line->decalInsts.size(); ++i) {
        ASSERT_NE(line->decalInsts[i], nullptr) << i;
        EXPECT_NEAR(line->decalInsts[i]->transform().position().x, 0.05f * 5 * static_cast<float>(i), 1e-2f)
            << i;
    }
    // The end effects sit on the end points, turned to point out of the line.
    ASSERT_NE(line->startDecalInst, nullptr);
    ASSERT_NE(line->endDecalInst, nullptr);
    EXPECT_NEAR(line->startDecalInst->transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(line->startDecalInst->transform().rotation(), 90, 1e-3f);  // up turned to -x
    EXPECT_NEAR(line->endDecalInst->transform().rotation(), -90, 1e-3f);   // up turned to +x
    // Back to the pool: every decoration goes with it.
    LineDecal* first = line->decalInsts[0];
    manager->DestroyLines();
    EXPECT_FALSE(first->InUse);
    EXPECT_EQ(line->decalInsts[0], nullptr);
    EXPECT_EQ(line->startDecalInst, nullptr);
}

TEST_F(Decorations, ErasingPlacesTheDecalsOfWhatIsLeftAfresh) {
    // The anchor makes the line start the level, without which the eraser does nothing; the four
    // frames after the stroke give that time to happen.
    Box({0, 0}, {0.2f, 0.2f}, "Anchor");
    DrawnLine* line = DrawDirect({0, 0}, {2.01f, 0});
    runtime.RunFrames(4);
    ASSERT_EQ(line->verts.size(), 41u);
    manager->Erasing = true;
    // Removes the points from about x = 1.3 to 1.7, leaving enough on both sides for two lines.
    Press({1.5f, 0});
    Release();
    ASSERT_EQ(manager->LineInstances.size(), 2u);
    DrawnLine* tail = manager->LineInstances[1];
    ASSERT_FALSE(tail->verts.empty());
    ASSERT_NE(tail->decalInsts[0], nullptr);
    // Compared in world space: the points are local to the tail, which may already have begun to
    // fall.
    EXPECT_NEAR(tail->decalInsts[0]->transform().position().x,
                tail->transform().TransformPoint(tail->verts[0]).x, 1e-3f);
    // The head lost its end: its slots beyond its points are empty.
    const size_t headSlots = (line->verts.size() + 4) / 5;
    for (size_t i = headSlots; i < line->decalInsts.size(); ++i) EXPECT_EQ(line->decalInsts[i], nullptr) << i;
}

// Records which zone asked for the tutorial, so the test can check both that one did and that it
// was the right one.
class TutorialHud : public EraserTutorialHud {
public:
    EraserFtue* started = nullptr;
    void StartEraserFtue(EraserFtue& _zone) override { started = &_zone; }
};

TEST_F(DrawingScene, EraserTutorialZonesAnswerOnlyToThePlayer) {
    TutorialHud hud;
    EraserTutorialHud::current = &hud;
    EraserTutorialHud::EraserFtueActive = true;
    // Builds a one-unit trigger box while inactive, so that its position, size and trigger flag
    // are set before it goes live.
    auto zone = [&](Vec2 _at, bool _end) {
        lark::GameObject* o = runtime.scene().CreateObject(_end ? "FtueEnd" : "Ftue", level);
        o->SetActive(false);
        o->transform().SetPosition({_at.x, _at.y, 0});
        auto* c = o->AddComponent<lark::BoxCollider2D>();
        c->size = {1, 1};
        c->isTrigger = true;
        if (_end)
            o->AddComponent<EraserFtueEnd>();
        else
            o->AddComponent<EraserFtue>()->hintTarget = {1, 1};
        o->SetActive(true);
        return o;
    };
    lark::GameObject* start = zone({0, 0}, false);
    zone({5, 0}, true);
    // Bodies that float: a static zone only senses what moves under physics.
    lark::GameObject* crate = Box({-3, 0}, {0.3f, 0.3f}, "Untagged", lark::RigidbodyType2D::Dynamic);
    lark::GameObject* player = Box({-3, 3}, {0.3f, 0.3f}, "Player", lark::RigidbodyType2D::Dynamic);
    crate->GetComponent<lark::Rigidbody2D>()->SetGravityScale(0);
    player->GetComponent<lark::Rigidbody2D>()->SetGravityScale(0);
    // The crate goes in first and alone: had the zone ignored tags, it would already have started
    // the tutorial here.
    crate->transform().SetPosition({0, 0, 0});
    runtime.RunFrames(2);
    EXPECT_EQ(hud.started, nullptr);
    player->transform().SetPosition({0, 0, 0});
    runtime.RunFrames(2);
    EXPECT_EQ(hud.started, start->GetComponent<EraserFtue>());
    // Entering the start zone leaves the flag as it was; only the end zone clears it.
    EXPECT_TRUE(EraserTutorialHud::EraserFtueActive);
    player->transform().SetPosition({5, 0, 0});
    runtime.RunFrames(2);
    EXPECT_FALSE(EraserTutorialHud::EraserFtueActive);
    // The HUD is a local, so the static pointer must be cleared before it goes out of scope. The
    // checks above are all EXPECTs, so a failed one still reaches this line.
    EraserTutorialHud::current = nullptr;
}

}  // namespace
}  // namespace Larkmoor

namespace Larkmoor {
namespace {

TEST_F(DrawingScene, StraightLineRunsThroughItsMarkersDepthFirst) {
    lark::GameObject* holder = runtime.scene().CreateObject("Rail");
    // Kept inactive until the markers exist, because the points are built on activation: they are
    // checked below before any frame has run.
    holder->SetActive(false);
    auto* renderer = holder->AddComponent<lark::LineRenderer>();
    auto* straight = holder->AddComponent<StraightLine>();
    straight->loop = true;
    straight->offset = {0, 1, 0};
    lark::GameObject* a = runtime.scene().CreateObject("A", holder);
    a->transform().SetPosition({1, 0, 0});
    lark::GameObject* b = runtime.scene().CreateObject("B", a);  // below A: visited before C
    b->transform().SetPosition({2, 0, 0});
    lark::GameObject* c = runtime.scene().CreateObject("C", holder);
    c->transform().SetPosition({3, 0, 0});
    holder->SetActive(true);
    // Three markers give four points, as the loop repeats the first one, and the offset lifts each
    // by 1. The holder itself adds no point.
    const std::vector<lark::Vec2> expected = {{1, 1}, {2, 1}, {3, 1}, {1, 1}};
    EXPECT_EQ(renderer->points, expected);
    // Markers that move are followed only with autoUpdate.
    c->transform().SetPosition({4, 0, 0});
    runtime.RunFrames(1);
    EXPECT_EQ(renderer->points[2], (lark::Vec2{3, 1}));
    straight->autoUpdate = true;
    runtime.RunFrames(1);
    EXPECT_EQ(renderer->points[2], (lark::Vec2{4, 1}));
}

}  // namespace
}  // namespace Larkmoor

namespace Larkmoor {
namespace {

TEST_F(DrawingScene, GlowingLinesEmitAlongTheirOutlineInProportionToLength) {
    // A pencil with a line of its own: the template's first renderer is the reference length
    // (1 unit) for its particle rate (10 per second).
    auto glowLine = MakeDefaultLineTemplate();
    glowLine->GetComponent<lark::LineRenderer>()->points = {{0, 0}, {1, 0}};
    auto glow = std::make_unique<lark::GameObject>("Glow");
    auto* ps = glow->AddComponent<lark::ParticleSystem>();
    ps->emissionRate = 10;
    // Off, so that a system found playing later was started by the drawing.
    ps->playOnAwake = false;
    lark::Scene::AttachOutsideScene(*glowLine, std::move(glow));
    auto pencil = MakeGreyPencilTemplate();
    pencil->GetComponent<Pencil>()->linePrefab = glowLine.get();
    game.pencilTemplate = pencil.get();

    // Left unfinished, so the manager's working points can be compared with the mesh of the stroke
    // in progress.
    DrawnLine* line = DrawDirect({0, 0}, {2.01f, 0}, false);
    ASSERT_NE(line, nullptr);
    const int n = static_cast<int>(manager->newVerticies.size());
    ASSERT_EQ(n, 41);
    ASSERT_EQ(line->particleSystems.size(), 1u);
    EXPECT_EQ(line->MeshVertices().size(), static_cast<size_t>(2 * n));
    ASSERT_EQ(line->MeshTriangles().size(), static_cast<size_t>(6 * (n - 1)));
    // The first pair of triangles spans the start of the strip between the two sides.
    const std::vector<int> firstPair(line->MeshTriangles().begin(), line->MeshTriangles().begin() + 6);
    // Vertices run up one side and back down the other, so vertex i faces 2n - 1 - i. With 41
    // points, 0 faces 81 and 1 faces 80, and these four form the first quad.
    EXPECT_EQ(firstPair, (std::vector<int>{2 * n - 1, 1, 0, 1, 2 * n - 1, 2 * n - 2}));
    // The stroke is 2 units long, twice the reference, so the rate doubles from 10 to 20.
    EXPECT_NEAR(line->particleSystems[0]->emissionRate, 20, 0.1f);
    EXPECT_TRUE(line->particleSystems[0]->isPlaying());
    // Its own template keeps its own look: no pencil colour is forced on it.
    EXPECT_EQ(line->lineRenderers[0]->startColor, glowLine->GetComponent<lark::LineRenderer>()->startColor);
    // Closes the stroke that DrawDirect left open before the lines are returned.
    manager->FinishDrawing(false, true, true);
    manager->DestroyLines();
}

}  // namespace
}  // namespace Larkmoor
