// The rules of the menus that do not need a tap: quick-play stepping, page sizes, page limits,
// the carousel's shrinking books and the states of level buttons.

#include "tests/menus/MenuTestSupport.h"

using namespace MenuTest;

namespace {

TEST(MenuRules, ButtonsPerPageFollowTheScreensShape) {
    struct Case {
        lark::Vec2 screen;
        int perPage;
    } cases[] = {
        {{1024, 768}, 4},   // 4:3 tablet
        {{768, 1024}, 4},   // the same held upright
        {{1920, 1080}, 6},  // 16:9 phone
        {{1080, 1920}, 6},  // the same held upright
        {{1500, 1000}, 6},  // exactly 1.5 is phone-shaped
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelButtonsPerPage(c.screen), c.perPage) << c.screen.x << "x" << c.screen.y;
}

TEST(MenuRules, BooksShrinkTowardsTheCarouselsEdges) {
    struct Case {
        float x, scale;
    } cases[] = {{0, 1}, {200, 0.875f}, {-200, 0.875f}, {400, 0.75f}, {-400, 0.75f}, {1000, 0.75f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UI_SketchbookButton::ScaleForDistance(c.x, 0.75f, 400), c.scale) << c.x;
}

class MenuRulesTest : public MenuFixture {};

TEST_F(MenuRulesTest, QuickPlayStepsThroughBooksAndSeasonsAndStopsAtTheLastLevel) {
    Start(Seasons({{3, 2}, {2}}));
    struct Case {
        Position from, to;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 0, 2}, {0, 1, 0}},
        {{0, 1, 1}, {1, 0, 0}},
        {{1, 0, 1}, {1, 0, 1}},  // the last level of the last season: unchanged
    };
    for (const Case& c : cases) {
        // The step reads the level counts of the game manager's position, which the round flow
        // keeps equal to the quick-play one.
        Game::Inst->SetCurrentSeasonIndex(c.from.season);
        Game::Inst->SetCurrentSketchbookIndex(c.from.sketchbook);
        PNL_GameSelect::quickPlaySeasonIndex = c.from.season;
        PNL_GameSelect::quickPlaySketchbookIndex = c.from.sketchbook;
        PNL_GameSelect::quickPlayLevelIndex = c.from.level;
        PNL_GameSelect::IncrementQuickPlay();
        EXPECT_EQ((Position{PNL_GameSelect::quickPlaySeasonIndex, PNL_GameSelect::quickPlaySketchbookIndex,
                            PNL_GameSelect::quickPlayLevelIndex}),
                  c.to)
            << c.from.season << "/" << c.from.sketchbook << "/" << c.from.level;
    }
}

struct PagesCase {
    const char* name;
    lark::Vec2 screen;
    int lastPage;
};

class LevelPagesTest : public MenuFixture, public ::testing::WithParamInterface<PagesCase> {
protected:
    LevelPagesTest() : MenuFixture(GetParam().screen) {}
};

