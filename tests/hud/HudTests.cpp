// The in-level HUD over a small level: the lead bar and its star marks, the tools, the
// count-down, the hint button, the eraser tutorial, leaving the level, and pictures.

#include <gtest/gtest.h>

#include "engine/physics/Components2D.h"
#include "engine/render/SceneRenderers.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/drawing/Pencil.h"
#include "game/level/Player.h"
#include "tests/hud/ScreenTestScene.h"

using namespace Larkmoor;

namespace {

class HudTest : public ScreenTest::ScreenScene {
protected:
    bool MarkerOn(lark::Animator* _marker) const { return _marker->IsPlaying("On"); }
    float Slider() const { return hud->leadSlider->value(); }
};

// Lead left (of 6, with 2 for three stars) step by step, and what the bar shows after each.
TEST_F(HudTest, LeadBarAndStarMarksFollowTheLeadLeft) {
    hud->InitForLevel();
    struct Step {
        float leadLeft;
        bool reset;  // the lead was reset (a rejected line) rather than spent
        bool mark2, mark3;
    };
    const Step steps[] = {
        {6.0f, false, true, true},    // full
        {4.0f, false, true, true},    // 2 used: still three stars
        {3.95f, false, true, false},  // 2.05 used: the 3-star mark goes out
        {2.0f, false, true, false},   // 4 used: two stars
        {1.9f, false, false, false},  // one star
        {6.0f, true, true, true},     // reset to full lights both again
        {1.0f, false, false, true},   // straight from three to one star: only the 2-star mark goes out
        {1.0f, true, false, false},   // a reset at one star puts the marks right
    };
    for (const Step& s : steps) {
        if (s.reset) {
            game->SetLeadLeft(s.leadLeft);
            hud->ResetLeadDisplay();
        } else {
            game->SetLeadLeft(s.leadLeft);
        }
        runtime.RunFrames(1);
        SCOPED_TRACE("lead left " + std::to_string(s.leadLeft));
        EXPECT_NEAR(Slider(), s.leadLeft / 6.0f, 1e-5f);
        EXPECT_EQ(MarkerOn(hud->starMarkerAnim2), s.mark2);
        EXPECT_EQ(MarkerOn(hud->starMarkerAnim3), s.mark3);
    }
}

TEST_F(HudTest, StarMarksSitAtTheThresholdsOfTheBar) {
    struct Case {
        float m2, m3, bar, marker, x2, x3;
    };
    for (const Case& c : {Case{1.5f, 3, 600, 40, 290, 390}, Case{2, 3, 780, 64, 244, 504}}) {
        game->leadMultiplierFor2Stars = c.m2;
        game->leadMultiplierFor3Stars = c.m3;
        hud->leadSliderRt->sizeDelta.x = c.bar;
        hud->starMarkerRt2->sizeDelta = {c.marker, c.marker};
        hud->starMarkerRt3->sizeDelta = {c.marker, c.marker};
        runtime.RunFrames(1);  // laid out at the new sizes
        hud->InitForLevel();
        EXPECT_FLOAT_EQ(hud->starMarkerRt2->anchoredPosition.x, c.x2);
        EXPECT_FLOAT_EQ(hud->starMarkerRt3->anchoredPosition.x, c.x3);
        EXPECT_EQ(hud->prevStars, 3);
    }
}

TEST_F(HudTest, LevelTitleShowsTheLevelNumberOrTheDailyChallenge) {
    game->CurrentLevelIndex = 3;
    hud->InitForLevel();
    runtime.RunFrames(1);
    EXPECT_EQ(hud->levelText->Text()->text, "Level 4");
    Game::InDailyChallenge = true;
    hud->InitForLevel();
    EXPECT_EQ(hud->levelText->Text()->text, "Daily challenge");
}

TEST_F(HudTest, ToolButtonsSwitchBetweenDrawingAndErasing) {
    hud->InitForLevel();
    runtime.RunFrames(2);
    TapOn("EraseButton");
    EXPECT_TRUE(drawing->Erasing);
    EXPECT_TRUE(hud->erasingBtnAnim->IsPlaying("PressedState"));
    EXPECT_TRUE(hud->drawingBtnAnim->IsPlaying("OnIdle"));

    DrawingManager::CanDraw = false;
    drawing->LockedPosition = true;
    TapOn("DrawButton");
    EXPECT_FALSE(drawing->Erasing);
    EXPECT_TRUE(DrawingManager::CanDraw);
    EXPECT_FALSE(drawing->LockedPosition);
    EXPECT_TRUE(hud->erasingBtnAnim->IsPlaying("OnIdle"));
    EXPECT_TRUE(hud->drawingBtnAnim->IsPlaying("PressedState"));
}

// A character that stands still in a running level is counted down 3, 2, 1 on the HUD.
TEST_F(HudTest, BlockedCharacterCountsDownThreeTwoOne) {
    segment->staticLevel = true;
    lark::GameObject* character = runtime.scene().CreateObject("Character");
    character->tag = "Player";
    auto* rb = character->AddComponent<lark::Rigidbody2D>();
    rb->SetGravityScale(0);
    character->AddComponent<lark::BoxCollider2D>()->SetSize({0.4f, 0.6f});
    auto* player = character->AddComponent<Player>();
    player->minMovementSpeed = 0.1f;
    player->maxBlockageTime = 1;
    Game::PlayerInstance = character;
    Game::LevelStarted = true;
    player->StartBlockedCheck();

    std::vector<std::string> shown;
    for (int frame = 0; frame < 60 * 6 && Game::levelDeaths == 0; ++frame) {
        runtime.RunFrames(1);
        if (hud->countdownText->gameObject()->activeSelf() &&
            (shown.empty() || shown.back() != hud->countdownText->text))
            shown.push_back(hud->countdownText->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(Game::levelDeaths, 1);
    EXPECT_FALSE(hud->countdownText->gameObject()->activeSelf());
}

TEST_F(HudTest, HintButtonSpendsOneHintOnlyWhenItCanShowOne) {
    lark::GameObject* hint = runtime.scene().CreateObject("Hint", level);
    hint->SetActive(false);
    segment->hintParent = hint;
    hud->SetHintNotification(true);
    game->SetHintsAvailable(2);
    runtime.RunFrames(2);

    TapOn("HintButton");
    EXPECT_EQ(game->HintsAvailable(), 1);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_TRUE(segment->HintUsed);
    EXPECT_FALSE(hud->hintNotification);
    EXPECT_EQ(hud->hintCountText->text, "1");

    TapOn("HintButton");
    EXPECT_EQ(game->HintsAvailable(), 1) << "the hint is showing already";

    game->SetHintsAvailable(0);
    hint->SetActive(false);
    TapOn("HintButton");
    EXPECT_EQ(game->HintsAvailable(), 0);
    EXPECT_FALSE(hint->activeSelf()) << "no hints left: the store is asked for instead";
}

TEST_F(HudTest, HintNotificationSurvivesTheHudBeingHidden) {
    panels->DisableScreenInstant(PanelID::HUD);
    runtime.RunFrames(1);
    hud->SetHintNotification(true);
    runtime.RunFrames(2);
    panels->EnableScreenInstant(PanelID::HUD);
    runtime.RunFrames(2);
    EXPECT_TRUE(hud->hintButtonAnim->IsPlaying("Notification"));
    EXPECT_TRUE(hud->hintPfx->activeSelf());
    hud->SetHintNotification(false);
    runtime.RunFrames(2);
    EXPECT_TRUE(hud->hintButtonAnim->IsPlaying("OnIdle"));
    EXPECT_FALSE(hud->hintPfx->activeSelf());
}

TEST_F(HudTest, EraserTutorialFreezesTheLevelUntilTheEraserIsPicked) {
    lark::GameObject* tutorialEraser = runtime.scene().CreateObject("TutorialEraser");
    drawing->ftueEraserInstance = tutorialEraser->AddComponent<Pencil>();
    tutorialEraser->SetActive(false);
    EraserFtue zone;
    zone.hintOrigin = {-1, 0};
    zone.hintTarget = {1, 0};
    hud->StartEraserFtue(zone);
    runtime.RunFrames(20);
    EXPECT_TRUE(PNL_HUD::EraserFtueActive);
    EXPECT_EQ(runtime.time().timeScale(), 0);
    const lark::Vec3 pulsed = hud->eraserButton->transform().localScale();
    EXPECT_GT(pulsed.x, hud->initEraserBtnScale.x) << "the eraser button pulses";

    TapOn("EraseButton");
    runtime.RunFrames(1);
    EXPECT_EQ(runtime.time().timeScale(), 1);
    EXPECT_EQ(hud->eraserButton->transform().localScale().x, hud->initEraserBtnScale.x);
    ASSERT_NE(drawing->ftueEraserInstance, nullptr);
    EXPECT_TRUE(drawing->ftueEraserInstance->gameObject()->activeSelf());

    PNL_HUD::EraserFtueActive = false;  // the end zone was reached
    runtime.RunFrames(2);
    EXPECT_FALSE(drawing->ftueEraserInstance->gameObject()->activeSelf());
    EXPECT_FALSE(hud->eraserFtueIe);
}

TEST_F(HudTest, LeavingDuringTheEraserTutorialUnfreezesAndGoesToLevelSelect) {
    EraserFtue zone;
    hud->StartEraserFtue(zone);
    runtime.RunFrames(3);
    ASSERT_EQ(runtime.time().timeScale(), 0);
    Game::LevelStarted = true;

    TapOn("RestartButton");
    runtime.RunFrames(30);
    EXPECT_EQ(runtime.time().timeScale(), 1);
    EXPECT_FALSE(PNL_HUD::EraserFtueActive);
    EXPECT_FALSE(Game::LevelStarted);
    EXPECT_EQ(game->CurrentLevelSegment, nullptr);
    EXPECT_TRUE(panels->IsScreenEnabled(PanelID::LevelSelect));
    EXPECT_FALSE(panels->IsScreenEnabled(PanelID::HUD));
}

TEST_F(HudTest, LeavingADailyChallengeWithoutItsScreenOnlySaysComingSoon) {
    Game::InDailyChallenge = true;
    TapOn("RestartButton");
    EXPECT_TRUE(hud->comingSoon->Showing());
    EXPECT_TRUE(Game::InDailyChallenge);
    EXPECT_EQ(game->CurrentLevelSegment, level) << "the level stays";
    EXPECT_TRUE(panels->IsScreenEnabled(PanelID::HUD));
    Seconds(2);
    EXPECT_FALSE(hud->comingSoon->Showing());
}

// Pictures of the HUD over a level, in English and Japanese, checked for what they show: the
// lead bar's paint ends where the lead left says, the star marks are lit or not, and the
// level title and the count-down are drawn in their boxes.
TEST_F(HudTest, Pictures) {
    lark::GameObject* cam = runtime.scene().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 2, -10});
    auto* camera = cam->AddComponent<lark::Camera>();
    camera->orthographicSize = 6;
    camera->backgroundColor = {0.95f, 0.92f, 0.85f, 1};
    struct Shape {
        lark::Vec2 at, size;
        lark::Color color;
    };
    for (const Shape& s :
         {Shape{{0, -3}, {9, 1}, {0.56f, 0.69f, 0.48f, 1}}, Shape{{-1.5f, -2}, {1, 1}, {0.8f, 0.6f, 0.4f, 1}},
          Shape{{2, 1}, {3, 0.3f}, {0.6f, 0.6f, 0.7f, 1}}}) {
        lark::GameObject* o = runtime.scene().CreateObject("Prop", level);
        o->transform().SetPosition({s.at.x, s.at.y, 0});
        auto* sprite = o->AddComponent<lark::SpriteRenderer>();
        sprite->shape = lark::SpriteRenderer::Shape::Box;
        sprite->size = s.size;
        sprite->color = s.color;
        sprite->outlineWidth = 0.06f;
    }
    lark::Color paint;
    ASSERT_TRUE(lark::Color::FromHex("#ffca3d", paint));  // the bar's paint and a lit mark
    auto* title = Find("LevelTitle")->FindDescendant("Text")->GetComponent<lark::UIText>();
    // The paint's right end along a row of the bar's lower half (clear of the marks above and
    // the stripe in the middle) sits where the lead left puts it, give or take the tip's edge.
    const lark::Rect bar = ScreenRect(hud->leadSliderRt);
    auto paintEnd = [&](float _leadLeft) {
        const int end = RunEnd(static_cast<int>(bar.y + bar.height * 0.75f), static_cast<int>(bar.x), paint);
        EXPECT_NEAR(end, bar.x + bar.width * _leadLeft / Game::maxLead, 8) << "lead left " << _leadLeft;
        return end;
    };
    auto markLit = [&](lark::RectTransform* _mark) { return ShareNear(ScreenRect(_mark), paint) > 0.07f; };

    game->CurrentLevelIndex = 11;
    game->SetHintsAvailable(3);
    hud->InitForLevel();
    hud->SetHintNotification(true);
    hud->scratchieDisplay->SetActive(true);
    game->SetLeadLeft(3.2f);  // 2.8 of 6 used: two stars
    hud->SetCountdownText("2");
    hud->SetCountdownVisible(true);
    runtime.RunFrames(30);
    Screenshot("hud_en");
    const int endAtTwoStars = paintEnd(3.2f);
    EXPECT_TRUE(markLit(hud->starMarkerRt2));
    EXPECT_FALSE(markLit(hud->starMarkerRt3));
    EXPECT_EQ(title->text, "Level 12");
    ExpectTextDrawnInItsBox(title);
    ExpectTextDrawnInItsBox(hud->countdownText);

    SetLanguage(LocLanguages::Japanese);
    hud->InitForLevel();
    hud->SetCountdownVisible(false);
    game->SetLeadLeft(5.0f);  // 1 used: three stars
    runtime.RunFrames(30);
    Screenshot("hud_ja");
    // 1.8 more lead left is that much more of the bar painted, to the pixel.
    EXPECT_NEAR(paintEnd(5.0f) - endAtTwoStars, bar.width * 1.8f / Game::maxLead, 2);
    EXPECT_TRUE(markLit(hud->starMarkerRt2));
    EXPECT_TRUE(markLit(hud->starMarkerRt3));
    ExpectTextDrawnInItsBox(title);
    SetLanguage(LocLanguages::English);
}

}  // namespace
