/*
 * Shows the offered challenges as a strip of reusable buttons closed by a countdown card, and
 * builds that screen in code. BuildDailyChallenges makes the templates; UpdateLevels, run once the
 * screen is enabled, clones them, hands the offered days to the buttons and lays out the strip. A
 * button whose day runs out calls UpdateLevels again, so the strip rolls over while it is open.
 * Day indices drive the clocks; list indices pick the levels, stars and rounds. shown_ counts the
 * buttons in use and is also the strip index of the closing card.
 */
#include "game/daily/PNL_DailyChallenges.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SingleInstance.h"
#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/daily/DailyChallenges.h"
#include "game/round/RoundLinks.h"
#include "game/ui/menus/LevelInfo.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuParts.h"
#include "game/ui/menus/MenuPlacement.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

using namespace menus_detail;
using namespace menu_placement;

// --- challenge button ------------------------------------------------------------------------------

UI_LevelButton_Challenge::TimeLeft UI_LevelButton_Challenge::TimeLeftIn(std::chrono::seconds _left) {
    // Negative times count as zero, and each unit is rounded down: 90000 seconds give 1 day, 86399
    // give 23 hours and 59 give 59 seconds.
    const long long s = std::max<long long>(0, _left.count());
    if (s / 86400 > 0) return {s / 86400, LocIDs::DaysLeft};
    if (s / 3600 > 0) return {s / 3600, LocIDs::HrsLeft};
    if (s / 60 > 0) return {s / 60, LocIDs::MinsLeft};
    return {s, LocIDs::SecsLeft};
}

void UI_LevelButton_Challenge::Init(int _dayIndex) {
    OverallLevelIndex = _dayIndex;
    const DailyChallenges* daily = DailyChallenges::Inst;
    LevelIndex = daily ? daily->ListIndex(_dayIndex) : -1;
    const LevelTemplate* level = daily ? daily->LevelAt(LevelIndex) : nullptr;
    // LevelIndex is already set here, to -1 without a list, so BtnPlayLevel does nothing on a
    // button left without a level.
    if (!level) return;
    if (buttonText) buttonText->SetText(std::to_string(_dayIndex + 1));
    if (pctPlayersBeatenText)
        pctPlayersBeatenText->SetText(std::to_string(ReadLevelInfo(level->path).pctPlayersBeaten) + "%");
    ShowLevelArt(level->path);
    // The round flow stores a challenge's stars under the list index it was started with.
    const int stars = DailyChallenges::GetStarRating(LevelIndex);
    // Fills are switched off as well as on, because a reused button may still show another day's
    // stars: with 2 stars, fills 0 and 1 are on and the rest off.
    for (size_t i = 0; i < starFills.size(); ++i) SetActive(starFills[i], static_cast<int>(i) < stars);
    for (auto* o : lockedStateObjects) SetActive(o, false);
    for (auto* o : unlockedStateObjects) SetActive(o, true);
    // No clamped amount can be -1, so the Update below writes the timer even if the new day has
    // the same time left as the old one.
    shownAmount_ = -1;
    Update();
}

void UI_LevelButton_Challenge::Update() {
    const DailyChallenges* daily = DailyChallenges::Inst;
    if (!daily) return;
    const std::chrono::seconds left = daily->GetExpiryTime(OverallLevelIndex);
    // UpdateLevels gives the buttons new days, perhaps this one too, so the time read above is out
    // of date and must not be shown.
    if (left.count() < 0) {
        if (PNL_DailyChallenges::Inst) PNL_DailyChallenges::Inst->UpdateLevels();
        return;
    }
    const TimeLeft t = TimeLeftIn(left);
    // Runs on each update, but the texts are touched only when the number or the unit changes,
    // such as once an hour while hours are shown.
    if (t.amount == shownAmount_ && t.unit == shownUnit_) return;
    shownAmount_ = t.amount;
    if (timerText) timerText->SetText(std::to_string(t.amount));
    // Compared before shownUnit_ is updated below; the other order would never change the caption.
    if (timeframeText && t.unit != shownUnit_) timeframeText->SetKey(LocIDName(t.unit));
    shownUnit_ = t.unit;
}

