// Entering a level from the command line, drawing its hint as pointer input, and the report.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RoundScene.h"
#include "engine/runtime/Report.h"
#include "game/drawing/DrawnLine.h"
#include "game/round/LevelEntry.h"
#include "game/round/RoundSetup.h"

using namespace Larkmoor;
using namespace Larkmoor::roundtest;

namespace {

// Follows a level address such as "1:12:3" from its text to a level being played. A table first
// checks which texts parse; the other tests build content in a scene, register the entry as a
// runtime system and run frames until it has opened the level, drawn the hint or noted a problem.
// Results are read from the entry, the scene and the JSON report. Content must be built before
// frames run, since the entry looks its address up in it.
struct AddressCase {
    const char* name;
    const char* text;
    bool valid;
    LevelAddress address;
};

class LevelAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LevelAddressTest, ParsesThreeIndicesOnly) {
    const AddressCase c = GetParam();
    std::string error;
    const auto parsed = ParseLevelAddress(c.text, &error);
    // This has to be fatal: the branch below dereferences the result when the row is valid.
    ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
    if (c.valid)
        EXPECT_EQ(*parsed, c.address);
    else
        EXPECT_NE(error.find(c.text), std::string::npos) << "the message names what was given";
}

// The last argument makes each row's name part of its test's name, so the names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, LevelAddressTest,
                         ::testing::Values(AddressCase{"First", "0:0:0", true, {0, 0, 0}},
                                           AddressCase{"TwoDigits", "1:12:3", true, {1, 12, 3}},
                                           AddressCase{"Empty", "", false, {}},
                                           AddressCase{"TwoParts", "1:2", false, {}},
                                           AddressCase{"EmptyLast", "1:2:", false, {}},
                                           AddressCase{"EmptyMiddle", "1::3", false, {}},
                                           AddressCase{"FourParts", "1:2:3:4", false, {}},
                                           AddressCase{"Negative", "-1:0:0", false, {}},
                                           AddressCase{"Letter", "a:0:0", false, {}},
                                           AddressCase{"LeadingSpace", " 1:2:3", false, {}}),
                         [](const auto& _info) { return std::string(_info.param.name); });

class LevelEntryTest : public RoundScene {
protected:
    ~LevelEntryTest() override {
        // The runtime was given a plain pointer, so the entry is taken out before the fixture's
        // unique_ptr frees it, which happens after this body.
        if (entry) runtime().RemoveSystem(entry.get());
        RemoveRoundReportSections();
    }
    void Add(LevelAddress _address, bool _drawHint) {
        entry = std::make_unique<CommandLineLevelEntry>(_address, _drawHint);
        runtime().AddSystem(entry.get());
    }
    // Tests that read the level and round parts call AddRoundReportSections beforehand.
    nlohmann::json Report() {
        nlohmann::json j;
        lark::Report::Fill(j);
        return j;
    }
    std::unique_ptr<CommandLineLevelEntry> entry;
};

TEST_F(LevelEntryTest, AnAddressOutsideTheContentIsNamed) {
    // Season 0 has sketchbooks of 3 and 2 levels, and season 1 has one sketchbook with a single
    // level. {1, 0, 0} is therefore the last valid address, and {0, 1, 2} asks for a third level
    // where there are two.
    Build({{3, 2}, {1}});
    EXPECT_EQ(CheckLevelAddress({1, 0, 0}), "");
    EXPECT_NE(CheckLevelAddress({2, 0, 0}).find("no season 2"), std::string::npos);
    EXPECT_NE(CheckLevelAddress({0, 2, 0}).find("no sketchbook 2"), std::string::npos);
    EXPECT_NE(CheckLevelAddress({0, 1, 2}).find("no level 2"), std::string::npos);

    Add({0, 5, 0}, false);
    Frames(2);
    EXPECT_FALSE(entry->Entered());
    EXPECT_NE(entry->Problem().find("no sketchbook 5"), std::string::npos);
    EXPECT_EQ(Copy(), nullptr);
}

TEST_F(LevelEntryTest, TheLevelIsEnteredOverTheMenuAndWaitsForTheFirstLine) {
    Build({{3, 2}});
    AddRoundReportSections();
    Add({0, 1, 1}, false);
    Frames(1);
    EXPECT_TRUE(entry->Entered());
    PastFade();
    Settle();
    EXPECT_FALSE(Shown(PanelID::MainMenu));
    EXPECT_TRUE(Shown(PanelID::HUD));
    EXPECT_EQ(game().CurrentSketchbookIndex(), 1);
    EXPECT_EQ(game().CurrentLevelIndex, 1);
    // Two idle seconds show that time alone does not start the level.
    Seconds(2);

    const nlohmann::json j = Report();
    const nlohmann::json& level = j["level"];
    EXPECT_EQ(level["present"], true);
    EXPECT_EQ(level["LevelStarted"], false);
    EXPECT_EQ(level["PhysicsEnabled"], false);
    // The overall index counts across sketchbooks: 3 levels in the first, then index 1 in the
    // second, make 4.
    EXPECT_EQ(level["overallLevelIndex"], 4);
    EXPECT_EQ(level["deaths"], 0);
    EXPECT_EQ(level["character"]["alive"], true);
    EXPECT_NEAR(level["character"]["position"][0].get<float>(), -2.0f, 1e-3f);
    EXPECT_TRUE(level["lines"].empty());
    EXPECT_EQ(j["round"]["screens"], nlohmann::json::array({"HUD"}));
    EXPECT_TRUE(j["round"]["eorPhase"].is_null());
}

