// Every menu screen drawn headless in English and Japanese, on a phone held both ways and on a
// tablet. The pictures are written for people to look at; the test checks what it can: every
// label fits its box and no two labels of a screen cover each other.

#include <filesystem>

#include "engine/ui/RectTransform.h"
#include "game/ui/panels/Nav.h"
#include "tests/menus/MenuTestSupport.h"

using namespace MenuTest;

namespace {

// One screen size and language to run the whole menu walk in. The name starts each picture's file
// name and is also the test's name, so it has to be unique and hold only letters, digits and
// underscores.
struct PictureCase {
    const char* name;
    lark::Vec2 screen;
    LocLanguages language;
};

class MenuPicturesTest : public MenuFixture, public ::testing::WithParamInterface<PictureCase> {
protected:
    // GetParam is static and its value is set before the fixture is built, so the base constructor
    // can already use it. The true turns drawing on, without which Capture has no renderer and
    // fails.
    MenuPicturesTest() : MenuFixture(GetParam().screen, true) {}

    // The labels shown now on a panel (and its overlays), checked against their boxes and
    // each other.
    void CheckLabels(const std::string& _shot, std::initializer_list<PanelID> _panels) {
        std::vector<lark::UIText*> texts;
        for (PanelID id : _panels) {
            Panel* p = PanelManager::Instance->GetPanel(id);
            ASSERT_TRUE(p);
            // A listed panel that is inactive is passed over without a failure, so callers can
            // name overlays that may not be up.
            if (p->gameObject()->activeSelf()) p->gameObject()->GetComponentsInChildren(texts, false);
        }
        std::vector<std::pair<lark::UIText*, lark::Rect>> drawn;
        for (lark::UIText* t : texts) {
            // Empty or fully transparent labels show nothing, so they can neither overflow nor
            // cover another.
            if (t->text.empty() || t->color.a <= 0) continue;
            const lark::Rect box = t->GetComponent<lark::RectTransform>()->screenRect();
            const lark::Rect d = t->drawnRect();
            if (d.width <= 0 || d.height <= 0) continue;
            // A label may stick out by 3 on each side: in a box from 100 to 200, drawn text from
            // 97 to 203 still passes.
            const float slack = 3;
            EXPECT_TRUE(d.x >= box.x - slack && d.y >= box.y - slack && d.xMax() <= box.xMax() + slack &&
                        d.yMax() <= box.yMax() + slack)
                << _shot << ": '" << t->text << "' (" << t->gameObject()->FullName() << ") overflows its box";
            drawn.push_back({t, d});
        }
        // Starting j after i compares each pair once and never a label with itself.
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const lark::Rect& a = drawn[i].second;
                const lark::Rect& b = drawn[j].second;
                // This is the width the two rectangles share, negative when they are apart. Spans
                // 10 to 50 and 49 to 90 share 1, which is allowed; a failure needs more than 2 in
                // both directions.
                const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
                const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
                EXPECT_FALSE(w > 2 && h > 2) << _shot << ": '" << drawn[i].first->text << "' and '"
                                             << drawn[j].first->text << "' overlap";
            }
    }

    void Shot(const std::string& _screen, std::initializer_list<PanelID> _panels) {
        const std::string dir = "menu_pictures";
        std::filesystem::create_directories(dir);
        const std::string name = std::string(GetParam().name) + "_" + _screen;
        // The capture comes first because it runs a frame, so the labels are measured in the state
        // that was drawn. If it fails, the assertion leaves Shot and the labels go unchecked.
        ASSERT_TRUE(Capture(dir + "/" + name + ".png"));
        CheckLabels(name, _panels);
    }
};

TEST_P(MenuPicturesTest, EveryScreenIsDrawnWithLabelsThatFit) {
    store.SetInt("StarRating_0_0_0", 3);
    store.SetInt("StarRating_0_0_1", 2);
    store.SetInt("StarRating_0_0_2", 1);
    store.SetInt("TotalCoins", 12450);
    store.SetInt("HintsAvailable", 4);
    store.SetInt("PensUpdateSeen", 1);
    Start(Seasons({{5, 6}, {4}}), GetParam().language);
    Shot("1_title", {PanelID::MainMenu});
    Tap("MainMenu");
    // The streamed values appear only on failure and tell whether the panel, its button or the
    // current menu is at fault. The -1 stands for no current menu panel.
    EXPECT_TRUE(Visible("Settings")) << Shown(PanelID::Nav) << " "
                                     << scene().Find("MenuCanvas/Nav/Settings")->activeSelf() << " "
                                     << (PNL_Nav::CurrentNavMenuPanel
                                             ? (int)PNL_Nav::CurrentNavMenuPanel->panelId
                                             : -1);
    Shot("2_hub", {PanelID::GameSelect, PanelID::Currency, PanelID::Nav});
    Tap("Levels", 80);
    Shot("3_seasons", {PanelID::SeasonSelect, PanelID::Currency, PanelID::Nav});
    Tap("Season 1", 80);
    Shot("4_sketchbooks", {PanelID::SketchbookSelect, PanelID::Currency, PanelID::Nav});
    Tap("Next", 120);
    Shot("5_sketchbook_locked", {PanelID::SketchbookSelect, PanelID::Currency, PanelID::Nav});
    // The carousel goes back to the first book, which needs no stars, so that the next tap leads
    // to its levels.
    Tap("Prev", 120);
    Tap("Sketchbook 1", 40);
    Shot("6_levels", {PanelID::LevelSelect, PanelID::Currency, PanelID::Nav});
    Tap("Settings", 40);
    // Only the labels of Settings are compared, so any label of the level grid underneath cannot
    // count as an overlap.
    Shot("7_settings", {PanelID::Settings});
}

const PictureCase kCases[] = {
    {"en_phone_portrait", {540, 960}, LocLanguages::English},
    {"en_phone_landscape", {960, 540}, LocLanguages::English},
    {"en_tablet", {768, 1024}, LocLanguages::English},
    {"ja_phone_portrait", {540, 960}, LocLanguages::Japanese},
    {"ja_phone_landscape", {960, 540}, LocLanguages::Japanese},
    {"ja_tablet", {768, 1024}, LocLanguages::Japanese},
    {"ar_phone_portrait", {540, 960}, LocLanguages::Arabic},
    {"th_phone_landscape", {960, 540}, LocLanguages::Thai},
    {"de_phone_portrait", {540, 960}, LocLanguages::German},
};
// The suite takes its test names from the cases, so a failure names the screen and language and
// not just an index.
INSTANTIATE_TEST_SUITE_P(Screens, MenuPicturesTest, ::testing::ValuesIn(kCases),
                         [](const auto& _info) { return std::string(_info.param.name); });

}  // namespace
