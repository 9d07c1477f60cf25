/*
 * Tests object pools that are keyed by a template object. A spawn takes a parked copy or makes a
 * new one, activates it, places it and then calls OnSpawn; a recycle calls OnRecycle, switches the
 * copy off and parks it under the pool root. Dot records these callbacks so that tests can check
 * their order and number. The pools are static state that outlives a test, so each test begins by
 * resetting them. Later tests cover what happens when the scene, the pool root or the template
 * goes away, and pools that are set up as scene content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/foundation/FoundationSetup.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Records its callbacks, with where the object stood at the time.
struct Dot : PooledObject {
    // Not owned. A log set on the template is carried over to the copies made from it, which is
    // how a test can see callbacks that run during the very first spawn.
    LARK_COMPONENT(Dot)
    std::vector<std::string>* log = nullptr;
    // Taken inside OnEnable, so it shows where the copy stood before the spawn placed it.
    lark::Vec3 positionAtEnable{};
    int spawns = 0, recycles = 0;
    void Awake() override { Note("Awake"); }
    void OnEnable() override {
        positionAtEnable = transform().position();
        Note("OnEnable");
    }
    void OnSpawn(const lark::GameObject* fromTemplate) override {
        PooledObject::OnSpawn(fromTemplate);
        ++spawns;
        Note("OnSpawn");
    }
    // Counts and notes before calling the base, so the entry comes ahead of anything the base call
    // sets off.
    void OnRecycle() override {
        ++recycles;
        Note("OnRecycle");
        PooledObject::OnRecycle();
    }
    void OnDisable() override {
        PooledObject::OnDisable();
        Note("OnDisable");
    }
    void Note(const char* what) {
        if (log) log->push_back(what);
    }
};

// The template is owned by the test and belongs to no scene, so its own callbacks do not run and
// it survives a change of runtime. Its scale of (2, 2, 1) differs from the usual 1, which lets
// tests tell a template scale from a default one. With pooled false it lacks the component that
// pooling requires.
std::unique_ptr<lark::GameObject> MakeTemplate(const std::string& name, bool pooled = true) {
    auto t = std::make_unique<lark::GameObject>(name);
    t->transform().SetLocalScale({2, 2, 1});
    if (pooled) t->AddComponent<Dot>();
    return t;
}

// The exact text expected in the log. Dot_0 is the name of the first copy made from a template
// called "Dot".
const std::string kDoubleRecycle =
    "<b>Trying to recycle an already unused object! [Dot_0] This may cause issues!</b>\nIf this had already "
    "been respawned by another object this would cause it to disappear. Consider turning unused gameobjects "
    "off until they are recycled by the proper process.";

class PoolingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before the runtime is made, so no pool left by another test can refer to a scene
        // that is gone.
        Pooling::ResetForTests();
        rt = std::make_unique<lark::Runtime>();
        rt->Frame(kDt);
        dot = MakeTemplate("Dot");
    }
    void TearDown() override {
        // The scene goes first and takes its copies along, then the pools are cleared. The
        // template is still alive during both steps, as it is a member of the fixture.
        rt.reset();
        Pooling::ResetForTests();
    }
    // An empty optional means "not given", which is different from zero: without a rotation, for
    // example, the copy keeps the one it had.
    Dot* SpawnDot(lark::GameObject* parent = nullptr, std::optional<lark::Vec3> position = std::nullopt,
                  std::optional<float> rotation = std::nullopt,
                  std::optional<lark::Vec3> scale = std::nullopt) {
        return Pooling::SpawnAs<Dot>(dot.get(), parent, position, rotation, scale);
    }
    // A returned copy must be both switched off and moved under the pool root; either one alone
    // would leave it visible or in the way of its former parent.
    bool Parked(const PooledObject* po) const {
        return !po->gameObject()->activeSelf() && po->gameObject()->parent() == Pooling::PoolRoot();
    }

    std::unique_ptr<lark::Runtime> rt;
    std::unique_ptr<lark::GameObject> dot;
};

// No AddPool call is needed: the first spawn creates the pool and one copy. That copy is in use,
// so the available count is 0.
TEST_F(PoolingTest, FirstSpawnRegistersThePoolAndHandsOutANamedCopy) {
    Dot* a = SpawnDot();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->gameObject(), dot.get());
    EXPECT_EQ(a->gameObject()->name, "Dot_0");
    EXPECT_TRUE(a->InUse);
    EXPECT_TRUE(a->gameObject()->activeInHierarchy());
    EXPECT_EQ(a->gameObject()->scene(), &rt->scene());
    EXPECT_EQ(a->transform().parent(), nullptr) << "no parent: the scene root";
    ASSERT_NE(Pooling::FindPool(dot.get()), nullptr);
    EXPECT_EQ(a->AssignedPool, Pooling::FindPool(dot.get()));
    EXPECT_EQ(Pooling::AvailableCount(dot.get()), 0);
    EXPECT_EQ(dot->GetComponent<Dot>()->spawns, 0) << "the template itself is never touched";
}

TEST_F(PoolingTest, ReturnedCopiesComeBackLastInFirstOut) {
    Dot* a = SpawnDot();
    Dot* b = SpawnDot();
    ASSERT_NE(a, b);
    a->Recycle();
    EXPECT_TRUE(Parked(a));
    EXPECT_FALSE(a->InUse);
    b->Recycle();
    EXPECT_EQ(Pooling::AvailableCount(dot.get()), 2);
    // a went back first and b second, so b comes out first. The third spawn finds the pool empty
    // and makes a new copy; its name repeats that of a, so names cannot be used to tell copies
    // apart.
    EXPECT_EQ(SpawnDot(), b);
    EXPECT_EQ(SpawnDot(), a);
    EXPECT_EQ(SpawnDot()->gameObject()->name, "Dot_0") << "a grown copy is named after an empty pool";
    EXPECT_EQ(a->spawns, 2);
    EXPECT_EQ(a->recycles, 1);
}

TEST_F(PoolingTest, SpawnPlacesTheCopy) {
    lark::GameObject* parent = rt->scene().CreateObject("Parent");
    parent->transform().SetPosition({3, 4, 0});
    parent->transform().SetRotation(90);
    struct Case {
        const char* name;
        lark::GameObject* parent;
        std::optional<lark::Vec3> position;
        std::optional<float> rotation;
        std::optional<lark::Vec3> scale;
        lark::Vec3 expectPosition;
        float expectRotation;
        lark::Vec3 expectScale;
    };
    // All cases reuse one copy, and a recycled copy keeps its rotation. The three cases that
    // expect 0 without giving a rotation must therefore stay ahead of those that turn it to 30 and
    // 45. Scale is different: after the (3, 3, 3) case the last one expects the template's (2, 2,
    // 1) again. Positions and rotations are in world space, so the parent's place at (3, 4, 0) and
    // its 90 degree turn are not added to given values.
    const Case cases[] = {
        {"nothing given: world origin, template scale", nullptr, {}, {}, {}, {0, 0, 0}, 0, {2, 2, 1}},
        {"parent only: the parent's position", parent, {}, {}, {}, {3, 4, 0}, 0, {2, 2, 1}},
        {"parent and position", parent, lark::Vec3{1, 1, 0}, {}, {}, {1, 1, 0}, 0, {2, 2, 1}},
        {"position, rotation and scale",
         nullptr,
         lark::Vec3{-5, 6, 1},
         30.0f,
         lark::Vec3{3, 3, 3},
         {-5, 6, 1},
         30,
         {3, 3, 3}},
        {"rotation under a turned parent stays world", parent, {}, 45.0f, {}, {3, 4, 0}, 45, {2, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dot* d = SpawnDot(c.parent, c.position, c.rotation, c.scale);
        ASSERT_NE(d, nullptr);
        const lark::Vec3 p = d->transform().position();
        EXPECT_NEAR(p.x, c.expectPosition.x, 1e-4);
        EXPECT_NEAR(p.y, c.expectPosition.y, 1e-4);
        EXPECT_NEAR(p.z, c.expectPosition.z, 1e-4);
        EXPECT_NEAR(d->transform().rotation(), c.expectRotation, 1e-4);
        EXPECT_EQ(d->transform().localScale(), c.expectScale);
        // Without a parent the object hangs under the scene's root object, while its transform
        // reports no parent.
        EXPECT_EQ(d->gameObject()->parent(), c.parent ? c.parent : rt->scene().root());
        // Puts the copy back so that the next case gets the same one.
        d->Recycle();
    }
}

TEST_F(PoolingTest, WithoutARotationTheCopyKeepsItsOwn) {
    Dot* d = SpawnDot(nullptr, std::nullopt, 70.0f);
    d->Recycle();
    // The same copy comes back with its 70 degrees, since the recycle in between does not reset
    // the rotation.
    EXPECT_EQ(SpawnDot(), d);
    EXPECT_NEAR(d->transform().rotation(), 70, 1e-4);
}

TEST_F(PoolingTest, ActivationCallbacksRunBeforeTheCopyIsPlacedAndOnSpawnAfter) {
    std::vector<std::string> log;
    dot->GetComponent<Dot>()->log = &log;
    Dot* d = SpawnDot(nullptr, lark::Vec3{5, 5, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "OnSpawn"}))
        << "a parked copy is built inactive: no callbacks until it is first handed out";
    // OnEnable still sees the origin although the spawn asked for (5, 5, 0). Code that needs the
    // final position belongs in OnSpawn.
    EXPECT_EQ(d->positionAtEnable, (lark::Vec3{0, 0, 0}));
    // Cleared so that the second comparison holds the callbacks of the recycle alone.
    log.clear();
    d->Recycle();
    EXPECT_EQ(log, (std::vector<std::string>{"OnRecycle", "OnDisable"}));
}

TEST_F(PoolingTest, RecyclingTwiceLogsOnceAndParksTheCopyOnce) {
    Dot* d = SpawnDot();
    lark::ScopedLogCapture capture;
    d->Recycle();
    EXPECT_EQ(capture.Count(lark::LogLevel::Error), 0);
    d->Recycle();
    ASSERT_EQ(capture.Count(lark::LogLevel::Error), 1);
    EXPECT_EQ(capture.Lines().back().text, kDoubleRecycle);
    // The second call stops at the error: OnRecycle is not run again and the copy is not added to
    // the pool a second time.
    EXPECT_EQ(d->recycles, 1);
    EXPECT_EQ(Pooling::AvailableCount(dot.get()), 1);
    EXPECT_EQ(SpawnDot(), d);
    EXPECT_NE(SpawnDot(), d) << "it was in the pool only once";
}

TEST_F(PoolingTest, DelayedRecycleHappensAfterItsDelay) {
    Dot* d = SpawnDot();
    d->Recycle(0.5f);
    EXPECT_TRUE(static_cast<bool>(d->recycleDelayIe));
    // 0.5 s is 30 frames: after 29 the copy is still out, and the next frame returns it. The
    // stored routine handle is set while the return is pending and empty afterwards.
    rt->RunFrames(29, kDt);
    EXPECT_TRUE(d->InUse);
    rt->Frame(kDt);
    EXPECT_FALSE(d->InUse);
    EXPECT_TRUE(Parked(d));
    EXPECT_FALSE(static_cast<bool>(d->recycleDelayIe));
}

TEST_F(PoolingTest, ExplicitRecycleCancelsAPendingDelayedOne) {
    Dot* d = SpawnDot();
    d->Recycle(2);
    // Half of the 120-frame delay. After the explicit return and the respawn another 120 frames
    // run, so the original due time passes while the same copy is in use again.
    rt->RunFrames(60, kDt);
    lark::ScopedLogCapture capture;
    d->Recycle();
    EXPECT_FALSE(static_cast<bool>(d->recycleDelayIe));
    Dot* again = SpawnDot();
    ASSERT_EQ(again, d);
    rt->RunFrames(120, kDt);
    EXPECT_TRUE(d->InUse) << "the old delayed return must not take the respawned copy";
    EXPECT_EQ(d->recycles, 1);
    EXPECT_EQ(capture.Count(lark::LogLevel::Error), 0);
}

TEST_F(PoolingTest, AddPoolKeepsABigEnoughPoolAndReplacesASmallerOne) {
    Pooling::AddPool(dot.get(), 3);
    auto first = Pooling::FindPool(dot.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->available.size(), 3u);
    for (PooledObject* po : first->available) EXPECT_TRUE(Parked(po));

    Pooling::AddPool(dot.get(), 5);
    auto second = Pooling::FindPool(dot.get());
    // Asking for 5 when the pool holds 3 does not top it up: a new pool with five new copies takes
    // its place under the same template.
    ASSERT_NE(second, first);
    ASSERT_EQ(second->available.size(), 5u);
    for (PooledObject* po : second->available) {
        EXPECT_EQ(po->AssignedPool, second);
        // Compares by address, so a copy moved over from the old pool would be caught.
        for (PooledObject* old : first->available) EXPECT_NE(po, old) << "five fresh copies";
    }

    // The same request in the form that authored pools use. Two is less than the five already
    // there, so the pool stays as it is.
    Pooling::AddPool(PoolableObjectSpec{dot.get(), 2});
    EXPECT_EQ(Pooling::FindPool(dot.get()), second);
    EXPECT_EQ(second->available.size(), 5u);
}

TEST_F(PoolingTest, ACopyFromAReplacedPoolReturnsToItsOwnStack) {
    Pooling::AddPool(dot.get(), 1);
    Dot* d = SpawnDot();
    // Holds on to the first pool, because a lookup by template finds the new one after the second
    // AddPool.
    auto old = d->AssignedPool;
    Pooling::AddPool(dot.get(), 2);
    d->Recycle();
    // The copy follows its AssignedPool, not the template lookup: the old stack gets its copy back
    // and the new pool stays at 2.
    EXPECT_EQ(old->available.size(), 1u);
    EXPECT_EQ(Pooling::AvailableCount(dot.get()), 2);
}

TEST_F(PoolingTest, PoolsAreKeyedByTemplateIdentityNotName) {
    // Same name, different object. If pools were looked up by name, the returned copy of the first
    // template would be handed out for this one.
    auto twin = MakeTemplate("Dot");
    PooledObject* a = Pooling::Spawn(dot.get());
    PooledObject* b = Pooling::Spawn(twin.get());
    a->Recycle();
    EXPECT_EQ(Pooling::AvailableCount(twin.get()), 0);
    EXPECT_NE(Pooling::Spawn(twin.get()), a);
    EXPECT_NE(a->AssignedPool, b->AssignedPool);
}

TEST_F(PoolingTest, OverflowActionsOnAnEmptyPool) {
    lark::ScopedLogCapture capture;
    // The template has no pool yet, so nothing is available and this action forbids making a copy:
    // the result is null with one warning.
    EXPECT_EQ(Pooling::Spawn(dot.get(), nullptr, {}, {}, {}, Pooling::OverflowAction::DenyInstantiation),
              nullptr);
    ASSERT_EQ(capture.Count(lark::LogLevel::Warning), 1);
    EXPECT_EQ(capture.Lines().back().text, "Cannot instantiate \"Dot\" - no available instance!");

    Pooling::AddPool(dot.get(), 1);
    PooledObject* only =
        Pooling::Spawn(dot.get(), nullptr, {}, {}, {}, Pooling::OverflowAction::DenyInstantiation);
    EXPECT_NE(only, nullptr) << "an available copy is handed out";
}

TEST_F(PoolingTest, UseEarliestInstantiatedTakesBackTheOldestCopy) {
    Pooling::AddPool(dot.get(), 2);
    Dot* oldest = SpawnDot();
    // Frames pass between the two spawns so that their ages differ; within a single frame there
    // might be no telling which is older.
    rt->Frame(kDt);
    Dot* newer = SpawnDot();
    rt->Frame(kDt);
    auto* reused = Pooling::SpawnAs<Dot>(dot.get(), nullptr, lark::Vec3{1, 0, 0}, {}, {},
                                         Pooling::OverflowAction::UseEarliestInstantiated);
    EXPECT_EQ(reused, oldest);
    // The copy goes through a full return first, so its OnRecycle cleanup runs before the second
    // OnSpawn. The newer copy is left alone.
    EXPECT_EQ(oldest->recycles, 1) << "recycled before it is handed out again";
    EXPECT_EQ(oldest->spawns, 2);
    EXPECT_TRUE(newer->InUse);
    EXPECT_EQ(newer->recycles, 0);

    auto fresh = MakeTemplate("Fresh");
    EXPECT_NE(
        Pooling::Spawn(fresh.get(), nullptr, {}, {}, {}, Pooling::OverflowAction::UseEarliestInstantiated),
        nullptr)
        << "a pool without any copy still gets its first one";
}

TEST_F(PoolingTest, TemplateWithoutPooledObjectGivesNoneAndLeavesNothingBehind) {
    auto plain = MakeTemplate("Plain", false);
    const size_t before = rt->scene().roots().size();
    lark::ScopedLogCapture capture;
    EXPECT_EQ(Pooling::Spawn(plain.get()), nullptr);
    Pooling::AddPool(plain.get(), 4);
    // One error for the spawn and one for AddPool, which gives up at the first copy instead of
    // failing four times.
    EXPECT_EQ(capture.Count(lark::LogLevel::Error), 2) << "one error per attempt, not per copy";
    EXPECT_TRUE(capture.Contains("[Plain] is missing a PooledObject script!"));
    // Destroying an object takes effect at the end of a frame, so one must run before leftovers
    // can be counted.
    rt->Frame(kDt);
    EXPECT_EQ(rt->scene().roots().size(), before + 1) << "only the pool root was added";
    EXPECT_EQ(Pooling::PoolRoot()->children().size(), 0u);
}

TEST_F(PoolingTest, SwapPutsTheNewCopyWhereTheOldOneWas) {
    auto star = MakeTemplate("Star");
    lark::GameObject* parent = rt->scene().CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    // The spawn position is in world space. The parent at x 10 makes the two spaces differ: a swap
    // that passed on the local x of 2 would miss the 12 expected below.
    Dot* d = SpawnDot(parent, lark::Vec3{12, 3, 0}, 15.0f);
    PooledObject* s = d->SwapFor(star.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name, "Star_0");
    EXPECT_EQ(s->gameObject()->parent(), parent);
    EXPECT_NEAR(s->transform().position().x, 12, 1e-4);
    EXPECT_NEAR(s->transform().position().y, 3, 1e-4);
    EXPECT_NEAR(s->transform().rotation(), 15, 1e-4);
    EXPECT_FALSE(d->InUse);
    EXPECT_TRUE(Parked(d));
}

TEST_F(PoolingTest, CopiesOfAnInUseCopyStartUnused) {
    Dot* d = SpawnDot();
    // The template here is itself a copy that is in use, so its InUse flag is set when it is
    // cloned. The new copy must not inherit that state, and it belongs to a separate pool keyed by
    // d's object.
    Dot* copyOfCopy = Pooling::SpawnAs<Dot>(d->gameObject());
    ASSERT_NE(copyOfCopy, nullptr);
    copyOfCopy->Recycle();
    EXPECT_FALSE(copyOfCopy->InUse);
    EXPECT_NE(copyOfCopy->AssignedPool, d->AssignedPool);
    EXPECT_EQ(Pooling::AvailableCount(d->gameObject()), 1);
}

// ---- Pools across scenes -------------------------------------------------------------------

TEST_F(PoolingTest, ANewSceneNeverGetsACopyOfTheOldOne) {
    Dot* d = SpawnDot();
    d->Recycle();
    ASSERT_EQ(Pooling::AvailableCount(dot.get()), 1);
    rt.reset();  // the scene and every copy in it go away
    // The pool must forget copies that died with the scene. The template is still there, so the
    // next spawn can make one in the new scene.
    EXPECT_EQ(Pooling::AvailableCount(dot.get()), 0);

    rt = std::make_unique<lark::Runtime>();
    Dot* fresh = SpawnDot();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject()->scene(), &rt->scene());
    EXPECT_TRUE(fresh->InUse);
}

TEST_F(PoolingTest, AParkedCopyOnItsWayOutIsNotHandedOut) {
    Dot* d = SpawnDot();
    d->Recycle();
    rt->scene().Destroy(d->gameObject());  // takes effect at the end of the frame
    // The parked copy is marked for destruction but still exists until the frame ends. The spawn
    // has to skip it, or the caller would be left with an object that vanishes.
    Dot* next = SpawnDot();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, d);
    rt->Frame(kDt);
    EXPECT_TRUE(next->gameObject()->activeInHierarchy());
    next->Recycle();
    // Counts one, not two: the destroyed copy no longer takes up a place in the pool.
    EXPECT_EQ(Pooling::AvailableCount(dot.get()), 1);
    EXPECT_EQ(SpawnDot(), next);
}

TEST_F(PoolingTest, DestroyingThePoolRootDropsItsParkedCopies) {
    Dot* d = SpawnDot();
    d->Recycle();
    lark::GameObject* oldRoot = Pooling::PoolRoot();
    rt->scene().Destroy(oldRoot);
    // Parked copies are children of the root and go down with it, so they must be refused as soon
    // as the root is marked, before the frame ends.
    Dot* whileDying = SpawnDot();
    EXPECT_NE(whileDying, d) << "a copy on its way out is not handed out";
    rt->Frame(kDt);
    EXPECT_EQ(Pooling::AvailableCount(dot.get()), 0);
    Dot* after = SpawnDot();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->gameObject()->destroyed());
    // The old root is gone by now, so parking this copy relies on a new root.
    after->Recycle();
    EXPECT_TRUE(Parked(after));
}

TEST_F(PoolingTest, AnAuthoredPoolingFillsItsPoolsAndBecomesTheRoot) {
    auto holder = std::make_unique<lark::GameObject>("Pools");
    auto* pooling = holder->AddComponent<Pooling>();
    // Set before the object is adopted, because adopting it into the scene is what fills the
    // pools. The component's object then serves as the root, with the two copies as its children.
    pooling->prePooledObjects = {{dot.get(), 2}};
    lark::GameObject* placed = rt->scene().Adopt(std::move(holder));
    EXPECT_EQ(Pooling::PoolRoot(), placed);
    EXPECT_EQ(Pooling::AvailableCount(dot.get()), 2);
    EXPECT_EQ(placed->children().size(), 2u);
}

TEST_F(PoolingTest, ATemplateThatGoesAwayTakesItsPoolWithIt) {
    SpawnDot()->Recycle();
    // The address is kept purely as a lookup key once the template has been destroyed. Dropping
    // the pool with its template also means a later object at the same address cannot pick up the
    // old copies.
    const lark::GameObject* key = dot.get();
    dot.reset();
    EXPECT_EQ(Pooling::FindPool(key), nullptr);
}

}  // namespace
}  // namespace Larkmoor

namespace Larkmoor {
namespace {

// Runs without the fixture, so it resets the pools and registers the component types itself. The
// pool entry refers to the template by its id "dot", not by its name, and the template comes later
// in the same file, so the reference has to be resolved after both are read. This template sits in
// the scene, switched off.
TEST(PoolingContent, AnAuthoredPoolFromAContentFileFillsItsPools) {
    Pooling::ResetForTests();
    RegisterFoundationComponents(lark::ComponentRegistry::Global());
    lark::ContentLibrary library;
    auto tree = library.Parse(R"({ "object": { "name": "Managers", "children": [
        { "name": "Pool", "components": [
            { "type": "Pooling", "prePooledObjects": [ { "prefab": "dot", "poolSize": 3 } ] } ] },
        { "name": "Dot", "id": "dot", "active": false, "components": [ { "type": "PooledObject" } ] } ] } })",
                              "pools.json");
    lark::Runtime rt;
    lark::GameObject* managers = rt.scene().Adopt(std::move(tree));
    const lark::GameObject* dot = managers->FindDescendant("Dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(Pooling::PoolRoot(), managers->FindDescendant("Pool"));
    EXPECT_EQ(Pooling::AvailableCount(dot), 3);

    PooledObject* po = Pooling::Spawn(dot);
    ASSERT_NE(po, nullptr);
    // Calls Recycle by name, the way content can, and so checks that it is registered as a
    // callable method.
    EXPECT_TRUE(lark::ComponentRegistry::Global().Invoke(*po->gameObject(), "Recycle", ""));
    EXPECT_FALSE(po->InUse);
}

}  // namespace
}  // namespace Larkmoor