TEST_F(LevelEntryTest, TheDrawnHintStartsTheLevelAndTheCharacterWalksToTheGoal) {
    LevelRecipe recipe;
    recipe.withHint = true;
    recipe.withCrate = false;
    Build({{3}}, recipe);
    AddRoundReportSections();
    Add({0, 0, 0}, true);

    // The limit of 600 frames keeps a hint that is never finished from hanging the test; the
    // assertion after the loop then prints the entry's problem.
    int frames = 0;
    while (!entry->HintDrawn() && frames < 600) Frames(1), ++frames;
    ASSERT_TRUE(entry->HintDrawn()) << entry->Problem();
    EXPECT_TRUE(entry->Problem().empty()) << entry->Problem();
    Frames(5);
    ASSERT_EQ(drawing->LineInstances.size(), 1u) << "the hint became one line";
    const auto& verts = drawing->LineInstances[0]->verts;
    EXPECT_NEAR((verts.back() - verts.front()).Length(), 2.0f, 0.3f) << "from end to end of the hint";
    EXPECT_TRUE(Game::LevelStarted) << "the first finished line starts play";

    Seconds(4);
    ASSERT_EQ(links.eors.size(), 1u) << "the character walked into the goal";
    const nlohmann::json j = Report();
    const nlohmann::json& level = j["level"];
    EXPECT_EQ(level["goalReached"], true);
    EXPECT_EQ(level["LevelStarted"], false);
    EXPECT_EQ(level["PhysicsEnabled"], true) << "the finished level keeps running behind the screen";
    // Stars and coins are compared with what was handed to the end-of-round screen, not with fixed
    // numbers, so the report and the hand-off must agree.
    EXPECT_EQ(level["starsIfCompleted"], links.eors[0].stars);
    EXPECT_NEAR(level["leadUsed"].get<float>(), drawing->LineInstances[0]->Length(), 1e-3f);
    ASSERT_EQ(level["lines"].size(), 1u);
    EXPECT_EQ(level["lines"][0]["bodyType"], "dynamic") << "a line touching no anchor falls";
    EXPECT_EQ(level["entry"]["requested"], "0:0:0");
    EXPECT_EQ(level["entry"]["hintDrawn"], true);
    EXPECT_EQ(j["round"]["coins"], links.eors[0].coins);
    EXPECT_EQ(j["round"]["jackpotStars"], 0);
}

TEST_F(LevelEntryTest, WithoutALevelTheHintIsDrawnInTheLevelEnteredFromTheMenu) {
    LevelRecipe recipe;
    recipe.withHint = true;
    recipe.withCrate = false;
    Build({{3}}, recipe);
    std::string error;
    // Without an address the entry has no level to open and waits for one. Entered() therefore
    // stays false below, even though a level is being played and its hint gets drawn.
    entry = MakeCommandLineLevelEntry(std::nullopt, true, &error);
    ASSERT_NE(entry, nullptr) << error;
    runtime().AddSystem(entry.get());
    Seconds(1);
    EXPECT_TRUE(drawing->LineInstances.empty()) << "no level, nothing drawn";
    EnterLevel(0, 0, 1);
    Seconds(1.5f);
    EXPECT_FALSE(entry->Entered());
    EXPECT_TRUE(entry->HintDrawn());
    EXPECT_EQ(drawing->LineInstances.size(), 1u);
    // A text that does not parse gives no entry at all, and the error quotes it.
    EXPECT_FALSE(MakeCommandLineLevelEntry("0:x:0", false, &error));
    EXPECT_NE(error.find("0:x:0"), std::string::npos);
}

TEST_F(LevelEntryTest, ALevelWithoutAHintSaysSo) {
    Build({{3}});
    Add({0, 0, 0}, true);
    Seconds(1.5f);
    // True here means the hint step is over, not that a line exists. Problem() has to be read as
    // well to tell a drawn hint from a level that has none.
    EXPECT_TRUE(entry->HintDrawn());
    EXPECT_EQ(entry->Problem(), "the level has no hint line");
    EXPECT_TRUE(drawing->LineInstances.empty());
}

}  // namespace
