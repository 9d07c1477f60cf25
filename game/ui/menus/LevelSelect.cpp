/*
 * Runs the paged level grid and its buttons. UpdateLevels is the centre: enabling the panel,
 * turning a page, jumping to a level, an unlock and a change of the holder's size all end there,
 * and it clamps the page, creates or reuses buttons, binds them to levels and fits the grid. A
 * button holds just a level index and reads the rest from the current sketchbook, so it has to be
 * bound again when that changes. Tapping an unlocked level switches to the HUD and starts the
 * round, while a locked one shakes its lock.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/SingleInstance.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/ui/menus/CharacterPortrait.h"
#include "game/ui/menus/LevelInfo.h"
#include "game/ui/menus/LevelPictures.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Panel.h"

namespace Larkmoor {

using namespace menus_detail;

namespace {

// Zero without a game, which makes the index checks below reject every index and leaves the page
// empty.
int LevelCount() {
    Game* g = GameInst();
    return g ? static_cast<int>(g->CurrentSketchbook().levelSegments.size()) : 0;
}

lark::Vec2 ScreenSize() {
    lark::UISystem* ui = lark::UISystem::Current();
    return ui ? ui->ScreenSize() : lark::Vec2{1080, 1920};
}

}  // namespace

// --- level button ----------------------------------------------------------------------------------

void UI_LevelButton::Init(int _levelIndex) {
    // Stored before the range check, so a button given a bad index keeps its old look;
    // BtnPlayLevel checks the range again for that reason.
    LevelIndex = _levelIndex;
    Game* g = GameInst();
    if (!g || _levelIndex < 0 || _levelIndex >= LevelCount()) return;
    const LevelTemplate& level = g->CurrentSketchbook().levelSegments[static_cast<size_t>(_levelIndex)];
    // Numbers run on across sketchbooks: with a start level of 10, index 2 reads "13".
    if (buttonText) buttonText->SetText(std::to_string(_levelIndex + g->CurrentSketchbookStartLevel() + 1));
    ShowLevelArt(level.path);
    const int stars = g->GetStarRating(g->CurrentSeasonIndex(), g->CurrentSketchbookIndex(), _levelIndex);
    // With a rating of 2 and three fills, fills 0 and 1 are on and fill 2 is off.
    for (size_t i = 0; i < starFills.size(); ++i) SetActive(starFills[i], static_cast<int>(i) < stars);
    for (auto* o : lockedStateObjects) SetActive(o, !level.Unlocked);
    for (auto* o : unlockedStateObjects) SetActive(o, level.Unlocked);
}

void UI_LevelButton::ShowLevelArt(const std::string& _levelPath) {
    Game* g = GameInst();
    if (!g) return;
    const LevelInfo& info = ReadLevelInfo(_levelPath);
    if (screenshotImage) {
        lark::Color paper = g->BackgroundColorFor(info.environment);
        // An environment colour with no alpha counts as not set and gives way to the menu's own
        // paper colour. This must come before the picture is requested, as the colour is drawn
        // into it.
        if (paper.a <= 0) paper = MenuStyle::Current().paperDark;
        std::shared_ptr<lark::Texture> picture = LevelPictures::Get(_levelPath, paper);
        screenshotImage->texture = picture;
        screenshotImage->texturePath.clear();
        // Without a picture the frame shows the environment's paper.
        screenshotImage->color = picture ? lark::Color{1, 1, 1, 1} : paper;
    }
    // The character as it walks this level: its art template alone has no rig to draw.
    if (characterImage) {
        std::shared_ptr<lark::Texture> face = CharacterPortrait(info.environment);
        characterImage->texture = face;
        SetActive(characterImage->gameObject(), face != nullptr);
    }
}

void UI_LevelButton::BtnPlayLevel() {
    Game* g = GameInst();
    if (!g || LevelIndex < 0 || LevelIndex >= LevelCount()) return;
    if (!g->CurrentSketchbook().levelSegments[static_cast<size_t>(LevelIndex)].Unlocked) {
        ShakeLock();
        return;
    }
    if (PanelManager* p = Panels()) p->SwitchToScreen(PanelID::LevelSelect, PanelID::HUD);
    MenuServices& services = MenuServices::Get();
    // A startRound hook replaces the game's own start; exactly one of the two runs.
    if (services.startRound)
        services.startRound(LevelIndex);
    else
        g->StartRound(LevelIndex, false);
    MenuPlay("UI_LevelStart");
}

void UI_LevelButton::ShakeLock() {
    MenuPlay("UI_Off");
    // A second tap during a shake must first put the lock back. Otherwise the position read below
    // as rest would be one from mid-swing, and the lock would wander a little with each tap.
    if (shake_.routine) {
        StopRoutine(shake_.routine);
        if (shake_.lock) shake_.lock->anchoredPosition = shake_.rest;
    }
    shake_.lock = nullptr;
    // The loop does not stop at a match, so the last locked-state object with a RectTransform is
    // the one that shakes.
    for (lark::GameObject* o : lockedStateObjects)
        if (auto* r = o ? o->GetComponent<lark::RectTransform>() : nullptr) shake_.lock = r;
    if (!shake_.lock) return;
    shake_.rest = shake_.lock->anchoredPosition;
    lark::RectTransform* lock = shake_.lock;
    const lark::Vec2 rest = shake_.rest;
    shake_.routine = StartRoutine(EdUtils::TimerLoop(
        0.35f,
        [lock, rest](float _t) {
            // As _t goes from 0 to 1 this makes three full swings that shrink from 16 units to
            // none: at _t = 1/12 the sine is 1 and the offset about 14.7. Only x moves.
            lock->anchoredPosition = {rest.x + std::sin(_t * 6.2832f * 3) * (1 - _t) * 16, rest.y};
        },
        [this, lock, rest] {
            lock->anchoredPosition = rest;
            // An empty handle tells the next ShakeLock that there is nothing to stop or put back.
            shake_.routine = {};
        }));
}

void UI_LevelButton::BtnUnlock() {
    if (PNL_LevelSelect::Inst) PNL_LevelSelect::Inst->BtnManuallyUnlock();
}

void UI_LevelButton::Fields(lark::FieldVisitor& _v) {
    _v.Ref("buttonText", buttonText);
    _v.Ref("screenshotImage", screenshotImage);
    _v.Ref("characterImage", characterImage);
    _v.Objects("starFills", starFills);
    _v.Objects("lockedStateObjects", lockedStateObjects);
    _v.Objects("unlockedStateObjects", unlockedStateObjects);
}

// --- level selection -------------------------------------------------------------------------------

void PNL_LevelSelect::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    MenuStopCategory("Looped_SFX");
    MenuStopCategory("SFX_BoulderAudio");
}

void PNL_LevelSelect::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_LevelSelect::OnEnable() {
    // Music that is already playing is left alone, so coming back from another menu does not
    // restart it.
    if (!MenuIsPlaying("Music_Menu_Lp")) MenuPlay("Music_Menu_Lp");
    MenuStopCategory("Looped_SFX");
    MenuStopCategory("SFX_BoulderAudio");
    UpdateLevels();
}

int PNL_LevelSelect::ButtonsPerPage() const {
    return LevelButtonsPerPage(ScreenSize());
}

int PNL_LevelSelect::LastPage() const {
    const int c = LevelCount();
    // Subtracting one keeps a full last page from adding an empty one: at 6 per page, 12 levels
    // give page 1 as the last and 13 give page 2.
    return c > 0 ? (c - 1) / ButtonsPerPage() : 0;
}

void PNL_LevelSelect::ArrangeGrid(int _perPage) {
    if (!levelButtonHolder) return;
    auto* grid = levelButtonHolder->GetComponent<lark::GridLayoutGroup>();
    auto* rect = levelButtonHolder->GetComponent<lark::RectTransform>();
    if (!grid || !rect) return;
    const lark::Vec2 screen = ScreenSize();
    const bool landscape = screen.x > screen.y;
    const int columns = _perPage == NumButtonsIpad ? 2 : (landscape ? 3 : 2);
    // Rounds up, so 5 cards in 2 columns get 3 rows.
    const int rows = (_perPage + columns - 1) / columns;
    grid->columns = columns;
    const lark::Rect r = rect->rect();
    // Before the holder has a size there is nothing to fit. laidOutFor_ stays as it was, so Update
    // tries again once the size differs from it.
    if (r.width <= 0 || r.height <= 0) return;
    const float w =
        (r.width - grid->paddingLeft - grid->paddingRight - grid->cellSpacing.x * (columns - 1)) / columns;
    const float h =
        (r.height - grid->paddingTop - grid->paddingBottom - grid->cellSpacing.y * (rows - 1)) / rows;
    // Cards keep the level picture's shape plus a strip for the number and stars.
    const float cellH = std::min(h, w * 0.9f);
    // With w 400 and h 300 the height decides: cellH is 300 and cellW about 333. With h 500 the
    // width decides: cellH is 360 and cellW 400.
    const float cellW = std::min(w, cellH / 0.9f);
    grid->cellSize = {cellW, cellH};
    laidOutFor_ = {r.width, r.height};
}

void PNL_LevelSelect::Update() {
    if (!levelButtonHolder) return;
    auto* rect = levelButtonHolder->GetComponent<lark::RectTransform>();
    // laidOutFor_ holds the very values ArrangeGrid read, so exact comparison is enough, and the
    // page is rebuilt once per change of size rather than every frame.
    if (rect && rect->laidOut() &&
        (rect->rect().width != laidOutFor_.x || rect->rect().height != laidOutFor_.y))
        UpdateLevels();
}

void PNL_LevelSelect::UpdateLevels() {
    Game* g = GameInst();
    if (!g) return;
    const int n = ButtonsPerPage();
    const int c = LevelCount();
    // The page can lie past the end when the screen now fits more buttons or the sketchbook has
    // fewer levels.
    currentPage = std::clamp(currentPage, 0, LastPage());
    const int first = currentPage * n;
    bool anyLocked = false;
    // Runs past n when more buttons exist than the page now needs, so the surplus ones get hidden
    // rather than left showing old levels.
    for (int i = 0; i < std::max(n, static_cast<int>(LevelButtonInstances.size())); ++i) {
        // With 6 per page and 8 levels, page 1 starts at level 6 and uses slots 0 and 1; slots 2
        // to 5 are switched off.
        const bool used = i < n && first + i < c;
        // Slots fill in order, so a missing button is the next one to append and lands at index i.
        // Buttons are kept for later pages, which is why the tap listener is added only here.
        if (used && static_cast<int>(LevelButtonInstances.size()) <= i) {
            if (!levelButtonPrefab || !levelButtonHolder || !gameObject()->scene()) break;
            lark::GameObject* o = gameObject()->scene()->Instantiate(*levelButtonPrefab, levelButtonHolder);
            o->name = "Level Button " + std::to_string(i + 1);
            auto* b = o->GetComponent<UI_LevelButton>();
            if (auto* tap = o->GetComponent<lark::UIButton>()) tap->AddListener([b] { b->BtnPlayLevel(); });
            LevelButtonInstances.push_back(b);
        }
        if (i >= static_cast<int>(LevelButtonInstances.size())) continue;
        UI_LevelButton* b = LevelButtonInstances[static_cast<size_t>(i)];
        if (!b) continue;
        SetActive(b->gameObject(), used);
        if (!used) continue;
        b->Init(first + i);
        // Only the levels on this page count, so the unlock button below can come and go as pages
        // turn.
        anyLocked =
            anyLocked || !g->CurrentSketchbook().levelSegments[static_cast<size_t>(first + i)].Unlocked;
    }
    ArrangeGrid(n);
    SetActive(leftButton, currentPage > 0);
    SetActive(rightButton, currentPage < LastPage());
    if (totalStarsText)
        totalStarsText->SetText(std::to_string(g->CurrentTotalStars()) + "/" +
                                std::to_string(g->CurrentTotalPossibleStars()));
    if (titleText) titleText->SetSubstitutes({std::to_string(g->CurrentSketchbookIndex() + 1)});
    SetActive(unlockButton, g->CurrentSeason().Unlocked && anyLocked);
}

void PNL_LevelSelect::GoToNextIncomplete() {
    Game* g = GameInst();
    if (!g) return;
    const int c = LevelCount();
    int firstUnrated = -1;
    // Stops at the first level without stars. At 6 per page level index 7 opens page 1; when all
    // levels have stars the first page is shown.
    for (int l = 0; l < c && firstUnrated < 0; ++l)
        if (g->GetStarRating(g->CurrentSeasonIndex(), g->CurrentSketchbookIndex(), l) == 0) firstUnrated = l;
    currentPage = firstUnrated < 0 ? 0 : firstUnrated / ButtonsPerPage();
    UpdateLevels();
}

void PNL_LevelSelect::GoToCurrent() {
    Game* g = GameInst();
    if (!g) return;
    // Index 13 at 6 per page gives page 2; UpdateLevels clamps the result if the index does not
    // fit this sketchbook.
    currentPage = g->CurrentLevelIndex / ButtonsPerPage();
    UpdateLevels();
}

void PNL_LevelSelect::PageUp() {
    currentPage = std::min(currentPage + 1, LastPage());
    UpdateLevels();
}

void PNL_LevelSelect::PageDown() {
    currentPage = std::max(currentPage - 1, 0);
    UpdateLevels();
}

void PNL_LevelSelect::BtnManuallyUnlock() {
    // The callback looks the panel up through Inst instead of capturing this, so it does nothing
    // if no panel is registered when it runs.
    UnlockSketchbookByAdvert([] {
        if (PNL_LevelSelect::Inst) PNL_LevelSelect::Inst->UpdateLevels();
    });
}

void PNL_LevelSelect::Fields(lark::FieldVisitor& _v) {
    // The page number and the button instances are left out because they are worked out at run
    // time, not set by content.
    _v.Object("levelButtonPrefab", levelButtonPrefab);
    _v.Object("levelButtonHolder", levelButtonHolder);
    _v.Object("leftButton", leftButton);
    _v.Object("rightButton", rightButton);
    _v.Object("unlockButton", unlockButton);
    _v.Ref("totalStarsText", totalStarsText);
    _v.Ref("titleText", titleText);
}

}  // namespace Larkmoor
