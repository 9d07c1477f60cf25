// The menus driven through taps on the controls the UI reports, headless.

#include <algorithm>

#include "engine/platformsvc/PlatformServices.h"
#include "engine/render/Texture.h"
#include "game/ui/LocalisedImageSwitch.h"
#include "tests/menus/MenuTestSupport.h"

using namespace MenuTest;

namespace {

// Where a test needs saved progress it seeds the memory store before Start, so the managers come
// up with that progress in place. It then taps controls by object name and reads the outcome from
// the stored keys, the recorded callbacks, the popup queue or the panels themselves. Indices in
// code count from zero while control names count from one, so "Season 2" is season index 1. The
// settle counts passed to Tap are frames of 1/60 second and give screens time to finish moving
// before the next lookup.
class MenuFlowTest : public MenuFixture {};

TEST_F(MenuFlowTest, NewPlayerTappingPlayGoesStraightIntoTheFirstLevel) {
    Start(Seasons({{5, 6}, {4}}));
    ASSERT_TRUE(Shown(PanelID::MainMenu));
    Tap("MainMenu");
    // With no rating stored the title tap asks for season 0, book 0, level 0. The fixture's hook
    // just records the request, so no level opens and neither menu is left showing.
    EXPECT_EQ(quickPlays, (std::vector<Position>{{0, 0, 0}}));
    EXPECT_FALSE(Shown(PanelID::MainMenu));
    EXPECT_FALSE(Shown(PanelID::GameSelect));
    EXPECT_TRUE(popups->Requested().empty());
}

TEST_F(MenuFlowTest, ReturningPlayerReachesTheHubWithWhatsNewOncePerVersion) {
    // One stored rating is enough to count as a returning player: the same tap without it starts a
    // level instead of opening the hub.
    store.SetInt("StarRating_0_0_0", 2);
    MenuLayout layout;
    layout.whatsNewVersion = 2;  // the player last saw version 1 (the stored default)
    Start(Seasons({{5, 6}, {4}}), LocLanguages::English, layout);
    Tap("MainMenu");
    EXPECT_TRUE(quickPlays.empty());
    EXPECT_TRUE(Shown(PanelID::GameSelect));
    EXPECT_EQ(popups->Requested(), (std::vector<PopupIDs>{PopupIDs::WhatsNew}));
    EXPECT_EQ(store.GetInt("SeasonPopupShown"), 2);

    // Back on the title screen later in the run: the same version does not ask again.
    PanelManager::Instance->SwitchToScreen(PanelID::GameSelect, PanelID::MainMenu);
    // The title screen needs time to settle, because Tap looks its control up by name among those
    // on screen at that moment.
    Frames(30);
    Tap("MainMenu");
    // Nothing empties the recorded queue, so a list that still holds one entry proves there was no
    // second request.
    EXPECT_EQ(popups->Requested(), (std::vector<PopupIDs>{PopupIDs::WhatsNew}));
}

TEST_F(MenuFlowTest, HubShowsTheNextLevelAndBadgesUntilTheirScreensAreSeen) {
    store.SetInt("StarRating_0_0_0", 3);
    store.SetInt("StarRating_0_0_1", 1);
    // Zero is the unseen state. It lights the badge now, and opening the season carousel below
    // replaces it with 1, which puts the badge out on the return to the hub.
    store.SetInt("LevelSelectUpdateSeen", 0);
    Start(Seasons({{5, 6}, {4}}));
    Tap("MainMenu");
    auto* hub = PNL_GameSelect::Inst;
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->levelNumberText->text, "3");  // the entry point: the lowest-scored level, unplayed level 3
    EXPECT_TRUE(hub->levelSelectNotificaion->activeSelf());
    // Entries to screens that do not exist yet say so, take no taps and carry no "New!" (their
    // missing flags read as unseen).
    EXPECT_FALSE(hub->pensNotificaion->activeSelf());
    // Visible counts enabled controls, so this also holds if the entry is listed but switched off.
    // The label is therefore looked up by its scene path instead.
    EXPECT_FALSE(Visible("Pencils"));
    EXPECT_TRUE(scene().Find("MenuCanvas/GameSelect/Body/Entries/Pencils/ComingSoon")->activeSelf());
    Tap("Levels");
    EXPECT_TRUE(Shown(PanelID::SeasonSelect));
    EXPECT_EQ(store.GetInt("LevelSelectUpdateSeen"), 1);
    Tap("Back");
    EXPECT_TRUE(Shown(PanelID::GameSelect));
    EXPECT_FALSE(hub->levelSelectNotificaion->activeSelf());
}

