/*
 * Runs the screens of the game as animated panels under one manager. PanelManager::Awake collects
 * the panels into a table indexed by id and calls Init on them; Start then turns on the initial
 * ones. Later changes go through Panel::Transition, which applies the linked-panel lists, fires
 * the events and plays the animation, whose end events call back to hide the panel. The manager's
 * navigation history records visited screens and serves the ways back. The last part converts
 * panel and popup ids to and from text.
 */
#include "game/ui/panels/Panel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

namespace {

// An id missing from the name table is shown as its number, so log lines and events still identify
// it.
std::string Name(PanelID _id) {
    std::string_view n = PanelIDName(_id);
    return n.empty() ? std::to_string(static_cast<int>(_id)) : std::string(n);
}

// Passes the ids to the visitor as ints and rebuilds the list from what comes back.
void PanelIdList(lark::FieldVisitor& v, const char* _name, std::vector<PanelID>& _list) {
    std::vector<int> ints;
    for (PanelID id : _list) ints.push_back(static_cast<int>(id));
    v.Field(_name, ints);
    _list.clear();
    for (int i : ints) _list.push_back(static_cast<PanelID>(i));
}

}  // namespace

// --- Panel -----------------------------------------------------------------------------------

bool Panel::EnsureAnimator() {
    if (!anim) anim = GetComponent<lark::Animator>();
    if (!anim) {
        lark::Log::Error("Could not find Animator component on '" + gameObject()->name + "'");
        return false;
    }
    return true;
}

void Panel::Init() {
    if (!EnsureAnimator()) return;
    // Until a transition sets this to true, OnStartupComplete is allowed to hide the panel.
    startupComplete = false;
    if (!canvasGroup) canvasGroup = GetComponent<lark::CanvasGroup>();
    if (!canvasGroup) {
        lark::Log::Error("Could not find Canvas Group component on '" + gameObject()->name + "'");
        return;
    }
    // The panel is made invisible and deaf to input but stays active, so its startup animation can
    // still run and report its end.
    canvasGroup->alpha = 0;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    // Only components on the panel's own object are set up here, not those on its children.
    for (auto& c : gameObject()->components())
        if (auto* early = dynamic_cast<EarlySetup*>(c.get()); early && !c->destroyed()) early->SetUpEarly();
    navMenuPanel = GetComponent<NavMenuPanel>();
    // Written directly so that the bar knows the right panel whether or not NavMenuPanel::Awake
    // has run.
    if (navMenuPanel) navMenuPanel->panelId = id;
    // The panel's animation states call these at their ends.
    anim->RemoveEventHandlers(this);
    // The names must match the events in the animation states. Old handlers are removed first, so
    // a second Init does not make them fire twice.
    anim->AddEventHandler(this, "OnStartupComplete", [this](const std::string&) { OnStartupComplete(); });
    anim->AddEventHandler(this, "DisablePanel", [this](const std::string&) { DisablePanel(); });
}

// Any name other than kOff is treated as turning the panel on.
void Panel::Transition(std::string_view _name) {
    if (!EnsureAnimator()) return;
    // From now on a late startup event is ignored; otherwise it would hide a panel that has just
    // been turned on.
    startupComplete = true;
    PanelManager* manager = PanelManager::Instance;
    if (_name == kOff) {
        // DisableScreen runs a full off transition even on an inactive panel, so these lists must
        // not form a cycle: two panels naming each other would never stop.
        if (manager)
            for (PanelID other : otherPanelsToDisableWithThis) manager->DisableScreen(other);
        onTransitionOff.Invoke();
    } else {
        // Activation comes first because it triggers OnEnable, which brings up the navigation bar,
        // and because the animation below plays only on an active object.
        if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
        if (manager) {
            if (addToNavigationHistory) manager->AddScreenToNavHistory(id);
            for (PanelID other : otherPanelsToShow) {
                Panel* p = manager->GetPanel(other);
                // Skipping active panels also ends loops: if A shows B and B shows A, A is already
                // active when B asks for it. A panel that is missing still goes to EnableScreen,
                // which logs the warning.
                if (!p || !p->gameObject()->activeSelf()) manager->EnableScreen(other);
            }
            for (PanelID other : otherPanelsToNotShow) manager->DisableScreen(other);
        }
        onTransitionOn.Invoke();
    }
    // An off transition leaves the object active; the DisablePanel event at the end of the
    // animation turns it off. The animator is tested again because the events above can run any
    // code, and OnDestroy clears it.
    if (gameObject()->activeInHierarchy() && anim) anim->Play(_name, 0, 0);
}

