// The shipped level files as content: every level the sketchbooks name loads, carries what a
// level needs (somewhere lines stick, somewhere they may not start, something deadly, a goal
// or a survival time, a hint and a lead target), fits a portrait phone screen, and shows its
// goal and its no-drawing areas when rendered. LARKMOOR_LEVEL_SHOTS=DIR also writes each
// level's picture there to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/anim/SkeletonAnimator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/physics/Components2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererFactory.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/ContentModel.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/Undrawable.h"
#include "game/foundation/FoundationSetup.h"
#include "game/hazards/Cannon.h"
#include "game/hazards/WindArea.h"
#include "game/level/LevelAreas.h"
#include "game/level/LevelRegistration.h"
#include "game/level/LevelSegment.h"
#include "game/levelart/LevelArtRegistration.h"
#include "tests/support/ShippedContent.h"

namespace Larkmoor {
namespace {

using lark::test::AssetRoot;

// The path is what the library loads; the name, the file's stem, labels the test and its picture.
struct Shipped {
    std::string path;
    std::string name;
};

// The list comes from the content tree and not from a directory scan, so a level counts as shipped
// when a sketchbook names it. It is also called to create the parameterized tests, before any
// SetUp has run, and so must not depend on Register().
std::vector<Shipped> ShippedLevelFiles() {
    std::vector<Shipped> out;
    for (const auto& season : LoadContentTree(AssetRoot()).seasons)
        for (const auto& book : season.sketchbookDefinitions)
            for (const auto& level : book.levelSegments)
                out.push_back({level.path, std::filesystem::path(level.path).stem().string()});
    return out;
}

// Every parameterized test and the plain one at the end call this against the same global
// registry; the once flag keeps the registration to a single time per process.
void Register() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& r = lark::ComponentRegistry::Global();
        RegisterFoundationComponents(r);
        lark::test::RegisterLevelFileComponents(r);
    });
}

// The camera of the game shows 6 units above and below its centre; a 480 x 800 screen is
// 3.6 units to either side.
constexpr float kHalfWidth = 3.6f, kHalfHeight = 6.0f;

// One instance per level file. A failed ASSERT in SetUp keeps the test body from running, so the
// tests can use tmpl and segment without checking them again.
class ShippedLevel : public ::testing::TestWithParam<Shipped> {
protected:
    void SetUp() override {
        // The component types have to be known before the template is read, and the root has to be
        // set before a path can be resolved.
        Register();
        lark::ContentLibrary::Global().SetRoot(AssetRoot());
        std::string error;
        tmpl = lark::ContentLibrary::Global().TryTemplate(GetParam().path, &error);
        ASSERT_NE(tmpl, nullptr) << error;
        segment = tmpl->GetComponent<LevelSegment>();
        ASSERT_NE(segment, nullptr) << GetParam().path << " has no LevelSegment at its root";
    }
    // Collects the objects of the template that carry a T, the root included, parents before their
    // children. The pointers refer to the library's template, not to copies.
    template <class T>
    std::vector<const lark::GameObject*> With() const {
        std::vector<const lark::GameObject*> out;
        Walk(*tmpl, [&](const lark::GameObject& o) {
            if (o.GetComponent<T>()) out.push_back(&o);
        });
        return out;
    }
    template <class F>
    static void Walk(const lark::GameObject& _o, F&& _f) {
        _f(_o);
        // The visitor is passed on as the same object, so whatever it gathers adds up over the
        // whole tree.
        for (const auto& c : _o.children()) Walk(*c, _f);
    }
    // A finite completion time marks a level that is won by lasting that long. The other levels
    // must hold a value that is not finite, and those need a goal instead.
    bool Survival() const { return std::isfinite(segment->completionTime); }

    const lark::GameObject* tmpl = nullptr;
    const LevelSegment* segment = nullptr;
};