TEST_F(MenuFlowTest, SeasonCarouselHasAComingSoonCardThatDoesNothing) {
    store.SetInt("StarRating_0_0_0", 1);
    Start(Seasons({{2}, {2}, {2}}));
    Tap("MainMenu");
    Tap("Levels", 80);
    auto* seasons = PNL_SeasonSelect::Inst;
    // Three seasons plus the closing card make four buttons. The size is asserted because back()
    // and the indexing below rely on it.
    ASSERT_EQ(seasons->currentButtons.size(), 4u);
    EXPECT_TRUE(seasons->currentButtons.back()->comingSoonDisplay);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(seasons->currentButtons[static_cast<size_t>(i)]->comingSoonDisplay);
    // Two steps right reach the last season; there the right arrow cannot be tapped.
    for (int i = 0; i < 2; ++i) {
        Tap("Next", 60);
    }
    EXPECT_EQ(Game::Inst->CurrentSeasonIndex(), 2);
    lark::UIControlInfo next;
    EXPECT_FALSE(Find("Next", next)) << "the arrow leads nowhere but takes a tap";
    // The handler is called directly, past the list of tappable controls, so this checks how the
    // card itself answers being chosen and not whether a tap can reach it.
    seasons->currentButtons.back()->BtnSelect();
    Frames(30);
    EXPECT_TRUE(Shown(PanelID::SeasonSelect));
    EXPECT_EQ(Game::Inst->CurrentSeasonIndex(), 2);
}

TEST_F(MenuFlowTest, LockedSeasonLeadsToItsLevelsWithTheUnlockPopup) {
    store.SetInt("StarRating_0_0_0", 1);
    Start(Seasons({{2}, {3}}));
    Tap("MainMenu");
    Tap("Levels", 80);
    Tap("Next", 60);
    ASSERT_EQ(Game::Inst->CurrentSeasonIndex(), 1);
    // The popup expected below means something only if the season really is locked at this point,
    // so the test stops here otherwise.
    ASSERT_FALSE(Game::Inst->CurrentSeason().Unlocked);
    Tap("Season 2");
    EXPECT_TRUE(Shown(PanelID::LevelSelect));
    EXPECT_EQ(popups->Requested(), (std::vector<PopupIDs>{PopupIDs::SeasonUnlock}));
}