void Panel::HideNow() {
    if (canvasGroup) {
        canvasGroup->alpha = 0;
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = false;
    }
    gameObject()->SetActive(false);
}

void Panel::OnStartupComplete() {
    // Example: an initial panel gets its transition from PanelManager::Start, so the flag is
    // already true and the panel stays visible.
    if (startupComplete) return;
    startupComplete = true;
    HideNow();
}

void Panel::DisablePanel() {
    HideNow();
}

void Panel::NavigateBack() {
    if (PanelManager::Instance) PanelManager::Instance->NavigateBack();
}

void Panel::ReturnToScreen(PanelID _id) {
    if (PanelManager::Instance) PanelManager::Instance->ReturnToScreen(_id);
}

void Panel::OnEnable() {
    for (auto* o : enableObjectsOnEnable)
        if (o) o->SetActive(true);
    // These two sit above the other screens. Without this return, opening a popup panel that has
    // no NavMenuPanel would take the bar away from the screen beneath it.
    if (id == PanelID::Popups || id == PanelID::Nav) return;
    PanelManager* manager = PanelManager::Instance;
    if (navMenuPanel) {
        // The bar is enabled before Inst is read, since its first activation may be what sets
        // Inst.
        if (manager && !manager->IsScreenEnabled(PanelID::Nav)) manager->EnableScreen(PanelID::Nav);
        if (PNL_Nav::Inst) PNL_Nav::Inst->Show(navMenuPanel);
    } else if (manager && manager->IsScreenEnabled(PanelID::Nav)) {
        manager->DisableScreen(PanelID::Nav);
    }
}

void Panel::OnDisable() {
    // The manager runs the callback because this panel is already inactive. It receives a copy, so
    // the callback stays set and runs at each later disabling as well.
    if (disableCallback && PanelManager::Instance) PanelManager::Instance->CallOnNextFrame(disableCallback);
}

void Panel::OnDestroy() {
    // The handlers capture this panel, so they have to go before it does.
    if (anim) anim->RemoveEventHandlers(this);
    anim = nullptr;
}

void Panel::Fields(lark::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("sendAnalyticsOnVisit", sendAnalyticsOnVisit);
    v.Field("addToNavigationHistory", addToNavigationHistory);
    v.Objects("enableObjectsOnEnable", enableObjectsOnEnable);
    PanelIdList(v, "otherPanelsToShow", otherPanelsToShow);
    PanelIdList(v, "otherPanelsToNotShow", otherPanelsToNotShow);
    v.Event("onTransitionOn", onTransitionOn.authored);
    PanelIdList(v, "otherPanelsToDisableWithThis", otherPanelsToDisableWithThis);
    v.Event("onTransitionOff", onTransitionOff.authored);
}

// --- PanelManager ------------------------------------------------------------------------------

PanelManager::~PanelManager() {
    lark::ReleaseSingleInstance(Instance, this);
}

void PanelManager::OnDestroy() {
    lark::ReleaseSingleInstance(Instance, this);
}