void UI_LevelButton_Challenge::BtnPlayLevel() {
    Game* g = GameInst();
    const DailyChallenges* daily = DailyChallenges::Inst;
    if (!g || !daily || !daily->LevelAt(LevelIndex)) return;
    if (PanelManager* p = Panels()) p->SwitchToScreen(PanelID::DailyChallenges, PanelID::HUD);
    // The round gets the list index, not the day index; the stars and the next-challenge hook use
    // the same number.
    g->StartRound(LevelIndex, true);
    MenuPlay("UI_LevelStart");
}

void UI_LevelButton_Challenge::Fields(lark::FieldVisitor& _v) {
    UI_LevelButton::Fields(_v);
    _v.Ref("timerText", timerText);
    _v.Ref("timeframeText", timeframeText);
    _v.Ref("pctPlayersBeatenText", pctPlayersBeatenText);
}

// --- the screen ------------------------------------------------------------------------------------

void PNL_DailyChallenges::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    // Looks up the challenge list at call time, so the hook can be set before that component
    // exists; until then the answer is -1, no next challenge.
    RoundLinks::hooks().nextDailyChallenge = [](int _listIndex) {
        return DailyChallenges::Inst ? DailyChallenges::Inst->NextOffered(_listIndex) : -1;
    };
}

void PNL_DailyChallenges::OnDestroy() {
    // A second instance that never held Inst must not clear the hook or the buttons of the one in
    // use. CurrentButtons is static and would otherwise keep pointers to buttons of a scene that
    // is gone.
    if (Inst == this) {
        RoundLinks::hooks().nextDailyChallenge = nullptr;
        CurrentButtons.clear();
    }
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_DailyChallenges::OnEnable() {
    // The challenge list and the currency panel may wake after this screen, so both steps wait for
    // their instance instead of assuming an order.
    StartRoutine(WaitThen([] { return DailyChallenges::Inst != nullptr; }, [this] { UpdateLevels(); }));
    StartRoutine(WaitThen([] { return PNL_Currency::Inst != nullptr; },
                          [] { SetActive(PNL_Currency::Inst->starDisplay, false); }));
    MenuStop("Music_Splash_Lp");
    MenuStop("Anim_Splash");
    // Started only when silent, so coming from another menu does not restart the tune.
    if (!MenuIsPlaying("Music_Menu_Lp")) MenuPlay("Music_Menu_Lp");
}

void PNL_DailyChallenges::UpdateLevels() {
    const DailyChallenges* daily = DailyChallenges::Inst;
    if (!daily || !buttonHolder || !levelButtonPrefab || !gameObject()->scene()) return;
    lark::Scene& scene = *gameObject()->scene();
    // Every button a day can need is made the first time, then the trailing card after them.
    while (static_cast<int>(CurrentButtons.size()) < daily->daysToShow) {
        lark::GameObject* o = scene.Instantiate(*levelButtonPrefab, buttonHolder->gameObject());
        o->name = "Challenge " + std::to_string(CurrentButtons.size() + 1);
        auto* b = o->GetComponent<UI_LevelButton_Challenge>();
        // The listener is added once, when the button is made. It reads the button's current
        // LevelIndex on a tap, so giving the button another day needs no new listener.
        if (auto* tap = o->GetComponent<lark::UIButton>()) tap->AddListener([b] { b->BtnPlayLevel(); });
        CurrentButtons.push_back(b);
    }
    if (!trailing_ && trailingPrefab) {
        trailing_ = scene.Instantiate(*trailingPrefab, buttonHolder->gameObject());
        trailing_->name = "ComingSoon";
        // The template is kept inactive, so its copy has to be switched on.
        trailing_->SetActive(true);
        // Found by the name TrailingCard gives its label; the two must stay the same. This points
        // the countdown at the copy on screen, not at the template's text.
        comingSoonTimerText = trailing_->FindDescendant("Timer")->GetComponent<lark::UIText>();
    }
    const std::vector<int> days = daily->OfferedDays();
    const int n = static_cast<int>(days.size());
    for (int index = 0; index < n; ++index) {
        UI_LevelButton_Challenge* b = CurrentButtons[static_cast<size_t>(index)];
        SetActive(b->gameObject(), true);
        b->Init(days[static_cast<size_t>(index)]);
    }
    for (size_t i = static_cast<size_t>(n); i < CurrentButtons.size(); ++i)
        SetActive(CurrentButtons[i]->gameObject(), false);
    // Set before Refresh and the arrows use it as the last index of the strip.
    shown_ = n;
    std::vector<lark::RectTransform*> items;
    for (int i = 0; i < n; ++i)
        items.push_back(CurrentButtons[static_cast<size_t>(i)]->GetComponent<lark::RectTransform>());
    // The trailing card closes the strip.
    if (trailing_) items.push_back(trailing_->GetComponent<lark::RectTransform>());
    MenusLayOutCarousel(buttonHolder, gridLayout, items, buttonWidth);
    // Buttons not needed today stand where the trailing card is, so a snap to one shows it.
    for (size_t i = static_cast<size_t>(n); i < CurrentButtons.size() && trailing_; ++i)
        if (auto* r = CurrentButtons[i]->GetComponent<lark::RectTransform>()) {
            r->anchorMin = {0, 0};
            r->anchorMax = {0, 1};
            // The closing card was pushed last, so items.back() is that card; the loop condition
            // makes sure there is one.
            r->anchoredPosition = items.back()->anchoredPosition;
        }
    Refresh();
}

void PNL_DailyChallenges::Refresh() {
    // A rebuilt strip starts at its first challenge again, since the old position may now belong
    // to another day.
    currentIndex = 0;
    if (scroll) {
        // The callback keeps currentIndex in step with the strip, which BtnNext, BtnPrev and the
        // arrows rely on.
        scroll->Refresh(
            0, [this](int _i) { SetActiveBook(_i); }, nullptr);
        scroll->SnapToIndex(0, true);
    }
}

void PNL_DailyChallenges::SetActiveBook(int _index) {
    currentIndex = _index;
}

bool PNL_DailyChallenges::ScrollOn() const {
    // With no scroll or no scroll view to ask, scrolling counts as on.
    return !scroll || !scroll->buttonScroll || scroll->buttonScroll->scrollEnabled;
}

void PNL_DailyChallenges::BtnNext(bool _force) {
    // _force moves the strip even while scrolling is switched off. With 3 challenges the indices
    // run from 0 to 3, and a step from 3 stays at 3.
    if (!ScrollOn() && !_force) return;
    // The trailing card is the last stop.
    if (scroll) scroll->SnapToIndex(std::min(currentIndex + 1, shown_), false);
}

void PNL_DailyChallenges::BtnPrev() {
    if (!ScrollOn()) return;
    if (scroll) scroll->SnapToIndex(std::max(currentIndex - 1, 0), false);
}

void PNL_DailyChallenges::ToggleAnims(bool _on) {
    // Limited to the buttons in use, so turning them back on does not reveal the spare ones.
    for (int i = 0; i < shown_; ++i) SetActive(CurrentButtons[static_cast<size_t>(i)]->gameObject(), _on);
    // Returns at once to the entry that was in front before the buttons were hidden.
    if (_on && scroll) scroll->SnapToIndex(currentIndex, true);
}

std::string PNL_DailyChallenges::MidnightCountdown() {
    const lark::LocalDateTime now = lark::PlatformClock::Current().LocalNow();
    // Seconds of a 24-hour day minus those since midnight: at 21:30:15 that is 86400 - 77415 =
    // 8985, shown as 2:29:45. At midnight itself it reads 24:00:00.
    const int left = 24 * 3600 - (now.hour * 3600 + now.minute * 60 + now.second);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
    return text;
}

void PNL_DailyChallenges::Update() {
    if (shown_ > 0 && comingSoonTimerText) {
        const std::string text = MidnightCountdown();
        // The text is built on each update but set only when it differs, which is about once a
        // second.
        if (comingSoonTimerText->text != text) comingSoonTimerText->SetText(text);
    }
}

void PNL_DailyChallenges::OnDisable() {
    // Undoes what OnEnable did to the shared currency panel, so other screens get their star
    // display back.
    if (PNL_Currency::Inst) SetActive(PNL_Currency::Inst->starDisplay, true);
}

void PNL_DailyChallenges::Fields(lark::FieldVisitor& _v) {
    _v.Object("levelButtonPrefab", levelButtonPrefab);
    _v.Object("trailingPrefab", trailingPrefab);
    _v.Ref("comingSoonTimerText", comingSoonTimerText);
    _v.Field("buttonWidth", buttonWidth);
}

// --- building --------------------------------------------------------------------------------------

namespace {

// Reads the live instances when it is called, and gives zeros and empty values while the list or
// the screen does not exist.
nlohmann::json DailySection() {
    nlohmann::json j;
    const DailyChallenges* daily = DailyChallenges::Inst;
    j["levels"] = daily ? daily->LevelCount() : 0;
    j["daysToShow"] = daily ? daily->daysToShow : 0;
    nlohmann::json offered = nlohmann::json::array();
    const PNL_DailyChallenges* screen = PNL_DailyChallenges::Inst;
    if (daily && screen)
        for (int i = 0; i < screen->ShownButtons(); ++i) {
            // Safe to index, as shown_ never exceeds the number of buttons UpdateLevels has made.
            const UI_LevelButton_Challenge* b = PNL_DailyChallenges::CurrentButtons[static_cast<size_t>(i)];
            const LevelTemplate* level = daily->LevelAt(b->LevelIndex);
            const auto left = daily->GetExpiryTime(b->OverallLevelIndex);
            const auto t = UI_LevelButton_Challenge::TimeLeftIn(left);
            offered.push_back(
                {{"dayIndex", b->OverallLevelIndex},
                 {"listIndex", b->LevelIndex},
                 {"level", level ? level->path : ""},
                 {"timeLeftSeconds", left.count()},
                 {"timeLeft", std::to_string(t.amount) + " " + std::string(LocIDName(t.unit))},
                 {"stars", DailyChallenges::GetStarRating(b->LevelIndex)},
                 {"pctPlayersBeaten", level ? ReadLevelInfo(level->path).pctPlayersBeaten : 0}});
        }
    j["offered"] = offered;
    j["currentIndex"] = screen ? screen->currentIndex : 0;
    j["nextChallengeIn"] = screen && screen->comingSoonTimerText ? screen->comingSoonTimerText->text : "";
    nlohmann::json stars = nlohmann::json::object();
    // Lists only levels with stars, keyed by list index, including those not offered today.
    if (daily)
        for (int l = 0; l < daily->LevelCount(); ++l)
            if (const int s = DailyChallenges::GetStarRating(l)) stars[std::to_string(l)] = s;
    j["stars"] = stars;
    return j;
}

lark::GameObject* ChallengeButtonTemplate(MenuKit& _k, lark::GameObject* _parent) {
    const MenuStyle& s = _k.style();
    // The callback makes the shared level button around the challenge type, so the common parts
    // such as the picture and stars are wired to the component fetched below.
    lark::GameObject* o = menu_parts::LevelButtonTemplate(
        _k, _parent,
        [](lark::GameObject* _o) -> UI_LevelButton* { return _o->AddComponent<UI_LevelButton_Challenge>(); });
    o->name = "ChallengeButtonTemplate";
    // The width of 620 matches the default of buttonWidth, which the strip is laid out with;
    // change both together.
    PlaceRect(*R(o), {0, 0}, {0, 1}, {0, 0}, {620, -40});
    auto* b = o->GetComponent<UI_LevelButton_Challenge>();
    // Taller than a level card: the picture on top, the stars, then how long it stays and how
    // many beat it.
    Put(o->FindDescendant("PictureFrame"), Band({0.06f, 0.04f}, {0.94f, 0.5f}));
    b->screenshotImage->preserveAspect = true;
    Put(b->characterImage->gameObject(), At({1, 1}, {-12, -12}, {150, 150}));
    // The fractions run down from the top: picture to 0.5, stars 0.52 to 0.66, time left 0.69 to
    // 0.82, share of players 0.84 to 0.97. A taller band needs room from its neighbours.
    Put(o->FindDescendant("Stars"), Band({0.14f, 0.52f}, {0.86f, 0.66f}));
    lark::GameObject* timer = _k.Card(o, "TimeLeft", s.paperDark, 30);
    Put(timer, Band({0.08f, 0.69f}, {0.92f, 0.82f}));
    // The card is decoration and must not take the taps meant for the button under it.
    timer->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuIcon* clock = _k.Icon(timer, "Calendar", MenuIconKind::Calendar, s.secondary);
    Put(clock->gameObject(), At({0, 0.5f}, {16, 0}, {80, 80}));
    b->timerText = _k.Label(timer, "Timer", "0", lark::FontRole::Display, 64, s.ink);
    Put(b->timerText->gameObject(), Band({0.16f, 0}, {0.42f, 1}, 6));
    // The caption is only a starting key; the button's Update replaces it with the unit in use.
    b->timeframeText = _k.LocLabel(timer, "Timeframe", "DaysLeft", lark::FontRole::Body, 44, s.ink);
    Put(b->timeframeText->gameObject(), Band({0.42f, 0}, {1, 1}, 10));
    b->timeframeText->Text()->hAlign = lark::HAlign::Left;
    lark::GameObject* beaten = _k.Node(o, "Beaten");
    Put(beaten, Band({0.08f, 0.84f}, {0.92f, 0.97f}));
    b->pctPlayersBeatenText = _k.Label(beaten, "Percent", "0%", lark::FontRole::Display, 60, s.primary);
    Put(b->pctPlayersBeatenText->gameObject(), Band({0, 0}, {0.34f, 1}, 4));
    b->pctPlayersBeatenText->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    MenuLocText* caption = _k.LocLabel(beaten, "Caption", "PlayersBeaten", lark::FontRole::Body, 40, s.ink);
    Put(caption->gameObject(), Band({0.36f, 0}, {1, 1}, 6));
    caption->Text()->hAlign = lark::HAlign::Left;
    // The day's number sits on the corner as the level number does.
    if (lark::GameObject* number = o->FindDescendant("Number")) number->SetActive(false);
    return o;
}

// The card after the challenges: a new one comes at midnight.
lark::GameObject* TrailingCard(MenuKit& _k, lark::GameObject* _holder) {
    const MenuStyle& s = _k.style();
    lark::GameObject* card = _k.Card(_holder, "ComingSoon", s.comingSoon, 44);
    PlaceRect(*R(card), {0, 0}, {0, 1}, {0, 0}, {620, -40});
    card->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuIcon* icon = _k.Icon(card, "Calendar", MenuIconKind::Calendar, s.card);
    Put(icon->gameObject(), Band({0.3f, 0.1f}, {0.7f, 0.36f}));
    MenuLocText* text = _k.LocLabel(card, "Text", "ComeBackTomorrow", lark::FontRole::Display, 64, s.ink);
    Put(text->gameObject(), Band({0.08f, 0.4f}, {0.92f, 0.66f}));
    lark::GameObject* pill = _k.Card(card, "Countdown", s.card, 40);
    Put(pill, Band({0.16f, 0.72f}, {0.84f, 0.86f}));
    lark::UIText* countdown = _k.Label(pill, "Timer", "0:00:00", lark::FontRole::Display, 72, s.ink);
    Put(countdown->gameObject(), Inset(16, 8, 16, 8));
    // Hidden because it is only a template; UpdateLevels shows the copy it makes.
    card->SetActive(false);
    return card;
}

}  // namespace

void RegisterDailyComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<DailyChallenges>();
}