TEST_P(ShippedLevel, HasWhatALevelNeeds) {
    std::set<std::string> tags;
    // Only tags on objects with a collider are gathered, since a tag on something that cannot be
    // touched would neither hold a line nor kill.
    Walk(*tmpl, [&](const lark::GameObject& o) {
        if (o.GetComponent<lark::Collider2D>()) tags.insert(o.tag);
    });
    EXPECT_TRUE(tags.count("Anchor")) << "nowhere for a line to stick";
    // Fireworks come from cannons and wind blows by itself: neither needs a killing tag.
    EXPECT_TRUE(tags.count("Kill") || tags.count("FallingKill") || !With<Cannon>().empty() ||
                !With<WindArea>().empty())
        << "nothing threatens the character";
    EXPECT_FALSE(With<Undrawable>().empty()) << "no area where drawing may not start";
    for (const lark::GameObject* o : With<Undrawable>())
        EXPECT_NE(o->GetComponent<lark::SpriteRenderer>(), nullptr) << o->name << ": nothing to flash";
    // The two kinds of level exclude each other. Surviving needs a standing character, no
    // countdown against standing still and no goal; any other level needs exactly one goal.
    if (Survival()) {
        EXPECT_TRUE(segment->staticLevel) << "a survival level whose character walks away";
        EXPECT_TRUE(segment->noDeathCountdown) << "a character that must stand still would be counted down";
        EXPECT_TRUE(With<GoalArea>().empty()) << "a goal the standing character would never reach";
    } else {
        EXPECT_EQ(With<GoalArea>().size(), 1u);
    }
    EXPECT_GT(segment->leadFor3Stars, 0.0f);

    const lark::GameObject* hints = tmpl->FindDescendant("--Hints--");
    ASSERT_NE(hints, nullptr) << "no hint";
    // The hint is the line on the first child of the hints object; further children are not looked
    // at.
    const auto* hint =
        hints->children().empty() ? nullptr : hints->children().front()->GetComponent<lark::LineRenderer>();
    ASSERT_NE(hint, nullptr);
    ASSERT_GE(hint->points.size(), 2u);
    // Adds up the distances between neighbouring points: (0, 0), (3, 0), (3, 4) gives 3 + 4 = 7,
    // so such a level would need a leadFor3Stars of at least 7.
    float length = 0;
    for (size_t i = 1; i < hint->points.size(); ++i)
        length += lark::Vec2::Distance(hint->points[i - 1], hint->points[i]);
    EXPECT_LE(length, segment->leadFor3Stars) << "the hint itself would not earn three stars";
}

TEST_P(ShippedLevel, FitsAPortraitPhoneScreen) {
    const lark::Vec2 root = tmpl->transform().localPosition().xy();
    // Points are given relative to the level's root, so the root's own offset is added before
    // comparing with the screen. Objects are judged by their position, not by their extent, and
    // the width has a slack of 0.01.
    auto inView = [&](lark::Vec2 _p) {
        return std::abs(_p.x + root.x) <= kHalfWidth + 0.01f && std::abs(_p.y + root.y) <= kHalfHeight;
    };
    const lark::Vec3 spawn = segment->playerSpawnPos;
    EXPECT_TRUE(inView({spawn.x, spawn.y})) << "the character starts off screen";
    for (const lark::GameObject* o : With<GoalArea>())
        EXPECT_TRUE(inView(o->transform().localPosition().xy()));
    for (const lark::GameObject* o : With<Undrawable>())
        EXPECT_TRUE(inView(o->transform().localPosition().xy()));
    const lark::GameObject* hints = tmpl->FindDescendant("--Hints--");
    for (lark::Vec2 p : hints->children().front()->GetComponent<lark::LineRenderer>()->points)
        EXPECT_TRUE(inView(p)) << "the hint leaves the screen at " << p.x << ", " << p.y;
}

// Counts pixels close to a colour.
int Count(const lark::Image& _img, lark::Color32 _c, int _tolerance) {
    // A pixel counts when each of red, green and blue is within the tolerance; alpha is ignored.
    // With 24 around 0x4f (79), red may run from 55 to 103, which lets slightly blended edges
    // count too.
    int n = 0;
    for (const auto& p : _img.pixels)
        if (std::abs(p.r - _c.r) <= _tolerance && std::abs(p.g - _c.g) <= _tolerance &&
            std::abs(p.b - _c.b) <= _tolerance)
            ++n;
    return n;
}

