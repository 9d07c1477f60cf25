/*
 * Runs the season carousel: it builds a row of season cards closed by a coming-soon card, and
 * turns scrolling and taps into a current season or a change of screen. UpdateSeasons creates or
 * reuses the cards, lays them out and gives the scroller SetActiveBook as its callback, which
 * passes a valid index on to the game. A tap enters through UI_SeasonButton::BtnSelect, which
 * steps the carousel or opens the current season. The game holds the current season, while
 * SelectedIndex may also stand on the coming-soon card. The scroller's enabled flag doubles as an
 * input lock for taps and steps.
 */
#include <algorithm>
#include <filesystem>

#include "engine/content/ContentLoader.h"
#include "engine/core/SingleInstance.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

using namespace menus_detail;

namespace {

int SeasonCount() {
    Game* g = GameInst();
    return g ? static_cast<int>(g->seasonDefinitions.size()) : 0;
}

// Places carousel items side by side from the holder's left edge and sizes the holder to fit.
void LayOutCarousel(lark::RectTransform* _holder, const lark::HorizontalLayoutGroup* _layout,
                    const std::vector<lark::RectTransform*>& _items, float _width) {
    if (!_holder) return;
    const float left = _layout ? _layout->paddingLeft : 0;
    const float right = _layout ? _layout->paddingRight : 0;
    const float spacing = _layout ? _layout->spacing : 0;
    const int n = static_cast<int>(_items.size());
    for (int i = 0; i < n; ++i) {
        lark::RectTransform* r = _items[static_cast<size_t>(i)];
        // Full height of the holder less the item's own vertical size delta.
        r->anchorMin = {0, 0};
        r->anchorMax = {0, 1};
        r->pivot = {0.5f, 0.5f};
        // The anchors sit on the holder's left edge and the pivot is the item's centre. With width
        // 100, spacing 10 and left padding 20, the centres fall at 70, 180 and 290.
        r->anchoredPosition = {left + i * (_width + spacing) + _width * 0.5f, 0};
        r->sizeDelta.x = _width;
    }
    // There is one gap fewer than there are items, and the clamp keeps an empty row from
    // subtracting a spacing. Three items of 100 with spacing 10 and 20 of padding on both sides
    // give 300 + 20 + 40 = 360.
    _holder->sizeDelta.x = _width * n + spacing * std::max(0, n - 1) + left + right;
}

}  // namespace

// --- season button ---------------------------------------------------------------------------------

void UI_SeasonButton::SpawnAnim(const std::string& _template, int _index) {
    // UpdateSeasons refreshes the same cards again and again, so a card that has its animation
    // must not get a second copy on top.
    if (CurrentAnim || _template.empty()) return;
    lark::ContentLibrary& content = lark::ContentLibrary::Global();
    std::error_code ec;
    if (!std::filesystem::exists(content.PathOf(_template), ec)) return;  // the card's own art stays
    const lark::GameObject* art = content.TryTemplate(_template);
    lark::GameObject* holder = (_index % 2 == 1) ? upperAnimHolder : lowerAnimHolder;
    if (!art || !holder || !gameObject()->scene()) return;
    CurrentAnim = gameObject()->scene()->Instantiate(*art, holder);
    CurrentAnim->transform().SetLocalScale({animScale, animScale, animScale});
    // The early returns above leave the card art showing, so it is hidden only once something has
    // replaced it.
    SetActive(cardArt, false);
}

// Also resets the tap state and texts that SetComingSoon changes, because a reused card may have
// closed the row before. An index past the definitions still gets its number, but no title colour,
// lock icon or animation.
void UI_SeasonButton::Init(int _index) {
    currentIndex = _index;
    comingSoonDisplay = false;
    if (auto* b = GetComponent<lark::UIButton>()) b->interactable = true;
    Game* g = GameInst();
    const SeasonDefinition* season = g && _index < static_cast<int>(g->seasonDefinitions.size())
                                         ? &g->seasonDefinitions[static_cast<size_t>(_index)]
                                         : nullptr;
    for (size_t i = 0; i < titleText.size(); ++i) {
        MenuLocText* t = titleText[i];
        if (!t) continue;
        // Entries alternate between even and odd variants, and a card shows those whose position
        // has its own parity. Card index 3 shows entries 1, 3 and so on, with the number 4.
        const bool on = static_cast<int>(i % 2) == _index % 2;
        SetActive(t->gameObject(), on);
        if (!on) continue;
        t->SetSubstitutes({std::to_string(_index + 1)});
        if (season)
            if (auto* text = t->Text()) text->color = season->menuTitleColor;
    }
    for (auto* o : comingSoonText) SetActive(o, false);
    for (size_t i = 0; i < playButtons.size(); ++i)
        SetActive(playButtons[i], static_cast<int>(i % 2) == _index % 2);
    SetActive(lockIcon, season && !season->Unlocked);
    if (season) SpawnAnim(season->menuAnim, _index);
}