void PanelManager::Awake() {
    lark::ClaimSingleInstance(Instance, this);
    // Start does nothing unless this is set, since the table would not be filled.
    awoken_ = true;

    std::vector<Panel*> found;
    gameObject()->GetComponentsInChildren(found, true);
    panels.assign(kPanelSlots, nullptr);
    for (Panel* p : found) {
        int slot = static_cast<int>(p->id);
        if (slot < 0 || slot >= kPanelSlots) continue;
        if (panels[static_cast<size_t>(slot)]) {
            lark::Log::Error("Unable to initialize panels. Multiple panels share same ID: " +
                             panels[static_cast<size_t>(slot)]->gameObject()->name + ", " +
                             p->gameObject()->name);
        }
        // When two panels share an id the later one takes the slot, and the earlier one is never
        // initialised.
        panels[static_cast<size_t>(slot)] = p;
    }
    // A separate pass, so that early setup code can already find any panel through GetPanel.
    for (Panel* p : panels)
        if (p) p->Init();

    if (popupController) popupController->AttachToManager();
    rateMe = nullptr;
    if (popupController && popupController->gameObject()) {
        std::vector<lark::Component*> below;
        popupController->gameObject()->GetComponentsInChildren(below, true);
        for (auto* c : below)
            if (auto* r = dynamic_cast<RatePromptBase*>(c)) {
                rateMe = r;
                break;
            }
    }
    // A game without a rating prompt never offers one; that is no fault.
    if (rateMe) rateMe->InitialiseRatePrompt();
}

void PanelManager::Start() {
    if (!awoken_) return;
    for (PanelID id : initialPanels)
        if (Panel* p = GetPanel(id)) {
            p->gameObject()->SetActive(true);
            // Goes straight to the panel and not through EnableScreen, so initial panels neither
            // mark a badge as seen nor send a visit event.
            p->Transition(Panel::kOn);
        }
}

Panel* PanelManager::GetPanel(PanelID _id) const {
    int slot = static_cast<int>(_id);
    // Before Awake the table is empty, so any id gives null here.
    if (slot < 0 || static_cast<size_t>(slot) >= panels.size()) return nullptr;
    return panels[static_cast<size_t>(slot)];
}

void PanelManager::EnableScreen(PanelID _id) {
    if (markBadgeSeen && (_id == PanelID::PencilSelect || _id == PanelID::SeasonSelect ||
                          _id == PanelID::DailyChallenges || _id == PanelID::MinigameSelect))
        markBadgeSeen(_id);
    Transition(_id, Panel::kOn);
    Panel* p = GetPanel(_id);
    // A visit to Settings is sent as "Screen_Visit:Settings". An unknown id only gets the warning
    // from Transition.
    if (p && p->sendAnalyticsOnVisit && sendDesignEvent) sendDesignEvent("Screen_Visit:" + Name(_id));
}

// Unlike the PanelID overload, this one touches neither badges nor visit events.
void PanelManager::EnableScreen(int _id) {
    Transition(static_cast<PanelID>(_id), Panel::kOn);
}

void PanelManager::DisableScreen(PanelID _id) {
    Panel* p = GetPanel(_id);
    if (!p) {
        lark::Log::Error("Panel '" + Name(_id) + "' not found in the hierarchy");
        return;
    }
    p->Transition(Panel::kOff);
}

void PanelManager::SwitchToScreen(PanelID _from, PanelID _to) {
    DisableScreen(_from);
    EnableScreen(_to);
}

void PanelManager::TurnOffScreenImmediately(PanelID _id) {
    // Skips the off animation, the linked panels and onTransitionOff; OnDisable still follows from
    // the deactivation.
    if (Panel* p = GetPanel(_id)) p->gameObject()->SetActive(false);
}

void PanelManager::Transition(PanelID _id, std::string_view _name) {
    Panel* p = GetPanel(_id);
    if (!p) {
        lark::Log::Warning("Unable to transition Panel " + Name(_id));
        return;
    }
    p->Transition(_name);
}

bool PanelManager::IsScreenEnabled(PanelID _id) const {
    Panel* p = GetPanel(_id);
    // A panel still playing its off animation counts as enabled, because its object goes inactive
    // only when the animation ends.
    return p && p->gameObject()->activeSelf();
}

