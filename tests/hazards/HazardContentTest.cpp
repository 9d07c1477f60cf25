// Scene actions of level objects written in level files: buttons, completion events and timed
// events reach the hazards' operations, and a dangling or unknown one stops the load with the
// file and the place.

#include <gtest/gtest.h>

#include "DeviceWorld.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "game/hazards/HazardRegistration.h"
#include "game/hazards/PhysicsButton.h"
#include "game/hazards/TrapDoor.h"
#include "game/level/LevelRegistration.h"

using namespace Larkmoor;
using namespace DeviceTest;

namespace {

// A level whose button opens a trap door and raises a gate, and whose gate, once up, moves a
// lift; the button's onPush is given by the test.
std::string LevelText(const std::string& _onPush) {
    // Two chains of events share the lift. A push starts the gate through buttonMovement, and the
    // gate's completion moves the lift; the segment's timer sends MoveBack at 0.5 s. The gate
    // needs 0.5 s after the push, so MoveBack comes first and the lift's final height shows the
    // gate's action. Expected error paths depend on the order of children and components here.
    return R"({ "object": { "name": "Level", "components": [ { "type": "LevelSegment",
        "events": [ { "delay": 0.5, "event": [ { "target": "lift", "op": "MoveBack" } ] } ] } ],
      "children": [
        { "name": "Button", "components": [ { "type": "BoxCollider2D", "size": [1, 0.2] },
            { "type": "PhysicsButton", "buttonMovement": "gate", "onPush": )" +
           _onPush + R"( } ] },
        { "name": "Gate", "id": "gate", "position": [3, 0], "components": [
            { "type": "Rigidbody2D", "bodyType": 1 }, { "type": "BoxCollider2D", "size": [0.3, 2] },
            { "type": "MovingObject", "target": [0, 2], "travelTime": 0.5, "loop": false, "startOnAwake": false,
              "onCompleteMove": [ { "target": "lift", "op": "Move" } ] } ] },
        { "name": "Lift", "id": "lift", "position": [6, 0], "components": [
            { "type": "MovingObject", "target": [0, 1], "travelTime": 0.5, "loop": false, "startOnAwake": false } ] },
        { "name": "Hatch", "id": "hatch", "layer": "TrapDoor", "position": [-3, 0], "components": [
            { "type": "Rigidbody2D", "bodyType": 2 }, { "type": "BoxCollider2D", "size": [1, 0.2] },
            { "type": "TrapDoor" } ] } ] } })";
}

class HazardContentTest : public ::testing::Test {
protected:
    // Runs once for each suite, including the parameterised one derived from this fixture, so the
    // registrations are repeated in one process.
    static void SetUpTestSuite() {
        auto& r = lark::ComponentRegistry::Global();
        RegisterLevelComponents(r);
        RegisterHazardComponents(r);
        lark::PhysicsSystem::RegisterComponents(r);
        // The hatch's layer is written by name, so the name must exist before the text is parsed.
        lark::Layers::SetName(8, "TrapDoor");  // as the level test world names it
    }
    // Turns the load error into text the tests can search. Only ContentError is caught; another
    // exception type would escape and fail the test.
    std::string LoadError(const std::string& _onPush) {
        try {
            library.Parse(LevelText(_onPush), "levels/hazards.json");
        } catch (const lark::ContentError& e) {
            return e.what();
        }
        return "";
    }
    lark::ContentLibrary library;
};

TEST_F(HazardContentTest, AButtonsActionsAndAMoversCompletionRunAsWritten) {
    DeviceWorld h;
    // DeviceWorld comes with an empty level of its own. It is removed, and level, segment and the
    // hooks' level must all be pointed at the loaded copy before Replay, or they would refer to
    // the destroyed object.
    h.w.scene().Destroy(h.level);
    std::unique_ptr<lark::GameObject> tmpl =
        library.Parse(LevelText(R"([ { "target": "hatch", "op": "Open" } ])"), "levels/hazards.json");
    h.level = h.w.scene().Instantiate(*tmpl);
    h.segment = h.level->GetComponent<LevelSegment>();
    h.w.hooks.level = h.level;
    h.Replay();
    // Replay sets up and starts the physics but not the timed events, so the segment's timers are
    // started separately.
    h.segment->StartTimers();
    auto* button = h.level->GetComponentInChildren<PhysicsButton>();
    auto* door = h.level->GetComponentInChildren<TrapDoor>();
    lark::GameObject* lift = h.level->transform().Find("Lift")->gameObject();
    ASSERT_TRUE(button && door);

    // The line's underside is at 0.35 and the button's top at 0.1, so it drops a quarter of a unit
    // onto the button. It stands outside the level, like a line a player drew.
    h.Loose("Line", {0, 0.4f}, {0.8f, 0.1f}, "Drawn");
    h.w.Seconds(0.3f);
    EXPECT_TRUE(button->pushed);
    EXPECT_TRUE(door->IsOpen()) << "the button's onPush did not open the hatch";
    // 1.5 s in all. A push by 0.3 s means the gate is up by 0.8 s and the lift by 1.3 s, at its
    // target height of 1.
    h.w.Seconds(1.2f);
    EXPECT_NEAR(h.Y(lift), 1.0f, 1e-3f) << "the gate's completion did not move the lift";
}

struct BadAction {
    const char* name;
    const char* onPush;
    const char* says;
    // Lets GoogleTest print a case by its name instead of dumping the struct's bytes.
    friend void PrintTo(const BadAction& _a, std::ostream* _os) { *_os << _a.name; }
};

class HazardContentErrors : public HazardContentTest, public ::testing::WithParamInterface<BadAction> {};

TEST_P(HazardContentErrors, NameTheFileAndThePlace) {
    const std::string error = LoadError(GetParam().onPush);
    EXPECT_NE(error.find("levels/hazards.json"), std::string::npos) << error;
    // The index path to the fault: child 0 is the button, and its component 1 is the
    // PhysicsButton, after the BoxCollider2D. Reordering either list in LevelText changes this
    // string.
    EXPECT_NE(error.find("/object/children/0/components/1/onPush"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// Open is a real operation, but of the hatch's TrapDoor; the gate has none by that name, so
// operations are checked against the target's own components. Slam belongs to nothing in the
// level. Ids and operations appear in single quotes in the messages, the missing key in double
// quotes.
INSTANTIATE_TEST_SUITE_P(
    Actions, HazardContentErrors,
    ::testing::Values(BadAction{"ADanglingTarget", R"([ { "target": "cellar", "op": "Open" } ])", "'cellar'"},
                      BadAction{"AnUnknownOperation", R"([ { "target": "hatch", "op": "Slam" } ])", "'Slam'"},
                      BadAction{"AnOperationOfAnotherObject", R"([ { "target": "gate", "op": "Open" } ])",
                                "no operation 'Open'"},
                      BadAction{"NoTarget", R"([ { "op": "Open" } ])", "\"target\""}),
    [](const ::testing::TestParamInfo<BadAction>& _i) { return std::string(_i.param.name); });

}  // namespace
