// Scene actions of hazard levels as level files write them, and the load errors of bad ones.
#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "game/hazards/ChainSpawner.h"
#include "game/hazards/ExplosiveTrigger.h"
#include "game/hazards/HazardRegistration.h"
#include "tests/hazards/HazardWorld.h"
#include "tests/support/ShippedContent.h"

using namespace Larkmoor;

namespace {

// A keg whose explosion lets a chain go and knocks a latch away; `_action` is the keg's
// onTrigger list as written in the file.
std::string LevelWith(const std::string& _action) {
    // The action is pasted in as raw JSON, so it must be a complete value. It need not be a list,
    // which lets a case pass an object and test that refusal. The ids a target may name here are
    // latch and chain.
    return R"({ "object": { "name": "Level", "children": [
        { "name": "Latch", "id": "latch" },
        { "name": "Chain", "id": "chain", "components": [ { "type": "ChainSpawner" } ] },
        { "name": "Keg", "components": [ { "type": "ExplosiveTrigger",
            "onReset": [ { "target": "latch", "op": "SetActive", "arg": true } ],
            "onTrigger": )" +
           _action + R"( } ] } ] } })";
}

class ContentWiring : public ::testing::Test {
protected:
    void SetUp() override {
        // Both registrations go into the global registry before anything is parsed, because the
        // level text names its components by type.
        lark::test::RegisterLevelFileComponents(lark::ComponentRegistry::Global());
        RegisterHazardComponents(lark::ComponentRegistry::Global());
    }
    lark::ContentLibrary library;
};

TEST_F(ContentWiring, AKegKnocksTheLatchAwayAndSwitchesTheChainOn) {
    HazardTest::HazardWorld w;
    auto level = library.Parse(LevelWith(R"([ { "target": "latch", "op": "SetActive", "arg": false },
                                              { "target": "chain", "op": "SetActive", "arg": true } ])"),
                               "levels/keg.json");
    // Parse yields a template and the scene gets a copy. The keg, chain and latch are all looked
    // up in the copy, so the test also proves that action targets lead to the copy's objects and
    // not to the template's.
    lark::GameObject* copy = w.scene().Instantiate(*level);
    auto* keg = copy->FindDescendant("Keg")->GetComponent<ExplosiveTrigger>();
    auto* chain = copy->FindDescendant("Chain")->GetComponent<ChainSpawner>();
    lark::GameObject* latch = copy->FindDescendant("Latch");
    keg->Trigger();
    EXPECT_FALSE(latch->activeSelf());
    // The same operation name acts differently by target: the latch has no component listed and
    // its object is switched, while on the chain SetActive reaches the ChainSpawner. Its object
    // was active from the start, so only this flag shows that the action ran.
    EXPECT_TRUE(chain->active) << "the chain's own switch, not its object's";
    EXPECT_TRUE(chain->gameObject()->activeSelf());
}

// name becomes the test's name, action is pasted into the level text, and says is a fragment the
// error must contain.
struct BadAction {
    const char* name;
    const char* action;
    const char* says;
};

class BadActions : public ContentWiring, public ::testing::WithParamInterface<BadAction> {};

// Each bad action has to be refused while parsing, before any object is instantiated or triggered.
// The message must hold the file, the field and the case's own detail.
TEST_P(BadActions, AreLoadErrorsNamingTheFileAndThePlace) {
    try {
        library.Parse(LevelWith(GetParam().action), "levels/keg.json");
        // Reached only if Parse accepted the text. FAIL returns from the test without throwing, so
        // the catch below does not swallow it.
        FAIL() << "loaded";
    } catch (const lark::ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("levels/keg.json"), std::string::npos) << what;
        EXPECT_NE(what.find("onTrigger"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    }
}

// The cases differ in what is wrong: an id nothing in the level carries, an operation the chain
// lacks, an entry without a target, and an object where a list belongs. Names must be letters,
// digits or underscores, as the generator hands them to GoogleTest unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadActions,
    ::testing::Values(BadAction{"Dangling", R"([ { "target": "wall", "op": "SetActive" } ])", "'wall'"},
                      BadAction{"UnknownOperation", R"([ { "target": "chain", "op": "Explode" } ])",
                                "Explode"},
                      BadAction{"NoTarget", R"([ { "op": "SetActive" } ])", "target"},
                      BadAction{"NotAList", R"({ "target": "chain" })", "list"}),
    [](const ::testing::TestParamInfo<BadAction>& _i) { return std::string(_i.param.name); });

}  // namespace