void UI_SeasonButton::SetComingSoon(int _index) {
    comingSoonDisplay = true;
    currentIndex = _index;
    // A season still to come is shown, not chosen: its tile takes no tap.
    if (auto* b = GetComponent<lark::UIButton>()) {
        // The disabled tint is set to the normal one so that refusing taps does not also change
        // the tile's look.
        b->interactable = false;
        b->disabledTint = b->normalTint;
    }
    for (size_t i = 0; i < comingSoonText.size(); ++i)
        SetActive(comingSoonText[i], static_cast<int>(i % 2) == _index % 2);
    for (auto* t : titleText)
        if (t) SetActive(t->gameObject(), false);
    for (auto* o : playButtons) SetActive(o, false);
    SetActive(lockIcon, false);
    if (cardImage) cardImage->color = MenuStyle::Current().comingSoon;
    SpawnAnim(comingSoonAnim, _index);
}

// A tap on a card to the side moves the carousel one step towards it, however far away it is: with
// index 1 current, a tap on index 3 goes to 2. Only the current card opens a screen.
void UI_SeasonButton::BtnSelect() {
    if (comingSoonDisplay) return;
    Game* g = GameInst();
    PNL_SeasonSelect* screen = PNL_SeasonSelect::Inst;
    PanelManager* panels = Panels();
    if (!g || !screen) return;
    const int current = g->CurrentSeasonIndex();
    if (currentIndex < current) {
        screen->BtnPrev();
        return;
    }
    if (currentIndex > current) {
        screen->BtnNext();
        return;
    }
    // BtnPrev and BtnNext check the scroll lock themselves, so this check covers the opening of a
    // screen.
    if (!panels || !screen->ScrollOn()) return;
    if (g->CurrentSeason().Unlocked) {
        panels->SwitchToScreen(PanelID::SeasonSelect, PanelID::SketchbookSelect);
    } else {
        // A locked season leads to the level screen instead of its sketchbooks, with the
        // SeasonUnlock popup requested after the switch.
        panels->SwitchToScreen(PanelID::SeasonSelect, PanelID::LevelSelect);
        if (PNL_LevelSelect::Inst) PNL_LevelSelect::Inst->GoToNextIncomplete();
        if (panels->popupController) panels->popupController->PopupOrQueue(PopupIDs::SeasonUnlock);
    }
}

void UI_SeasonButton::Fields(lark::FieldVisitor& _v) {
    RefList(_v, "titleText", titleText);
    _v.Objects("comingSoonText", comingSoonText);
    _v.Objects("playButtons", playButtons);
    _v.Field("animScale", animScale);
    _v.Object("upperAnimHolder", upperAnimHolder);
    _v.Object("lowerAnimHolder", lowerAnimHolder);
    _v.Object("cardArt", cardArt);
    _v.Field("comingSoonAnim", comingSoonAnim);
    _v.Object("lockIcon", lockIcon);
    _v.Ref("cardImage", cardImage);
}

// --- season selection ------------------------------------------------------------------------------

void PNL_SeasonSelect::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_SeasonSelect::OnEnable() {
    // The game and the currency panel may not exist yet when this screen is enabled, so both steps
    // wait for them.
    StartRoutine(WaitThen([] { return GameInst() != nullptr; }, [this] { UpdateSeasons(); }));
    StartRoutine(WaitThen([] { return PNL_Currency::Inst != nullptr; },
                          [] { SetActive(PNL_Currency::Inst->starDisplay, false); }));
    MenuStop("Music_Splash_Lp");
    MenuStop("Anim_Splash");
    // Checking first lets music that is already running carry on instead of starting over.
    if (!MenuIsPlaying("Music_Menu_Lp")) MenuPlay("Music_Menu_Lp");
}

void PNL_SeasonSelect::UpdateSeasons() {
    Game* g = GameInst();
    if (!g || !buttonHolder) return;
    const int seasons = SeasonCount();
    std::vector<lark::RectTransform*> items;
    // The inclusive bound adds a slot after the seasons: with 4 seasons, indices 0 to 3 are
    // seasons and 4 is the coming-soon card.
    for (int i = 0; i <= seasons; ++i) {
        if (static_cast<int>(currentButtons.size()) <= i) {
            if (!seasonButtonPrefab || !gameObject()->scene()) return;
            lark::GameObject* o =
                gameObject()->scene()->Instantiate(*seasonButtonPrefab, buttonHolder->gameObject());
            o->name = "Season " + std::to_string(i + 1);
            o->SetActive(true);
            auto* b = o->GetComponent<UI_SeasonButton>();
            // The listener is added when the card is created, not when it is reused, so a tap is
            // handled once however often the row is refreshed.
            if (auto* tap = o->GetComponent<lark::UIButton>()) tap->AddListener([b] { b->BtnSelect(); });
            currentButtons.push_back(b);
        }
        UI_SeasonButton* b = currentButtons[static_cast<size_t>(i)];
        if (!b) continue;
        SetActive(b->gameObject(), true);
        if (i < seasons)
            b->Init(i);
        else
            b->SetComingSoon(i);
        items.push_back(b->GetComponent<lark::RectTransform>());
    }
    LayOutCarousel(buttonHolder, gridLayout, items, buttonWidth);
    if (scroll)
        scroll->Refresh(
            g->CurrentSeasonIndex(), [this](int _i) { SetActiveBook(_i); }, nullptr);
}