PNL_DailyChallenges* BuildDailyChallenges(lark::Scene& _scene, lark::GameObject* _canvas) {
    lark::Report::SetSection("daily", DailySection);
    MenuKit k(_scene, MenuStyle::Current());
    Panel* panel = menu_parts::NewPanel(k, _canvas, PanelID::DailyChallenges, "DailyChallenges");
    lark::GameObject* o = panel->gameObject();
    panel->addToNavigationHistory = true;
    panel->otherPanelsToShow = {PanelID::Currency};
    menu_parts::Nav(o, true, true, true);
    auto* screen = o->AddComponent<PNL_DailyChallenges>();
    menu_parts::Title(k, o, "DailyChallenges");
    lark::GameObject* body = menu_parts::Body(k, o);
    lark::GameObject* area = k.Node(body, "Challenges");
    Adapt(area, Inset(0, 0, 0, 60), Inset(0, 0, 0, 20));
    // Carousel fills in the holder and the layout group through the two pointers; UpdateLevels
    // does nothing without the holder.
    screen->scroll = menu_parts::Carousel(k, area, &screen->buttonHolder, &screen->gridLayout);
    // Both templates hang under the panel and not under the holder, so they take no place in the
    // strip.
    screen->trailingPrefab = TrailingCard(k, o);
    screen->levelButtonPrefab = ChallengeButtonTemplate(k, o);
    lark::UIButton* prev = menu_parts::ArrowButton(k, area, "Prev", true);
    lark::UIButton* next = menu_parts::ArrowButton(k, area, "Next", false);
    prev->AddListener([screen] { screen->BtnPrev(); });
    next->AddListener([screen] { screen->BtnNext(); });
    // The count is read afresh through the callback, with one added for the closing card, so the
    // arrows follow when the number of challenges changes.
    menu_parts::AddArrows(
        prev, next, [screen] { return screen->currentIndex; },
        [screen] { return screen->ShownButtons() + 1; });
    return screen;
}

}  // namespace Larkmoor