TEST_P(LevelPagesTest, TwelveLevelsPageWithinTheirRange) {
    Start(Seasons({{12}}));
    PanelManager::Instance->SwitchToScreen(PanelID::MainMenu, PanelID::LevelSelect);
    Frames(30);
    PNL_LevelSelect* levels = PNL_LevelSelect::Inst;
    EXPECT_EQ(levels->LastPage(), GetParam().lastPage);
    EXPECT_FALSE(levels->leftButton->activeSelf());
    for (int i = 0; i < 5; ++i) levels->PageUp();
    EXPECT_EQ(levels->currentPage, GetParam().lastPage);
    EXPECT_FALSE(levels->rightButton->activeSelf());
    EXPECT_TRUE(levels->leftButton->activeSelf());
    // The last page holds what is left, each button numbered by its level.
    const int perPage = levels->ButtonsPerPage();
    int shown = 0;
    for (auto* b : levels->LevelButtonInstances)
        if (b->gameObject()->activeSelf()) {
            EXPECT_EQ(b->buttonText->text, std::to_string(b->LevelIndex + 1));
            ++shown;
        }
    EXPECT_EQ(shown, 12 - GetParam().lastPage * perPage);
    for (int i = 0; i < 5; ++i) levels->PageDown();
    EXPECT_EQ(levels->currentPage, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelPagesTest,
                         ::testing::Values(PagesCase{"TabletLandscape", {1024, 768}, 2},
                                           PagesCase{"PhoneLandscape", {960, 540}, 1}),
                         [](const auto& _info) { return std::string(_info.param.name); });

TEST_F(MenuRulesTest, LevelButtonsShowStarsLocksAndPlayOnlyWhenUnlocked) {
    store.SetInt("StarRating_0_0_0", 3);
    store.SetInt("StarRating_0_0_1", 1);
    Start(Seasons({{6}}));
    PanelManager::Instance->SwitchToScreen(PanelID::MainMenu, PanelID::LevelSelect);
    Frames(30);
    auto& buttons = PNL_LevelSelect::Inst->LevelButtonInstances;
    ASSERT_EQ(buttons.size(), 6u);
    auto starsOf = [](UI_LevelButton* _b) {
        int n = 0;
        for (auto* s : _b->starFills) n += s->activeSelf() ? 1 : 0;
        return n;
    };
    // Levels 0-2 are previews, level 2 is also the next unplayed one; 3-5 wait.
    const int stars[] = {3, 1, 0, 0, 0, 0};
    const bool locked[] = {false, false, false, true, true, true};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(starsOf(buttons[i]), stars[i]) << i;
        EXPECT_EQ(buttons[i]->lockedStateObjects[0]->activeSelf(), locked[i]) << i;
        EXPECT_EQ(buttons[i]->unlockedStateObjects[0]->activeSelf(), !locked[i]) << i;
    }
    EXPECT_TRUE(PNL_LevelSelect::Inst->unlockButton->activeSelf());
    buttons[4]->BtnPlayLevel();
    EXPECT_TRUE(rounds.empty());
    buttons[1]->BtnPlayLevel();
    EXPECT_EQ(rounds, (std::vector<int>{1}));
}

TEST_F(MenuRulesTest, LevelPicturesAreDrawnOnceAndKeptInTheDataFolder) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lark_menu_pictures_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    services().dataDir = dir.string();
    const std::string level = "levels/s0_b0_l0.json";
    if (!std::filesystem::exists(AssetRoot() + "/" + level)) GTEST_SKIP() << "no shipped level to draw";
    const int before = LevelPictures::RenderCount();
    auto first = LevelPictures::Get(level, {0.9f, 0.9f, 0.85f, 1});
    ASSERT_TRUE(first);
    EXPECT_EQ(LevelPictures::RenderCount(), before + 1);
    const std::string cached = LevelPictures::CachePath(level);
    EXPECT_TRUE(std::filesystem::exists(cached));
    // The level is drawn, not a blank card: some texels differ from the paper.
    int inked = 0;
    for (const auto& t : first->RawTopDown()) inked += (t.r < 200 || t.g < 200) ? 1 : 0;
    EXPECT_GT(inked, 100);
    // The right way up: the Metro gap's ground fills the bottom of the picture, paper the top.
    auto inkedRows = [&](int _from, int _to) {  // rows counted from the bottom
        int n = 0;
        for (int y = _from; y < _to; ++y)
            for (int x = 0; x < first->Width(); ++x) {
                const auto t = first->GetPixel(x, y);
                n += (t.r < 200 || t.g < 200) ? 1 : 0;
            }
        return n;
    };
    const int quarter = first->Height() / 4;
    EXPECT_GT(inkedRows(0, quarter), 2 * inkedRows(3 * quarter, first->Height())) << "drawn upside down";
    // A later run reads the file instead of drawing again.
    LevelPictures::ForgetAll();
    auto again = LevelPictures::Get(level, {0.9f, 0.9f, 0.85f, 1});
    ASSERT_TRUE(again);
    EXPECT_EQ(LevelPictures::RenderCount(), before + 1);
    EXPECT_EQ(again->Width(), LevelPictures::Width);
    std::filesystem::remove_all(dir);
}

}  // namespace