void PanelManager::EnableOnlyScreens(const std::vector<PanelID>& _ids) {
    // Off goes to all registered panels, inactive ones included, so a listed screen that is
    // already on gets an off and then an on transition. The GetPanel test avoids an error for each
    // empty slot.
    for (int slot = 0; slot < kPanelSlots; ++slot)
        if (GetPanel(static_cast<PanelID>(slot))) DisableScreen(static_cast<PanelID>(slot));
    for (PanelID id : _ids) EnableScreen(id);
}

void PanelManager::DisableAllScreens(bool _turnOffImmediately) {
    for (Panel* p : panels) {
        if (!p || !p->gameObject()->activeSelf()) continue;
        if (_turnOffImmediately)
            p->gameObject()->SetActive(false);
        else
            p->Transition(Panel::kOff);
    }
}

void PanelManager::SetPanelDisableCallback(PanelID _id, std::function<void()> _callback) {
    if (Panel* p = GetPanel(_id)) p->disableCallback = std::move(_callback);
}

namespace {
// The callback is taken by value so that it lives in the coroutine across the wait.
lark::Routine AtEndOfFrame(std::function<void()> _callback) {
    co_await lark::WaitForEndOfFrame();
    if (_callback) _callback();
}
}  // namespace

void PanelManager::CallOnNextFrame(std::function<void()> _callback) {
    // While the manager is inactive the callback is dropped, not kept for later. Otherwise it runs
    // at the end of the frame.
    if (!isActiveAndEnabled()) return;
    StartRoutine(AtEndOfFrame(std::move(_callback)));
}

void PanelManager::AddScreenToNavHistory(PanelID _id) {
    // Only a repeat of the top entry is skipped: visiting A, B, B, A gives A, B, A.
    if (navHistory.empty() || navHistory.back() != _id) navHistory.push_back(_id);
}

PanelID PanelManager::PeekLastScreen() const {
    return navHistory.empty() ? FallbackReturnToPanel : navHistory.back();
}

void PanelManager::NavigateBack() {
    if (navHistory.size() < 2) return;
    PanelID current = navHistory.back();
    navHistory.pop_back();
    PanelID previous = navHistory.back();
    // The previous screen is removed too because enabling it adds it again if it belongs in the
    // history. MainMenu, GameSelect, LevelSelect shrinks to MainMenu and ends as MainMenu,
    // GameSelect. Both removals precede the transitions, so code they trigger sees the shortened
    // history.
    navHistory.pop_back();
    DisableScreen(current);
    EnableScreen(previous);
}

void PanelManager::ReturnToScreen(PanelID _id) {
    // If the fallback is not in the history either, the loop below empties it before the fallback
    // is enabled.
    if (std::find(navHistory.begin(), navHistory.end(), _id) == navHistory.end()) _id = FallbackReturnToPanel;
    while (!navHistory.empty() && navHistory.back() != _id) {
        PanelID top = navHistory.back();
        navHistory.pop_back();
        // Entries deeper in the history are often off already; the test keeps them from running a
        // second off transition. Returning to GameSelect from GameSelect, SeasonSelect,
        // LevelSelect removes the last two and keeps the first.
        if (IsScreenEnabled(top)) DisableScreen(top);
    }
    EnableScreen(_id);
}

void PanelManager::Fields(lark::FieldVisitor& v) {
    PanelIdList(v, "initialPanels", initialPanels);
    v.Field("FallbackReturnToPanel", FallbackReturnToPanel);
    v.Ref("popupController", popupController);
}

// --- ids ---------------------------------------------------------------------------------------