TEST_P(ShippedLevel, RendersItsGoalAndNoDrawingAreas) {
    // 480 x 800 has the shape the view constants assume: 6 * 480 / 800 = 3.6 units to either side.
    auto renderer = lark::CreateSoftwareRenderer(480, 800);
    ASSERT_NE(renderer, nullptr);
    lark::Runtime runtime;
    lark::PhysicsSystem physics(runtime);
    lark::RenderSystem system(*renderer);
    runtime.AddSystem(&system);
    lark::GameObject* cam = runtime.scene().CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<lark::Camera>();
    // The orthographic size is half the view's height, so the picture shows the same area that the
    // fit test measures against.
    camera->orthographicSize = kHalfHeight;
    camera->backgroundColor = {0.91f, 0.89f, 0.85f, 1};
    {
        // The capture lasts for this block only, keeping log output from instantiating and running
        // the level out of the test's output. The single frame is what draws the image read below.
        lark::ScopedLogCapture quiet;
        runtime.scene().Instantiate(*tmpl);
        runtime.RunFrames(1);
    }
    lark::Image img;
    ASSERT_TRUE(renderer->ReadPixels(img));
    if (const char* dir = std::getenv("LARKMOOR_LEVEL_SHOTS"))
        renderer->WritePng((std::filesystem::path(dir) / (GetParam().name + ".png")).string());

    // Survival levels have no goal, as checked above, so a flag is only looked for in the others.
    // More than 150 matching pixels are asked for, so a few stray ones of that green do not pass.
    if (!Survival()) {
        EXPECT_GT(Count(img, {0x4f, 0xbf, 0x5a, 255}, 24), 150) << "the green flag is not on screen";
    }
    // The no-drawing hatch, red on a faint red wash.
    EXPECT_GT(Count(img, {0xd9, 0x29, 0x1a, 255}, 40), 150) << "no red hatch on screen";
    // The render system is declared after the runtime and so is destroyed before it; taking it out
    // first keeps the runtime from holding a pointer to a dead system.
    runtime.RemoveSystem(&system);
}

// Each test is named after its file's stem. GoogleTest wants these names unique and made of
// letters, digits and underscores, so two levels with the same file name in different folders
// would clash.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::ValuesIn(ShippedLevelFiles()),
                         [](const ::testing::TestParamInfo<Shipped>& _i) { return _i.param.name; });

// Across the shipped set: a few environments, and the special kinds of level each at least once.
TEST(ShippedLevels, CoverEnvironmentsAndSpecialLevels) {
    // This test does not use the fixture, so it has to register the types and set the root itself
    // to work when run alone.
    Register();
    lark::ContentLibrary::Global().SetRoot(AssetRoot());
    std::set<int> environments;
    int survival = 0, statics = 0, eraserTutorials = 0;
    for (const Shipped& s : ShippedLevelFiles()) {
        const lark::GameObject& t = lark::ContentLibrary::Global().Template(s.path);
        const auto* seg = t.GetComponent<LevelSegment>();
        ASSERT_NE(seg, nullptr) << s.path;
        environments.insert(static_cast<int>(seg->environment));
        survival += std::isfinite(seg->completionTime) ? 1 : 0;
        statics += seg->staticLevel ? 1 : 0;
        // The flags are local to one level, so a tutorial counts only when its start and its end
        // are found in the same file.
        bool start = false, end = false;
        // The walk calls itself, which a lambda held in an auto variable could not do by name;
        // hence the std::function captured by reference.
        std::function<void(const lark::GameObject&)> walk = [&](const lark::GameObject& o) {
            start = start || o.GetComponent<EraserFtue>();
            end = end || o.GetComponent<EraserFtueEnd>();
            for (const auto& c : o.children()) walk(*c);
        };
        walk(t);
        eraserTutorials += start && end ? 1 : 0;
    }
    // Environments are held in a set, so this counts different ones: ten levels in two
    // environments would still give 2 and fail.
    EXPECT_GE(environments.size(), 3u);
    EXPECT_GE(survival, 1);
    EXPECT_GE(statics, 1);
    EXPECT_GE(eraserTutorials, 1);
}

}  // namespace
}  // namespace Larkmoor