TEST_F(MenuFlowTest, LockedSketchbookUnlocksByAdvertAndPlaysItsUnlockOnce) {
    // The hooks below hold references to these locals, so nothing may call them after the test
    // body ends. They are set here because SetUp has already reset the services.
    store.SetInt("StarRating_0_0_0", 2);
    std::vector<std::string> events, placements;
    services().showRewarded = [&](const std::string& _p, std::function<void()> _done) {
        placements.push_back(_p);
        // The advert counts as watched at once: the reward callback runs inside the tap, before
        // showRewarded returns.
        _done();
    };
    services().designEvent = [&](const std::string& _e) { events.push_back(_e); };
    // The second book asks for 10 stars and the store holds 2, so it starts locked and the advert
    // is what opens it.
    Start(Seasons({{3, 4}}));
    Tap("MainMenu");
    Tap("Levels", 80);
    Tap("Season 1", 80);
    ASSERT_TRUE(Shown(PanelID::SketchbookSelect));
    Tap("Next", 120);
    auto* books = PNL_SketchbookSelect::Inst;
    ASSERT_EQ(Game::Inst->CurrentSketchbookIndex(), 1);
    EXPECT_TRUE(PNL_SketchbookSelect::lockedPopupShown);  // the locked book paused the carousel once
    // 150 frames are 2.5 seconds, which lets the unlock play out before the button and the
    // scrolling are checked.
    Tap("UnlockNow", 150);
    EXPECT_EQ(placements, (std::vector<std::string>{"SketchbookUnlock"}));
    EXPECT_EQ(events, (std::vector<std::string>{"SketchbookUnlock"}));
    EXPECT_TRUE(Game::Inst->CurrentSketchbook().Unlocked);
    EXPECT_TRUE(Game::Inst->GetSketchbookUnlockShown(0, 1));
    EXPECT_FALSE(books->unlockNowButton->activeSelf());
    EXPECT_TRUE(books->ScrollOn());
    // Its levels are all playable now.
    Tap("Sketchbook 2");
    ASSERT_TRUE(Shown(PanelID::LevelSelect));
    // The count keeps the loop from passing on no buttons at all. Inactive instances are skipped,
    // and the book's four levels fit on one page, since a 540x960 screen holds six.
    int shown = 0;
    for (auto* b : PNL_LevelSelect::Inst->LevelButtonInstances) {
        if (!b->gameObject()->activeSelf()) continue;
        ++shown;
        EXPECT_FALSE(b->lockedStateObjects[0]->activeSelf());
    }
    EXPECT_EQ(shown, 4);
}

TEST_F(MenuFlowTest, MuteButtonsChangeTheStoredFlagsAndTheVolumesAtOnce) {
    Start(Seasons({{3}}));
    PanelManager::Instance->EnableScreen(PanelID::Settings);
    Frames(30);
    lark::GameObject* soundCross = scene().Find("MenuCanvas/Settings/Card/Audio/SoundRow/Sound/Icon/Muted");
    ASSERT_TRUE(soundCross);
    EXPECT_FALSE(soundCross->activeSelf());

    // A settle of one frame makes the test strict: flag, volumes and icon must all have changed by
    // the first frame after the release.
    Tap("Sound", 1);
    EXPECT_EQ(store.GetInt("SoundMuted"), 1);
    EXPECT_EQ(audio().CategoryVolume("SFX"), 0.0f);
    EXPECT_EQ(audio().CategoryVolume("UI"), 0.0f);
    EXPECT_EQ(audio().CategoryVolume("Music"), 1.0f);
    EXPECT_TRUE(soundCross->activeSelf());

    Tap("Music", 1);
    EXPECT_EQ(store.GetInt("MusicMuted"), 1);
    EXPECT_EQ(audio().CategoryVolume("Music"), 0.0f);

    // Unmuting the sound must leave the music as it was, which is why the music volume is checked
    // again at the end.
    Tap("Sound", 1);
    EXPECT_EQ(store.GetInt("SoundMuted"), 0);
    EXPECT_EQ(audio().CategoryVolume("SFX"), 1.0f);
    EXPECT_FALSE(soundCross->activeSelf());
    EXPECT_EQ(audio().CategoryVolume("Music"), 0.0f);
}

TEST_F(MenuFlowTest, LanguageArrowsStepTheLanguageAndRelabelTheScreen) {
    Start(Seasons({{3}}));
    PanelManager::Instance->EnableScreen(PanelID::Settings);
    Frames(30);
    auto* name = scene().Find("MenuCanvas/Settings/Card/Audio/Language/Name")->GetComponent<lark::UIText>();
    EXPECT_EQ(name->text, "English");
    Tap("NextLanguage", 2);
    EXPECT_EQ(LocManager::instance->currentLanguage, LocLanguages::French);
    EXPECT_EQ(store.GetInt("CurrentLanguage"), static_cast<int>(LocLanguages::French));
    // The label is only required to change, so the test does not depend on how the language's name
    // is written.
    EXPECT_NE(name->text, "English");
    Tap("PrevLanguage", 2);
    // The first step back undoes the move to French, and this second one goes from English to
    // Arabic, so stepping back from English does not stop there.
    Tap("PrevLanguage", 2);
    EXPECT_EQ(LocManager::instance->currentLanguage, LocLanguages::Arabic);
    EXPECT_EQ(lark::UIText::Language(), lark::TextLanguage::Arabic);
}

