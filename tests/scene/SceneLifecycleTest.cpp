/*
 * Pins down how a scene treats its objects: callback order, activation, destruction, copying,
 * world poses and searches. Components write "tag.Callback" strings to one shared list, which the
 * fixture empties before each test. Tests compare that list whole, so an extra or missing call
 * fails just as a wrong order does. Awake, OnEnable and OnDisable can arrive straight from the
 * call that changes the tree, while Start and the per-frame calls come from running a frame. The
 * pose tests leave the list alone and compare transform values before and after changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace lark {
namespace {

std::vector<std::string> g_calls;

// The tag comes through the constructor because Awake can already run inside AddComponent; set
// afterwards, it would be missing from the first entries. Only the object reference is named to
// the visitor, which lets a copy redirect it. The tag is not, yet a copy still carries it: the
// template test expects "t.Awake" from the copy.
class Recorder : public Component {
    LARK_COMPONENT(Recorder)
    explicit Recorder(std::string t = {}) : tag(std::move(t)) {}
    std::string tag;
    GameObject* other = nullptr;
    void Fields(FieldVisitor& v) override { v.Object("other", other); }
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Recorder* Add(GameObject* o, const std::string& tag) { return o->AddComponent<Recorder>(tag); }
    Runtime rt;
};

TEST_F(SceneLifecycle, EveryCreationStepRunsBeforeAnyStartThenFramesInOrder) {
    // Built outside the scene, adopted in one go, like a loaded scene.
    auto root = std::make_unique<GameObject>("Main");
    auto childA = std::make_unique<GameObject>("A");
    auto* a = Add(childA.get(), "a");
    Add(root.get(), "root");
    (void)a;
    // Adopt takes ownership and leaves the unique_ptr empty, so the raw pointer is taken first; it
    // serves below as the parent of B.
    GameObject* rootRaw = root.get();
    rt.scene().Adopt(std::move(root));
    auto* child = rt.scene().CreateObject("B", rootRaw);
    Add(child, "b");
    // Components added outside the scene stay silent until Adopt, while b, added to an object
    // already in the scene, wakes at once. No Start appears before a frame has run.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "b.Awake", "b.OnEnable"}));
    g_calls.clear();
    // Both Starts come before the first FixedUpdate, and each phase finishes for the whole tree,
    // parent before child, before the next one begins.
    rt.Frame(1.0 / 60.0);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"root.Start", "b.Start", "root.FixedUpdate", "b.FixedUpdate",
                                        "root.Update", "b.Update", "root.LateUpdate", "b.LateUpdate"}));
}

TEST_F(SceneLifecycle, InactiveObjectsWakeOnFirstActivationAndDisableOnDeactivation) {
    auto* o = rt.scene().CreateObject("O");
    o->SetActive(false);
    Add(o, "o");
    // Adding a component to an inactive object calls nothing; Awake and OnEnable wait for the
    // first activation.
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    rt.Frame(1.0 / 60.0);
    o->SetActive(false);
    // The second activation adds only OnEnable, since Awake belongs to the first one.
    o->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.Start", "o.FixedUpdate",
                                                 "o.Update", "o.LateUpdate", "o.OnDisable", "o.OnEnable"}));
}

TEST_F(SceneLifecycle, ParentDeactivationReachesChildrenAndInactiveChildrenStayQuiet) {
    auto* p = rt.scene().CreateObject("P");
    auto* c1 = rt.scene().CreateObject("C1", p);
    auto* c2 = rt.scene().CreateObject("C2", p);
    // Switched off by its own flag before it gets a component, so c2 never wakes, and turning the
    // parent off and on must not change that.
    c2->SetActive(false);
    Add(c1, "c1");
    Add(c2, "c2");
    g_calls.clear();
    p->SetActive(false);
    // The parent's state reaches the child only through the hierarchy; the child's own flag stays
    // on, which is why it comes back with the parent.
    EXPECT_FALSE(c1->activeInHierarchy());
    EXPECT_TRUE(c1->activeSelf());
    p->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c1.OnDisable", "c1.OnEnable"}));
}

// Only Update: the scene calls nothing else per frame.
class UpdateOnly : public Component {
    LARK_COMPONENT(UpdateOnly)
    std::string tag;
    // When set, this component is disabled in the middle of the Update pass, after this one's own
    // entry is logged.
    Component* disableInUpdate = nullptr;
    void Update() override {
        g_calls.push_back(tag + ".Update");
        if (disableInUpdate) disableInUpdate->SetEnabled(false);
    }
};
// A subclass without its own declaration still gets what it overrides.
class LateToo : public UpdateOnly {
public:
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
};

TEST_F(SceneLifecycle, PerFrameCallsFollowEveryChangeToTheTree) {
    auto* p = rt.scene().CreateObject("P");
    auto* a = rt.scene().CreateObject("A", p);
    auto* b = rt.scene().CreateObject("B", p);
    auto* ua = a->AddComponent<UpdateOnly>();
    ua->tag = "a";
    auto* lb = b->AddComponent<LateToo>();
    lb->tag = "b";
    // Empties the list first, so calls caused by changes between frames drop out, and returns a
    // copy holding just this frame's calls.
    auto frame = [&] {
        g_calls.clear();
        rt.Frame(1.0 / 60.0);
        return g_calls;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "b.LateUpdate"}));
    // Sibling order decides call order, so moving b to the front makes it run before a.
    b->transform().SetSiblingIndex(0);
    EXPECT_EQ(frame(), (Calls{"b.Update", "a.Update", "b.LateUpdate"}));
    // Disabled during the pass: skipped in that very pass.
    lb->disableInUpdate = ua;
    // This works because b now runs before a: when b disables a, a's turn in the pass is still to
    // come.
    EXPECT_EQ(frame(), (Calls{"b.Update", "b.LateUpdate"}));
    lb->disableInUpdate = nullptr;
    ua->SetEnabled(true);
    auto* hidden = rt.scene().CreateObject("Hidden");
    hidden->SetActive(false);
    // Under an inactive parent b falls silent, though its own flag and its component are still on.
    b->transform().SetParent(&hidden->transform());
    EXPECT_EQ(frame(), (Calls{"a.Update"}));
    hidden->SetActive(true);
    // Hidden was created after P, so b now follows a again.
    EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "b.LateUpdate"}));
    p->SetActive(false);
    // Only a goes quiet, since b no longer hangs below P.
    EXPECT_EQ(frame(), (Calls{"b.Update", "b.LateUpdate"}));
    EXPECT_FALSE(a->activeInHierarchy());
    p->SetActive(true);
    // Unlike a destroyed object, which still gets its calls in the frame of the Destroy, a
    // destroyed component is already silent in the next frame run. The second frame checks that it
    // stays so.
    rt.scene().Destroy(lb);
    EXPECT_EQ(frame(), (Calls{"a.Update"}));
    EXPECT_EQ(frame(), (Calls{"a.Update"}));
}

TEST_F(SceneLifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto* o = rt.scene().CreateObject("O");
    Add(o, "o");
    rt.Frame(1.0 / 60.0);
    g_calls.clear();
    // The object is only marked here: it can still be read through its pointer, but Find already
    // passes over it and no callback has run.
    rt.scene().Destroy(o);
    EXPECT_TRUE(o->destroyed());
    EXPECT_EQ(rt.scene().Find("O"), nullptr);
    EXPECT_TRUE(g_calls.empty());
    rt.Frame(1.0 / 60.0);
    // The marked object still takes part in the whole frame; OnDisable and then OnDestroy follow
    // after LateUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o.FixedUpdate", "o.Update", "o.LateUpdate", "o.OnDisable",
                                                 "o.OnDestroy"}));
    EXPECT_TRUE(rt.scene().roots().empty());
}

TEST_F(SceneLifecycle, InstantiateCopiesATemplateThatLivesOutsideTheScene) {
    // A template outside the scene gets no callbacks of its own.
    GameObject templ("Tmpl");
    GameObject elsewhere("Elsewhere");
    auto* r = templ.AddComponent<Recorder>("t");
    // Elsewhere is not part of the template's tree, so the copy has no counterpart to redirect
    // this reference to.
    r->other = &elsewhere;
    EXPECT_TRUE(g_calls.empty());

    GameObject* copy = rt.scene().Instantiate(templ, nullptr, {5, 6, 0});
    EXPECT_EQ(copy->name, "Tmpl");
    EXPECT_EQ(copy->transform().position(), (Vec3{5, 6, 0}));
    auto* cr = copy->GetComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_NE(cr, r);
    EXPECT_EQ(cr->other, &elsewhere);  // pointed outside the template: unchanged
    // The copy enters the scene and wakes inside Instantiate, without a frame having run.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
}

TEST_F(SceneLifecycle, ReferencesInsideATemplatePointIntoTheCopy) {
    GameObject* tmpl = rt.scene().CreateObject("Tmpl");
    GameObject* inner = rt.scene().CreateObject("Inner", tmpl);
    auto* r = Add(tmpl, "t");
    // This reference stays inside the copied tree, so the copy must point to its own Inner;
    // keeping the old pointer would tie it to the template.
    r->other = inner;
    GameObject* copy = rt.scene().Instantiate(*tmpl);
    auto* cr = copy->GetComponent<Recorder>();
    ASSERT_EQ(copy->children().size(), 1u);
    EXPECT_EQ(cr->other, copy->children()[0].get());
}

TEST_F(SceneLifecycle, TransformHierarchyKeepsWorldPoseWhenReparented) {
    auto* p = rt.scene().CreateObject("P");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetLocalRotation(90);
    p->transform().SetLocalScale({2, 2, 1});
    auto* c = rt.scene().CreateObject("C", p);
    c->transform().SetLocalPosition({1, 0, 0});
    // The local point (1, 0, 0) is scaled by 2 to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and
    // moved by (10, 0, 0), which gives (10, 2, 0).
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // Without a parent the local values have to carry the whole world pose, so the child takes
    // over the rotation of 90 and the scale of 2.
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 10, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 2, 1e-5);
    EXPECT_NEAR(c->transform().rotation(), 90, 1e-5);
    EXPECT_NEAR(c->transform().localScale().x, 2, 1e-5);
    EXPECT_EQ(c->FullName(), "C");
    c->transform().SetParent(&p->transform());
    // The full name follows the tree, and Find accepts the same path.
    EXPECT_EQ(c->FullName(), "P/C");
    EXPECT_EQ(rt.scene().Find("P/C"), c);
}

// World values are kept between reads: every change above an object must still reach it. Each
// case runs twice on trees of the same shape, once with the child's world pose read before the
// change (so it was kept) and once read only after; both must agree exactly.
TEST_F(SceneLifecycle, WorldPoseFollowsEveryChangeAboveItAfterBeingRead) {
    struct Tree {
        GameObject *g, *p, *c, *other;
    };
    struct Case {
        const char* name;
        // The tree comes by reference so that a case can put another object in c for the
        // comparison. The flag is for a case that builds its own child and has to do the early
        // read itself.
        void (*change)(Scene&, Tree&, bool readFirst);
    };
    const Case cases[] = {
        {"grandparent moved",
         [](Scene&, Tree& t, bool) {
             t.g->transform().SetLocalPosition({3, -1, 0});
         }},
        {"parent turned", [](Scene&, Tree& t, bool) { t.p->transform().SetLocalRotation(-35); }},
        {"grandparent scaled",
         [](Scene&, Tree& t, bool) {
             t.g->transform().SetLocalScale({-1, 2, 1});
         }},
        {"parent placed in the world",
         [](Scene&, Tree& t, bool) {
             t.p->transform().SetPosition({-4, 6, 0});
         }},
        {"parent turned in the world", [](Scene&, Tree& t, bool) { t.p->transform().SetRotation(200); }},
        {"child moved to another parent",
         [](Scene&, Tree& t, bool) { t.c->transform().SetParent(&t.other->transform(), false); }},
        {"grandparent hung under a moved object",
         [](Scene&, Tree& t, bool) {
             t.other->transform().SetLocalPosition({0, 9, 0});
             // Passing false keeps the local values, so the world pose has to change: G at local
             // (1, 2, 0) under Other at (0, 9, 0) lands at (1, 11, 0), and everything below it
             // moves along.
             t.g->transform().SetParent(&t.other->transform(), false);
         }},
        {"a tree built outside the scene adopted under a turned object",
         [](Scene& scene, Tree& t, bool readFirst) {
             auto loose = std::make_unique<GameObject>("L");
             auto child = std::make_unique<GameObject>("LC");
             child->transform().SetLocalPosition({2, 0, 0});
             GameObject* lc = child.get();
             Scene::AttachOutsideScene(*loose, std::move(child));
             // Keeps a world pose worked out while the tree was still loose; Adopt must not let it
             // survive under the turned parent.
             if (readFirst) (void)lc->transform().position();
             t.other->transform().SetLocalRotation(90);
             scene.Adopt(std::move(loose), t.other);
             // The comparison below then looks at the adopted child. Its pointer stays valid
             // because only ownership moved, not the object.
             t.c = lc;
         }},
    };
    for (const Case& k : cases) {
        Runtime runtime;
        Tree trees[2];
        for (bool readFirst : {true, false}) {
            Scene& scene = runtime.scene();
            // The bool serves as the index: trees[1] is the one read before the change, trees[0]
            // the one read only after it.
            Tree& t = trees[readFirst];
            t.g = scene.CreateObject("G");
            t.p = scene.CreateObject("P", t.g);
            t.c = scene.CreateObject("C", t.p);
            t.other = scene.CreateObject("Other");
            t.g->transform().SetLocalPosition({1, 2, 0});
            t.g->transform().SetLocalRotation(30);
            t.p->transform().SetLocalPosition({0.5f, 0, 0});
            t.p->transform().SetLocalScale({2, 1, 1});
            t.c->transform().SetLocalPosition({0, 1.5f, 0.25f});
            t.c->transform().SetLocalRotation(10);
            t.other->transform().SetLocalPosition({-2, 0, 0});
            // Without this early read both trees would be handled alike, and a stale world value
            // could not show up.
            if (readFirst) (void)t.c->transform().position(), (void)t.p->transform().rotation();
            k.change(scene, t, readFirst);
        }
        const Transform& kept = trees[1].c->transform();
        const Transform& fresh = trees[0].c->transform();
        // Exact equality is meant: both trees get the same inputs, so even a rounding difference
        // would show that a kept value was used differently.
        EXPECT_EQ(kept.position(), fresh.position()) << k.name;
        EXPECT_EQ(kept.rotation(), fresh.rotation()) << k.name;
        EXPECT_EQ(kept.lossyScale(), fresh.lossyScale()) << k.name;
        EXPECT_EQ(kept.TransformPoint({1, 1, 0}), fresh.TransformPoint({1, 1, 0})) << k.name;
    }
}

TEST_F(SceneLifecycle, ATransformTellsWhetherItOrAParentChangedSinceAStamp) {
    auto* p = rt.scene().CreateObject("P");
    auto* c = rt.scene().CreateObject("C", p);
    auto* sibling = rt.scene().CreateObject("S", p);
    c->transform().SetLocalPosition({1, 0, 0});
    // Taken after the setup, so the position just set does not count as a change.
    const uint64_t stamp = Transform::Now();
    EXPECT_FALSE(c->transform().ChangedSince(stamp));
    p->transform().SetLocalPosition({0, 0, 0});  // the value it had: no change
    c->transform().SetLocalPosition({1, 0, 0});
    EXPECT_FALSE(c->transform().ChangedSince(stamp));
    sibling->transform().SetLocalRotation(45);
    EXPECT_FALSE(c->transform().ChangedSince(stamp)) << "a sibling's turn is not the child's";
    p->transform().SetLocalScale({1, -1, 1});
    EXPECT_TRUE(c->transform().ChangedSince(stamp)) << "the parent's mirror moves the child";
    // A stamp taken after the last change must report nothing, even for the object that was itself
    // changed.
    EXPECT_FALSE(p->transform().ChangedSince(Transform::Now()));
    c->transform().SetParent(&sibling->transform());
    EXPECT_TRUE(c->transform().ChangedSince(stamp));
}

TEST_F(SceneLifecycle, FindsComponentsBelowAnObjectIncludingInactiveOnesOnRequest) {
    auto* p = rt.scene().CreateObject("P");
    auto* c = rt.scene().CreateObject("C", p);
    auto* g = rt.scene().CreateObject("G", c);
    Add(g, "g");
    c->SetActive(false);
    // G's own flag is still on, but its parent C is off, so the plain search leaves it out;
    // passing true brings it in.
    EXPECT_EQ(p->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(p->GetComponentInChildren<Recorder>(true), nullptr);
    std::vector<Recorder*> all;
    p->GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);
    // The search by name goes down two levels and through the inactive C without being asked to.
    EXPECT_EQ(p->FindDescendant("G"), g);
}

}  // namespace
}  // namespace lark
