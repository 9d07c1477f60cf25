/*
 * Runs the carousel of the current season's sketchbooks, including the animation that shows a book
 * being unlocked. UpdateBooks creates or reuses the cards, fills them through SetFields, lays them
 * out and refreshes the scroller, which reports back through SetActiveBook. That method stores the
 * book in the game and, when an unlock is still to be shown, holds scrolling and leads to
 * UnlockCr, which releases it at the end. The scroller's enabled flag is the shared input lock
 * that taps, steps and the unlock sequence all read. A card's open or closed look follows the
 * game's unlock-shown flag, not Unlocked itself.
 */
#include <algorithm>
#include <filesystem>

#include "engine/content/ContentLoader.h"
#include "engine/core/SingleInstance.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

using namespace menus_detail;

namespace {

int BookCount() {
    Game* g = GameInst();
    return g ? static_cast<int>(g->CurrentSketchbookDefinitions().size()) : 0;
}

std::string Fraction(int _a, int _b) {
    return std::to_string(_a) + "/" + std::to_string(_b);
}

}  // namespace

// --- sketchbook button -----------------------------------------------------------------------------

float UI_SketchbookButton::ScaleForDistance(float _x, float _minScale, float _minScaleDistance) {
    // Scale falls evenly from 1 at the centre to the minimum at the given distance and stays there
    // beyond it. With a minimum of 0.8 at distance 400, an offset of -200 gives t = 0.5 and a
    // scale of 0.9. A distance of zero or less gives the minimum everywhere.
    const float t = _minScaleDistance > 0 ? std::clamp(std::fabs(_x) / _minScaleDistance, 0.0f, 1.0f) : 1.0f;
    return 1.0f + (_minScale - 1.0f) * t;
}

void UI_SketchbookButton::SetFields(int _index) {
    Game* g = GameInst();
    // An index outside the season leaves the card as it was, its stored index included.
    if (!g || _index < 0 || _index >= BookCount()) return;
    const auto& books = g->CurrentSketchbookDefinitions();
    const SketchbookDefinition& def = books[static_cast<size_t>(_index)];
    const int before = g->GetSketchbookStartIndex(g->CurrentSeasonIndex(), _index);
    const int count = static_cast<int>(def.levelSegments.size());
    if (chapterImage && !def.sprite.empty()) {
        const std::string path = lark::ContentLibrary::Global().PathOf(def.sprite);
        std::error_code ec;
        // The card's own art gives way only to a cover that exists on disk. With an empty sprite
        // name, neither image is touched.
        const bool cover = std::filesystem::exists(path, ec);
        // Comparing the paths keeps a repeated refresh from dropping a texture that already
        // belongs to this cover.
        if (cover && chapterImage->texturePath != path) {
            chapterImage->texturePath = path;
            chapterImage->texture = nullptr;
            chapterImage->color = {1, 1, 1, 1};  // the cover in its own colours, never stretched
            chapterImage->preserveAspect = true;
        }
        SetActive(chapterArt, !cover);
    }
    // Level numbers run on from one book to the next: a start index of 20 and 10 levels read
    // 21-30.
    for (lark::UIText* t : levelTexts)
        if (t) t->SetText(std::to_string(before + 1) + "-" + std::to_string(before + count));
    // The total counts three stars for each level, so 21 stars earned over 10 levels read 21/30.
    if (starsEarnedText) starsEarnedText->SetText(Fraction(def.StarsEarned, count * 3));
    if (starsRequredText) starsRequredText->SetText(Fraction(g->CurrentTotalStars(), def.starsRequired));
    // Clamped so that a surplus does not show as a negative need: 42 stars towards 50 leave 8, and
    // 60 leave 0.
    if (starsNeededLabel)
        starsNeededLabel->SetSubstituteStrings(
            {std::to_string(std::max(0, def.starsRequired - g->CurrentTotalStars()))});
    if (bgImage) bgImage->color = def.bgColor;
    if (shadowImage) shadowImage->color = def.shadowColor;
    if (frameImage) frameImage->outlineColor = def.frameColor;
    // A book can be Unlocked before its unlocking has been shown. It keeps the locked look here so
    // that UnlockCr has a change to play.
    if (anim)
        anim->Play(g->GetSketchbookUnlockShown(g->CurrentSeasonIndex(), _index) ? "Unlocked" : "Locked");
    // A reused card may have been the coming-soon slot of a season with fewer books.
    SetActive(comingSoonState, false);
    sketchbookIndex = _index;
}

