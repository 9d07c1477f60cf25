// A first session through the menus by taps alone: the title screen straight into level 1, back
// from the level into the menus, and the level grid showing what was earned.
//
// The round itself (drawing, the hint line, the end-of-round screen) belongs to the round flow;
// here its two effects on the menus stand in for it: the stored rating of the finished level
// and the step to the next level that the end-of-round screen's "next" makes.

#include "tests/menus/MenuTestSupport.h"

using namespace MenuTest;

namespace {

class MenuPlayTest : public MenuFixture {};

TEST_F(MenuPlayTest, FirstLevelFromTheTitleThenItsStarsAndTheNextLevelInTheGrid) {
    Start(Seasons({{5, 6}, {4}}), LocLanguages::English, {}, /*previews*/ 1);
    Tap("MainMenu");
    ASSERT_EQ(quickPlays, (std::vector<Position>{{0, 0, 0}}));

    // Level 1 finished with 3 stars; "next" moves the position on to level 2.
    Game::Inst->SetStarRating(0, 0, 0, 3);
    Game::Inst->CurrentLevelIndex = 1;
    PNL_GameSelect::SetQuickPlay();
    // Leaving the level returns to the hub.
    PanelManager::Instance->EnableScreen(PanelID::GameSelect);
    Frames(40);
    EXPECT_EQ(PNL_GameSelect::Inst->levelNumberText->text, "2");
    EXPECT_EQ(scene().Find("MenuCanvas/Currency/Row/Stars/Value")->GetComponent<lark::UIText>()->text,
              "3/33");

    Tap("Levels", 80);
    Tap("Season 1", 80);
    Tap("Sketchbook 1", 40);
    ASSERT_TRUE(Shown(PanelID::LevelSelect));
    auto& buttons = PNL_LevelSelect::Inst->LevelButtonInstances;
    ASSERT_GE(buttons.size(), 3u);
    int stars = 0;
    for (auto* s : buttons[0]->starFills) stars += s->activeSelf() ? 1 : 0;
    EXPECT_EQ(stars, 3);
    EXPECT_FALSE(buttons[1]->lockedStateObjects[0]->activeSelf());  // level 2 opened by level 1's stars
    EXPECT_TRUE(buttons[2]->lockedStateObjects[0]->activeSelf());   // level 3 still waits
    Tap("Level Button 2");
    EXPECT_EQ(rounds, (std::vector<int>{1}));
}

}  // namespace