namespace {
struct PanelName {
    PanelID id;
    const char* name;
};
// An id left out of this table has an empty name, and ParsePanelID refuses it in either form.
constexpr PanelName kPanelNames[] = {
    {PanelID::Popups, "Popups"},
    {PanelID::HUD, "HUD"},
    {PanelID::MainMenu, "MainMenu"},
    {PanelID::Settings, "Settings"},
    {PanelID::LevelSelect, "LevelSelect"},
    {PanelID::PencilSelect, "PencilSelect"},
    {PanelID::EOR, "EOR"},
    {PanelID::SketchbookSelect, "SketchbookSelect"},
    {PanelID::Nav, "Nav"},
    {PanelID::Currency, "Currency"},
    {PanelID::Jackpot, "Jackpot"},
    {PanelID::SeasonSelect, "SeasonSelect"},
    {PanelID::Scratchie, "Scratchie"},
    {PanelID::DrawIn, "DrawIn"},
    {PanelID::GameSelect, "GameSelect"},
    {PanelID::DrawInSelect, "DrawInSelect"},
    {PanelID::DailyChallenges, "DailyChallenges"},
    {PanelID::ColourIt, "ColourIt"},
    {PanelID::MinigameSelect, "MinigameSelect"},
    {PanelID::ColourItSelect, "ColourItSelect"},
};
struct PopupName {
    PopupIDs id;
    const char* name;
};
constexpr PopupName kPopupNames[] = {
    {PopupIDs::None, "None"},
    {PopupIDs::Default, "Default"},
    {PopupIDs::YesNo, "YesNo"},
    {PopupIDs::Rate, "Rate"},
    {PopupIDs::Okay, "Okay"},
    {PopupIDs::HintStore, "HintStore"},
    {PopupIDs::FreeHints, "FreeHints"},
    {PopupIDs::CoinBoost, "CoinBoost"},
    {PopupIDs::Credits, "Credits"},
    {PopupIDs::NoCoins, "NoCoins"},
    {PopupIDs::Quit, "Quit"},
    {PopupIDs::SeasonUnlock, "SeasonUnlock"},
    {PopupIDs::SeasonUpdate, "SeasonUpdate"},
    {PopupIDs::Notifications, "Notifications"},
    {PopupIDs::FreePen, "FreePen"},
    {PopupIDs::WhatsNew, "WhatsNew"},
    {PopupIDs::FTUEDrawIn, "FTUEDrawIn"},
    {PopupIDs::Feedback, "Feedback"},
};

// Accepts an exact, case-sensitive name or a decimal number, and gives nullopt for anything else,
// including empty text.
template <class Table, class Id>
std::optional<Id> ParseId(const Table& _table, std::string_view _text) {
    for (auto& e : _table)
        if (_text == e.name) return e.id;
    if (!_text.empty()) {
        bool negative = _text[0] == '-';
        int value = 0;
        // A lone "-" has no digits after the sign and is refused here.
        bool digits = _text.size() > (negative ? 1u : 0u);
        for (size_t i = negative ? 1 : 0; i < _text.size() && digits; ++i) {
            digits = _text[i] >= '0' && _text[i] <= '9';
            // Builds the number from the left: "12" gives 1, then 1 * 10 + 2 = 12. After a
            // character that is no digit the loop ends and the value is discarded.
            value = value * 10 + (_text[i] - '0');
        }
        if (digits) {
            Id id = static_cast<Id>(negative ? -value : value);
            // A number counts only if the table holds it, so text cannot produce an id that has no
            // name.
            for (auto& e : _table)
                if (e.id == id) return id;
        }
    }
    return std::nullopt;
}
}  // namespace

// The view points at a string literal and stays valid for the whole run; an unknown id gives an
// empty one.
std::string_view PanelIDName(PanelID _id) {
    for (auto& e : kPanelNames)
        if (e.id == _id) return e.name;
    return "";
}
std::optional<PanelID> ParsePanelID(std::string_view _text) {
    return ParseId<decltype(kPanelNames), PanelID>(kPanelNames, _text);
}
std::string_view PopupIDName(PopupIDs _id) {
    for (auto& e : kPopupNames)
        if (e.id == _id) return e.name;
    return "";
}
std::optional<PopupIDs> ParsePopupID(std::string_view _text) {
    return ParseId<decltype(kPopupNames), PopupIDs>(kPopupNames, _text);
}
}  // namespace Larkmoor