void UI_SketchbookButton::Update() {
    if (!scaleTransform) return;
    auto* self = GetComponent<lark::RectTransform>();
    PNL_SketchbookSelect* screen = PNL_SketchbookSelect::Inst;
    const lark::RectTransform* view = screen && screen->scroll && screen->scroll->buttonScroll
                                          ? screen->scroll->buttonScroll->GetComponent<lark::RectTransform>()
                                          : nullptr;
    // The rects are compared below, so scaling waits until both have been laid out.
    if (!self || !view || !self->laidOut() || !view->laidOut()) return;
    const float x = self->rect().center().x - view->rect().center().x;
    const float s = ScaleForDistance(x, minScale, minScaleDistance);
    scaleTransform->transform().SetLocalScale({s, s, s});
}

void UI_SketchbookButton::BtnSelect() {
    PNL_SketchbookSelect* screen = PNL_SketchbookSelect::Inst;
    Game* g = GameInst();
    if (!screen || !g || !screen->ScrollOn()) return;
    // The coming-soon slot lies after the current book, so without this check a tap on it would go
    // on to BtnNext.
    if (comingSoonState && comingSoonState->activeSelf()) return;
    const int current = g->CurrentSketchbookIndex();
    if (sketchbookIndex < current) {
        screen->BtnPrev();
    } else if (sketchbookIndex > current) {
        screen->BtnNext();
    } else if (g->CurrentSketchbook().Unlocked) {
        // Reached for the current book when it is unlocked; a tap on a locked one does nothing.
        if (PanelManager* p = Panels()) p->SwitchToScreen(PanelID::SketchbookSelect, PanelID::LevelSelect);
        if (PNL_LevelSelect::Inst) PNL_LevelSelect::Inst->GoToNextIncomplete();
    }
}

void UI_SketchbookButton::Fields(lark::FieldVisitor& _v) {
    _v.Ref("anim", anim);
    _v.Object("scaleTransform", scaleTransform);
    _v.Ref("chapterImage", chapterImage);
    _v.Object("chapterArt", chapterArt);
    _v.Ref("bgImage", bgImage);
    _v.Ref("shadowImage", shadowImage);
    _v.Ref("frameImage", frameImage);
    RefList(_v, "levelTexts", levelTexts);
    _v.Ref("starsEarnedText", starsEarnedText);
    _v.Ref("starsRequredText", starsRequredText);
    _v.Ref("starsNeededLabel", starsNeededLabel);
    _v.Object("comingSoonState", comingSoonState);
    _v.Field("minScale", minScale);
    _v.Field("minScaleDistance", minScaleDistance);
}

// --- sketchbook selection --------------------------------------------------------------------------

void PNL_SketchbookSelect::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_SketchbookSelect::OnEnable() {
    StartRoutine(WaitThen([] { return GameInst() != nullptr; },
                          [this] {
                              UpdateBooks();
                              Game* g = GameInst();
                              TextFieldNoLoc::UpdateUiElement(
                                  TextFieldDataField::TotalStars,
                                  Fraction(g->CurrentTotalStars(), g->CurrentTotalPossibleStars()));
                          }));
    MenuStop("Music_Splash_Lp");
    MenuStop("Anim_Splash");
    if (!MenuIsPlaying("Music_Menu_Lp")) MenuPlay("Music_Menu_Lp");
    // The currency panel is not waited for here: if it does not exist yet, its star display is
    // left alone.
    if (PNL_Currency::Inst) SetActive(PNL_Currency::Inst->starDisplay, true);
}