TEST_F(MenuFlowTest, TitleLogoIsTheLanguagesPictureAndFollowsTheLanguage) {
    Start(Seasons({{3}}), LocLanguages::Japanese);
    auto* logo = scene().Find("MenuCanvas/MainMenu/TitleCard/GameName")->GetComponent<LocalisedImageSwitch>();
    ASSERT_TRUE(logo);
    auto shown = [&] {
        // The fallback text stands for no loaded picture, so a failed check prints something
        // readable and never dereferences null.
        return logo->loadedImage() ? logo->loadedImage()->Name() : std::string("(designed)");
    };
    EXPECT_TRUE(shown().ends_with("ui/logo/Japanese.png")) << shown();
    // No frames run between a language change and its check, so the logo has to swap its picture
    // within SetLanguage. German is expected to show the English picture.
    LocManager::instance->SetLanguage(LocLanguages::German);
    EXPECT_TRUE(shown().ends_with("ui/logo/English.png")) << shown();
    LocManager::instance->SetLanguage(LocLanguages::Arabic);
    EXPECT_TRUE(shown().ends_with("ui/logo/Arabic.png")) << shown();
}

TEST_F(MenuFlowTest, SettingsLinksOpenThePageOfTheCurrentLanguage) {
    // The order of these locals matters: they are destroyed in reverse, so the scoped installation
    // ends before the services and the recorder it points to are gone.
    lark::RecordingUrlOpener urls;
    lark::PlatformServices services;
    services.urls = &urls;
    lark::ScopedPlatformServices installed(services);
    Start(Seasons({{3}}));
    PanelManager::Instance->EnableScreen(PanelID::Settings);
    Frames(30);
    Tap("PrivacyPolicy", 2);
    Tap("NextLanguage", 2);
    Tap("TermsOfService", 2);
    LocManager::instance->SetLanguage(LocLanguages::Arabic);
    Tap("PrivacyPolicy", 2);
    // The recorder keeps the order of opening, so one comparison covers both the page and the
    // language at each tap: English, then French after the arrow, then Arabic set directly.
    EXPECT_EQ(urls.opened(), (std::vector<std::string>{"https://larkmoor.example/en/privacy",
                                                       "https://larkmoor.example/fr/terms",
                                                       "https://larkmoor.example/ar/privacy"}));
    EXPECT_TRUE(urls.refused().empty());
}

TEST_F(MenuFlowTest, CurrencyBarShowsCoinsHintsAndTheSeasonsStarTotal) {
    store.SetInt("TotalCoins", 1234);
    store.SetInt("HintsAvailable", 3);
    // Season 0 earns 3 + 2 = 5 stars across its two books, the left half of "5/33". Counting
    // season 1 as well would give 8.
    store.SetInt("StarRating_0_0_0", 3);
    store.SetInt("StarRating_0_1_0", 2);
    store.SetInt("StarRating_1_0_0", 3);  // another season: not in this season's total
    Start(Seasons({{5, 6}, {4}}));
    Tap("MainMenu");
    EXPECT_TRUE(Shown(PanelID::Currency));
    auto text = [&](const char* _pill) {
        return scene()
            .Find(std::string("MenuCanvas/Currency/Row/") + _pill + "/Value")
            ->GetComponent<lark::UIText>()
            ->text;
    };
    EXPECT_EQ(text("Coins"), "1,234");
    EXPECT_EQ(text("Hints"), "3");
    EXPECT_EQ(text("Stars"), "5/33");  // season 0: 11 levels, 33 possible
    // The season carousel hides the star pill; the sketchbooks bring it back.
    Tap("Levels", 60);
    // The pill is checked by its active flag, because its text could be right while it is hidden.
    EXPECT_FALSE(PNL_Currency::Inst->starDisplay->activeSelf());
    Tap("Season 1", 60);
    EXPECT_TRUE(PNL_Currency::Inst->starDisplay->activeSelf());
    EXPECT_EQ(text("Stars"), "5/33");
}

}  // namespace
