/*
 * Parses small JSON texts through a ContentLibrary and checks the object trees, references and
 * error messages that come out. The fixture registers Mover and its Ping operation before the
 * first test, since a text can only name registered types, and points the library at a temporary
 * directory where tests write the templates they use. A Mover lists its members in Fields, and
 * content sets them by the names given there. The file name passed to Parse is the one the errors
 * repeat.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/runtime/Runtime.h"

namespace lark {
namespace {

// Not a component, but it has the same kind of Fields method, so that v.Records can read a list of
// these into path.
struct Waypoint {
    Vec2 at;
    float wait = 0;
    void Fields(FieldVisitor& v) {
        v.Field("at", at);
        v.Field("wait", wait);
    }
};

class Mover : public Component {
    LARK_COMPONENT(Mover)
    float speed = 1;
    bool loop = false;
    std::string label;
    Color tint;
    std::vector<Waypoint> path;
    // Both are written in JSON as an object id: target becomes the object itself, partner the
    // Mover on that object.
    GameObject* target = nullptr;
    Mover* partner = nullptr;
    AuthoredEvent onArrive;
    // Left out of Fields, so content cannot set it; the Ping operation counts it up.
    int pings = 0;
    void Fields(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("loop", loop);
        v.Field("label", label);
        v.Field("tint", tint);
        v.Records("path", path);
        v.Object("target", target);
        v.Ref("partner", partner);
        v.Event("onArrive", onArrive);
    }
};

class ContentLoading : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ComponentRegistry::Global().Register<Mover>();
        // The argument arrives as text even when the JSON holds a number: "arg": 3 gets here as
        // "3" and adds 3, while an empty one adds 1.
        ComponentRegistry::Global().RegisterOperation<Mover>(
            "Ping", [](Mover& m, const std::string& arg) { m.pings += arg.empty() ? 1 : std::stoi(arg); });
    }
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the directory, so a template written by one is still there for the next.
        dir_ = std::filesystem::path(::testing::TempDir()) / ("content_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "templates");
        library_.SetRoot(dir_.string());
    }
    // The stream is a temporary, closed at the end of the statement, so the text is written out
    // before a following Parse reads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    // Gives back the message of a ContentError. An exception of another type passes through and
    // fails the test, and a text that parses gives a string that matches no expected error.
    std::string ErrorOf(const std::string& text) {
        try {
            library_.Parse(text, "levels/test.json");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(no error)";
    }
    std::filesystem::path dir_;
    ContentLibrary library_;
};

TEST_F(ContentLoading, FieldsReferencesRecordsAndEventsComeThrough) {
    // A refers to "b" before B appears in the text, so references can only be resolved once the
    // objects have been made.
    auto tree = library_.Parse(R"({ "object": { "name": "Root", "id": "root", "children": [
        { "name": "A", "id": "a", "position": [1, 2], "rotation": 30, "tag": "Anchor",
          "components": [ { "type": "Mover", "speed": 2.5, "loop": true, "label": "hi", "tint": "#ff000080",
                            "path": [ { "at": [1, 1], "wait": 0.5 }, { "at": [2, 0] } ],
                            "target": "b", "partner": "b",
                            "onArrive": [ { "target": "b", "op": "Ping", "arg": 3 }, { "target": "b", "op": "SetActive", "arg": "false" } ] } ] },
        { "name": "B", "id": "b", "components": [ { "type": "Mover" } ] } ] } })",
                               "levels/test.json");
    GameObject* a = tree->FindDescendant("A");
    GameObject* b = tree->FindDescendant("B");
    auto* m = a->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_TRUE(m->loop);
    EXPECT_EQ(m->label, "hi");
    // The last two hex digits are the alpha: 0x80 is 128 of 255, about 0.502.
    EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6);
    ASSERT_EQ(m->path.size(), 2u);
    EXPECT_FLOAT_EQ(m->path[0].wait, 0.5f);
    EXPECT_EQ(m->path[1].at, (Vec2{2, 0}));
    EXPECT_EQ(m->target, b);
    EXPECT_EQ(m->partner, b->GetComponent<Mover>());
    EXPECT_EQ(a->tag, "Anchor");
    EXPECT_EQ(a->transform().localPosition(), (Vec3{1, 2, 0}));

    // Copies into the scene keep their references inside the copy, and events run in order.
    Runtime rt;
    GameObject* copy = rt.scene().Instantiate(*tree);
    auto* cm = copy->FindDescendant("A")->GetComponent<Mover>();
    GameObject* cb = copy->FindDescendant("B");
    EXPECT_EQ(cm->target, cb);
    cm->onArrive.Invoke();
    EXPECT_EQ(cb->GetComponent<Mover>()->pings, 3);
    EXPECT_FALSE(cb->activeSelf());
    // The parsed B stays at 0; a call still aimed at the original would have left 3 here.
    EXPECT_EQ(b->GetComponent<Mover>()->pings, 0);
}

TEST_F(ContentLoading, TemplatesAreCopiedAndUpdatedByTheUsingFile) {
    Write("templates/crate.json",
          R"({ "object": { "name": "Crate", "components": [ { "type": "Mover", "speed": 4 } ],
                                                    "children": [ { "name": "Lid" } ] } })");
    auto tree = library_.Parse(R"({ "object": { "name": "Level", "children": [
        { "template": "templates/crate.json", "name": "Heavy", "position": [3, 0], "components": [ { "type": "Mover", "loop": true } ] },
        { "template": "templates/crate.json" } ] } })",
                               "levels/test.json");
    ASSERT_EQ(tree->children().size(), 2u);
    auto& heavy = *tree->children()[0];
    EXPECT_EQ(heavy.name, "Heavy");
    // One component, not two: the level's Mover entry is merged into the template's, so speed 4
    // from the template and loop from the level meet in the same Mover.
    EXPECT_EQ(heavy.components().size(), 1u);
    EXPECT_FLOAT_EQ(heavy.GetComponent<Mover>()->speed, 4);
    EXPECT_TRUE(heavy.GetComponent<Mover>()->loop);
    EXPECT_NE(heavy.FindDescendant("Lid"), nullptr);
    EXPECT_EQ(tree->children()[1]->name, "Crate");
    // What Heavy changes must not reach the template, or this second copy would loop as well.
    EXPECT_FALSE(tree->children()[1]->GetComponent<Mover>()->loop);
}

TEST_F(ContentLoading, SeveralComponentsOfOneTypeStaySeparate) {
    Write("templates/pair.json", R"({ "object": { "name": "Pair", "components": [
        { "type": "Mover", "speed": 1 }, { "type": "Mover", "speed": 2 } ] } })");
    // Entries are matched by position among the components of their type. The bare first entry
    // holds the place of the speed 1 Mover; without it 5 would land on the first and 6 on the
    // second, and nothing would be added.
    auto tree = library_.Parse(R"({ "object": { "name": "Level", "children": [
        { "name": "Three", "components": [ { "type": "Mover", "speed": 1 }, { "type": "Mover", "speed": 2 }, { "type": "Mover", "speed": 3 } ] },
        { "template": "templates/pair.json", "components": [ { "type": "Mover" }, { "type": "Mover", "speed": 5 }, { "type": "Mover", "speed": 6 } ] } ] } })",
                               "levels/test.json");
    std::vector<Mover*> three, pair;
    tree->children()[0]->GetComponents(three);
    tree->children()[1]->GetComponents(pair);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_FLOAT_EQ(three[2]->speed, 3);
    ASSERT_EQ(pair.size(), 3u);
    EXPECT_FLOAT_EQ(pair[0]->speed, 1);  // inherited, untouched
    EXPECT_FLOAT_EQ(pair[1]->speed, 5);  // the template's second, updated
    EXPECT_FLOAT_EQ(pair[2]->speed, 6);  // added
}

TEST_F(ContentLoading, ErrorsNameTheFileAndThePlace) {
    // Each expected text is a part of the message. A syntax error is placed by line, here 2 for
    // the doubled comma; errors in well-formed JSON are placed by keys and indexes, so
    // components/0/path/0/at is the first point of the first component. The operation error calls
    // the target by its name 'A', not by its id 'a'.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{ \"object\": {\n  \"name\": \"A\",,\n} }", "levels/test.json:2:"},
        {R"({ "object": { "components": [] } })", "levels/test.json: /object: an object needs a \"name\""},
        {R"({ "object": { "name": "A", "components": [ { "type": "Nope" } ] } })",
         "levels/test.json: /object/components/0/type: unknown component type 'Nope'"},
        {R"({ "object": { "name": "A", "components": [ { "type": "Mover", "sped": 1 } ] } })",
         "levels/test.json: /object/components/0/sped: unknown field of Mover"},
        {R"({ "object": { "name": "A", "components": [ { "type": "Mover", "speed": "fast" } ] } })",
         "levels/test.json: /object/components/0/speed: expected a number"},
        {R"({ "object": { "name": "A", "components": [ { "type": "Mover", "target": "ghost" } ] } })",
         "/object/components/0/target: no object with id 'ghost' in this file"},
        {R"({ "object": { "name": "A", "components": [ { "type": "Mover", "path": [ { "at": [1] } ] } ] } })",
         "/object/components/0/path/0/at: expected [x, y]"},
        {R"({ "object": { "name": "A", "id": "a", "components": [ { "type": "Mover", "onArrive": [ { "target": "a", "op": "Fly" } ] } ] } })",
         "/object/components/0/onArrive: 'A' has no operation 'Fly'"},
        {R"({ "object": { "name": "A", "layer": "Nowhere" } })", "/object/layer: unknown layer"},
        {R"({ "object": { "name": "A", "children": [ { "template": "templates/missing.json" } ] } })",
         "/object/children/0/template: cannot use template: templates/missing.json: cannot open"},
        {R"({ "objekt": {} })", "levels/test.json: /: expected { \"object\": { ... } }"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

}  // namespace
}  // namespace lark