void PNL_SketchbookSelect::UpdateBooks() {
    Game* g = GameInst();
    if (!g || !buttonHolder) return;
    const int n = BookCount();
    const bool lastSeason = g->CurrentSeasonIndex() == static_cast<int>(g->seasonDefinitions.size()) - 1;
    std::vector<lark::RectTransform*> items;
    // Runs over the old cards as well as the n + 1 slots, so that cards left from a longer season
    // are hidden. With 4 books and 7 cards it goes up to index 6.
    for (int i = 0; i < n + 1 || i < static_cast<int>(currentButtons.size()); ++i) {
        if (static_cast<int>(currentButtons.size()) <= i) {
            if (!sketchbookButtonPrefab || !gameObject()->scene()) return;
            lark::GameObject* o =
                gameObject()->scene()->Instantiate(*sketchbookButtonPrefab, buttonHolder->gameObject());
            o->name = "Sketchbook " + std::to_string(i + 1);
            auto* b = o->GetComponent<UI_SketchbookButton>();
            if (auto* tap = o->GetComponent<lark::UIButton>()) tap->AddListener([b] { b->BtnSelect(); });
            currentButtons.push_back(b);
        }
        UI_SketchbookButton* b = currentButtons[static_cast<size_t>(i)];
        if (!b) continue;
        // With 4 books, slot 4 is the coming-soon card in the last season and hidden in the
        // others, while slots 5 and up are hidden in all of them.
        const bool hidden = i > n || (i == n && !lastSeason);
        SetActive(b->gameObject(), !hidden);
        if (hidden) continue;
        if (i < n) b->SetFields(i);
        // The coming-soon slot has no definition and skips SetFields, so its index and state are
        // set here.
        b->sketchbookIndex = i;
        SetActive(b->comingSoonState, i == n);
        items.push_back(b->GetComponent<lark::RectTransform>());
    }
    MenusLayOutCarousel(buttonHolder, gridLayout, items, buttonWidth);
    // Only the visible books were placed; the holder spans n + 1 slots as the carousel expects.
    const float left = gridLayout ? gridLayout->paddingLeft : 0,
                right = gridLayout ? gridLayout->paddingRight : 0;
    const float spacing = gridLayout ? gridLayout->spacing : 0;
    // With 4 books of width 100 and spacing 10 this gives 500 + 40 plus padding, where four
    // visible cards alone would give 430.
    buttonHolder->sizeDelta.x = buttonWidth * (n + 1) + spacing * n + left + right;
    if (scroll)
        scroll->Refresh(
            g->CurrentSketchbookIndex(), [this](int _i) { SetActiveBook(_i); }, nullptr);
}

bool PNL_SketchbookSelect::ScrollOn() const {
    return !scroll || !scroll->buttonScroll || scroll->buttonScroll->scrollEnabled;
}

void PNL_SketchbookSelect::SetScrollOn(bool _on) {
    if (scroll && scroll->buttonScroll) scroll->buttonScroll->scrollEnabled = _on;
}

bool PNL_SketchbookSelect::ScrollerBusy() const {
    // Scrolling is held off during the unlock sequence too, so that counts as busy even when
    // nothing moves.
    return !ScrollOn() || (scroll && scroll->Moving);
}

void PNL_SketchbookSelect::Update() {
    Game* g = GameInst();
    if (!g || !unlockNowButton) return;
    // On the coming-soon slot the game still holds the previous book, so without the range check
    // the button would answer for that book.
    const bool show = currentIndex < BookCount() && !g->CurrentSketchbook().Unlocked &&
                      Game::TotalStars > 0 && !(scroll && scroll->Moving);
    SetActive(unlockNowButton, show);
}

void PNL_SketchbookSelect::SetActiveBook(int _index) {
    currentIndex = _index;
    Game* g = GameInst();
    if (!g) return;
    // The coming-soon slot is kept in currentIndex but not passed to the game, which has no book
    // for it.
    if (_index >= BookCount()) {
        SetActive(unlockNowButton, false);
        return;
    }
    g->SetCurrentSketchbookIndex(_index);
    const SketchbookDefinition& book = g->CurrentSketchbook();
    const bool unlock = book.Unlocked && !g->GetSketchbookUnlockShown(g->CurrentSeasonIndex(), _index);
    // Two cases hold the carousel: an unlocked book whose unlocking has not been shown, and a
    // locked book while lockedPopupShown is false.
    if (unlock || (!book.Unlocked && !lockedPopupShown)) {
        // The sequence takes two calls. The first finds scrolling on, turns it off and snaps to
        // the book; a further call that finds scrolling off starts the routine.
        if (!ScrollOn()) {
            // An earlier routine may still be waiting, and two at once would both drive the
            // animation and the scroll lock.
            if (unlockRoutine_) StopRoutine(unlockRoutine_);
            unlockRoutine_ = StartRoutine(UnlockCr(unlock));
        } else {
            SetScrollOn(false);
            if (scroll) scroll->SnapToIndex(_index, true);
        }
    } else {
        // Landing on a book with nothing to show releases a hold left by an earlier call.
        SetScrollOn(true);
    }
}