void PNL_SeasonSelect::SetActiveBook(int _index) {
    // Stored before the range check, so on the coming-soon card SelectedIndex moves on while the
    // game keeps its previous season.
    SelectedIndex = _index;
    Game* g = GameInst();
    if (!g || _index < 0 || _index >= SeasonCount()) return;
    g->SetCurrentSeasonIndex(_index);
    g->FindSeasonEntryPoint();
}

bool PNL_SeasonSelect::ScrollOn() const {
    // A missing scroller counts as on, so taps and steps still work in a layout without one.
    return !scroll || !scroll->buttonScroll || scroll->buttonScroll->scrollEnabled;
}

void PNL_SeasonSelect::SetScrollOn(bool _on) {
    if (scroll && scroll->buttonScroll) scroll->buttonScroll->scrollEnabled = _on;
}

void PNL_SeasonSelect::BtnNext(bool _force) {
    if (!ScrollOn() && !_force) return;
    Game* g = GameInst();
    if (!g) return;
    // The clamp keeps the step off the coming-soon card: with 4 seasons, a step from index 3 stays
    // at 3.
    g->SetCurrentSeasonIndex(std::min(g->CurrentSeasonIndex() + 1, SeasonCount() - 1));
    g->FindSeasonEntryPoint();
    if (scroll) scroll->SnapToIndex(g->CurrentSeasonIndex(), false);
}

void PNL_SeasonSelect::BtnPrev() {
    if (!ScrollOn()) return;
    Game* g = GameInst();
    if (!g) return;
    g->SetCurrentSeasonIndex(std::max(g->CurrentSeasonIndex() - 1, 0));
    g->FindSeasonEntryPoint();
    if (scroll) scroll->SnapToIndex(g->CurrentSeasonIndex(), false);
}

// Scrolling is off during the delay, so taps and ordinary steps are ignored until the carousel
// moves by itself.
void PNL_SeasonSelect::NextSeason() {
    SetScrollOn(false);
    StartRoutine(EdUtils::Delay(nextSeasonDelay, [this] {
        SetScrollOn(true);
        BtnNext(true);
    }));
}

// Opens the sketchbooks directly, without the lock and scroll checks of BtnSelect. The index is
// not range checked here, so callers must pass an existing season.
void PNL_SeasonSelect::OpenSeason(int _index) {
    SelectedIndex = _index;
    if (Game* g = GameInst()) g->SetCurrentSeasonIndex(_index);
    if (PanelManager* p = Panels()) p->SwitchToScreen(PanelID::SeasonSelect, PanelID::SketchbookSelect);
}

// Acts just as a tap on the selected card would: the coming-soon card does nothing, and a card
// that is not the game's current season steps the carousel instead of opening.
void PNL_SeasonSelect::OpenCurrentSeason() {
    if (SelectedIndex >= 0 && SelectedIndex < static_cast<int>(currentButtons.size()))
        if (UI_SeasonButton* b = currentButtons[static_cast<size_t>(SelectedIndex)]) b->BtnSelect();
}

void PNL_SeasonSelect::ToggleAnims(bool _on) {
    for (UI_SeasonButton* b : currentButtons)
        if (b) SetActive(b->gameObject(), _on);
    // The cards are active again before the scroller is sent back to the selected one.
    if (_on && scroll) scroll->SnapToIndex(SelectedIndex, true);
}

// Wiring and tunables go to the visitor, while currentButtons and SelectedIndex are run-time state
// and stay out.
void PNL_SeasonSelect::Fields(lark::FieldVisitor& _v) {
    _v.Ref("scroll", scroll);
    _v.Object("seasonButtonPrefab", seasonButtonPrefab);
    _v.Ref("buttonHolder", buttonHolder);
    _v.Ref("gridLayout", gridLayout);
    _v.Field("nextSeasonDelay", nextSeasonDelay);
    _v.Field("buttonWidth", buttonWidth);
}

// Shared with the sketchbook carousel.
void MenusLayOutCarousel(lark::RectTransform* _holder, const lark::HorizontalLayoutGroup* _layout,
                         const std::vector<lark::RectTransform*>& _items, float _width) {
    // LayOutCarousel is local to this source file through its unnamed namespace, so the other
    // carousel reaches it through this forwarder.
    LayOutCarousel(_holder, _layout, _items, _width);
}

}  // namespace Larkmoor