lark::Routine PNL_SketchbookSelect::UnlockCr(bool _unlock) {
    SetScrollOn(false);
    co_await lark::WaitForSeconds(unlockDelay);
    if (!_unlock) {
        // A locked book gets just the pause. Setting the flag keeps later locked books from
        // holding the carousel again.
        lockedPopupShown = true;
        SetScrollOn(true);
        co_return;
    }
    // Looked up after the delay, because the game or its current book may have changed in the
    // meantime.
    Game* g = GameInst();
    UI_SketchbookButton* button = nullptr;
    if (g && g->CurrentSketchbookIndex() < static_cast<int>(currentButtons.size()))
        button = currentButtons[static_cast<size_t>(g->CurrentSketchbookIndex())];
    lark::Animator* a = button ? button->anim : nullptr;
    if (a) {
        a->Play("Unlock");
        // The animator needs a frame to enter the new state, so that the length read next is that
        // of Unlock and not of the state before it.
        co_await lark::NextFrame();
        co_await lark::WaitForSeconds(a->GetCurrentAnimatorStateInfo(0).length);
    }
    // Recorded even when the card has no animator, as SetActiveBook would otherwise start the
    // sequence again on each visit.
    if ((g = GameInst())) g->SetSketchbookUnlockShown(g->CurrentSeasonIndex(), g->CurrentSketchbookIndex());
    if (a) a->Play("Unlocked");
    SetScrollOn(true);
}

void PNL_SketchbookSelect::BtnNext(bool _force) {
    if (!ScrollOn() && !_force) return;
    Game* g = GameInst();
    if (!g) return;
    // Stops at the last real book: with 4 books, a step from index 3 stays at 3 and does not reach
    // the coming-soon slot.
    g->SetCurrentSketchbookIndex(std::min(g->CurrentSketchbookIndex() + 1, BookCount() - 1));
    if (scroll) scroll->SnapToIndex(g->CurrentSketchbookIndex(), false);
}

void PNL_SketchbookSelect::BtnPrev() {
    if (!ScrollOn()) return;
    Game* g = GameInst();
    if (!g) return;
    g->SetCurrentSketchbookIndex(std::max(g->CurrentSketchbookIndex() - 1, 0));
    if (scroll) scroll->SnapToIndex(g->CurrentSketchbookIndex(), false);
}

void PNL_SketchbookSelect::NextBook() {
    SetScrollOn(false);
    StartRoutine(EdUtils::Delay(nextBookDelay, [this] {
        SetScrollOn(true);
        BtnNext(true);
    }));
}

void PNL_SketchbookSelect::BtnManuallyUnlock() {
    // The callback may run after this screen is gone, so it captures nothing and looks the
    // instance up again.
    UnlockSketchbookByAdvert([] {
        if (PNL_SketchbookSelect::Inst) {
            PNL_SketchbookSelect::Inst->UpdateBooks();
            PNL_SketchbookSelect::Inst->Refresh();
        }
    });
}

void PNL_SketchbookSelect::BtnUnlockAll() {
    Game* g = GameInst();
    if (!g) return;
    const size_t s = static_cast<size_t>(g->CurrentSeasonIndex());
    if (s < Game::TotalStarsPerSeason.size()) Game::TotalStarsPerSeason[s] = 99999;
    // The unlock-shown flags are left alone, so a book opened here whose unlocking was not shown
    // before still plays its animation when it becomes the active one.
    for (auto& book : g->seasonDefinitions[s].sketchbookDefinitions) book.Unlocked = true;
    UpdateBooks();
}

void PNL_SketchbookSelect::Refresh() {
    // Uses the game's book and not currentIndex, so from the coming-soon slot this goes back to
    // the last real book chosen.
    if (Game* g = GameInst(); g && scroll) scroll->SnapToIndex(g->CurrentSketchbookIndex(), false);
}

// The cards, currentIndex, lockedPopupShown and the running routine are run-time state and are not
// passed to the visitor.
void PNL_SketchbookSelect::Fields(lark::FieldVisitor& _v) {
    _v.Ref("scroll", scroll);
    _v.Object("sketchbookButtonPrefab", sketchbookButtonPrefab);
    _v.Ref("buttonHolder", buttonHolder);
    _v.Ref("gridLayout", gridLayout);
    _v.Object("unlockNowButton", unlockNowButton);
    _v.Field("nextBookDelay", nextBookDelay);
    _v.Field("unlockDelay", unlockDelay);
    _v.Field("buttonWidth", buttonWidth);
}

}  // namespace Larkmoor
