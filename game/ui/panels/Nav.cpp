/*
 * Keeps one shared navigation bar in step with the screen on view. Panel::OnEnable passes a
 * screen's NavMenuPanel to PNL_Nav::Show, which makes it current, and Refresh turns its flags into
 * button visibility. Update polls the free pen button separately. The button handlers read the
 * same static current panel and act through PanelManager.
 */
#include "game/ui/panels/Nav.h"

#include "engine/core/SingleInstance.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/ui/panels/Panel.h"

namespace Larkmoor {

namespace {
// An empty std::function throws when called, so an unset hook answers _otherwise instead.
bool Ask(const std::function<bool()>& _hook, bool _otherwise = false) {
    return _hook ? _hook() : _otherwise;
}
// Skips objects already in the wanted state, so the call from Update costs no repeated activation.
void SetActive(lark::GameObject* _o, bool _active) {
    if (_o && _o->activeSelf() != _active) _o->SetActive(_active);
}
}  // namespace

void NavMenuPanel::Awake() {
    if (gameObject())
        if (auto* p = gameObject()->GetComponentInParent<Panel>()) panelId = p->id;
}

void NavMenuPanel::Fields(lark::FieldVisitor& v) {
    v.Field("showHomeButton", showHomeButton);
    v.Field("showSettingsButton", showSettingsButton);
    v.Field("showCoinBoostButton", showCoinBoostButton);
    v.Field("showFreePenButton", showFreePenButton);
    v.Field("showBackButton", showBackButton);
    v.Field("overrideBackButton", overrideBackButton);
    v.Field("usePrevNavPanelOnBack", usePrevNavPanelOnBack);
    v.Event("backButtonEvent", backButtonEvent.authored);
}

PNL_Nav::~PNL_Nav() {
    // A second bar being destroyed must not clear the statics that belong to the registered one.
    if (Inst == this) {
        Inst = nullptr;
        CurrentNavMenuPanel = nullptr;
    }
}

void PNL_Nav::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void PNL_Nav::Show(NavMenuPanel* _nav) {
    // One step is remembered: Show(A) then Show(B) leaves A as previous and B as current.
    state_.prevNavMenuPanel = CurrentNavMenuPanel;
    CurrentNavMenuPanel = _nav;
    Refresh();
}

void PNL_Nav::Refresh() {
    const NavMenuPanel* nav = CurrentNavMenuPanel;
    const bool eor = Ask(hooks.eorActive);
    // Over the end-of-round screen (which may come before any screen set the bar up) its own
    // buttons take the place of these.
    if (!nav && !eor) return;
    SetActive(homeButton, nav && nav->showHomeButton && !eor);
    SetActive(coinBoostButton, nav && nav->showCoinBoostButton && !eor);
    SetActive(settingsButton, nav && nav->showSettingsButton && !eor);
    // The end-of-round screen does not hide the back button; with no current panel the button
    // stays as it was.
    if (nav) SetActive(backButton, nav->showBackButton);
}

void PNL_Nav::Update() {
    const bool show =
        Ask(hooks.freePenTimerRunning) && CurrentNavMenuPanel && CurrentNavMenuPanel->showFreePenButton;
    SetActive(freePenButton, show);
    if (show && freePenImage && hooks.currentFreePenSprite) {
        auto sprite = hooks.currentFreePenSprite();
        if (sprite != freePenImage->texture) freePenImage->texture = std::move(sprite);
    }
}

void PNL_Nav::BtnHome() {
    PanelManager* m = PanelManager::Instance;
    if (!m) return;
    if (CurrentNavMenuPanel) m->DisableScreen(CurrentNavMenuPanel->panelId);
    m->EnableScreen(PanelID::GameSelect);
}

void PNL_Nav::BtnSettings() {
    PanelManager* m = PanelManager::Instance;
    if (!m || Ask(hooks.selectionScrollerMoving)) return;
    m->EnableScreen(PanelID::Settings);
    if (hooks.toggleAnims) {
        if (m->IsScreenEnabled(PanelID::GameSelect)) hooks.toggleAnims(PanelID::GameSelect, false);
        if (m->IsScreenEnabled(PanelID::SeasonSelect)) hooks.toggleAnims(PanelID::SeasonSelect, false);
    }
}

void PNL_Nav::BtnPencils() {
    PanelManager* m = PanelManager::Instance;
    if (!m || Ask(hooks.selectionScrollerMoving)) return;
    // The check matters because PeekLastScreen answers with the fallback panel when the history is
    // empty.
    if (m->HasHistory()) m->DisableScreen(m->PeekLastScreen());
    m->EnableScreen(PanelID::PencilSelect);
}

void PNL_Nav::BtnBack() {
    PanelManager* m = PanelManager::Instance;
    if (!m) return;
    if (m->IsScreenEnabled(PanelID::SketchbookSelect) && Ask(hooks.selectionScrollerMoving)) return;
    // A locked season leads back to the season list, whatever the history or an override says. An
    // unset hook counts as unlocked.
    if (m->IsScreenEnabled(PanelID::LevelSelect) && !Ask(hooks.currentSeasonUnlocked, true)) {
        m->DisableScreen(PanelID::LevelSelect);
        m->EnableScreen(PanelID::SeasonSelect);
        return;
    }
    NavMenuPanel* nav = CurrentNavMenuPanel;
    if (!nav || !nav->overrideBackButton) {
        if (m->IsScreenEnabled(PanelID::EOR)) {
            if (m->HasHistory()) m->DisableScreen(m->PeekLastScreen());
            m->DisableScreen(PanelID::Nav);
            if (hooks.toggleAnims) hooks.toggleAnims(PanelID::EOR, true);
        } else if (m->navHistory.size() >= 2) {
            // With history GameSelect, LevelSelect this turns LevelSelect off and GameSelect on.
            m->NavigateBack();
        } else if (nav && m->IsScreenEnabled(nav->panelId)) {
            // Reached without a screen to go back to (leaving a level lands on the level
            // select): back goes to the fallback screen instead of doing nothing.
            m->DisableScreen(nav->panelId);
            m->ReturnToScreen(m->FallbackReturnToPanel);
        }
        return;
    }
    // The event replaces the normal navigation. The local nav keeps the flag read below tied to
    // the screen whose event ran, even if that event shows another one.
    nav->backButtonEvent.Invoke();
    // Show also records the panel being left, so with previous A and current B the two simply
    // swap.
    if (nav->usePrevNavPanelOnBack) Show(state_.prevNavMenuPanel);
}

void PNL_Nav::Fields(lark::FieldVisitor& v) {
    v.Object("homeButton", homeButton);
    v.Object("settingsButton", settingsButton);
    v.Object("backButton", backButton);
    v.Object("coinBoostButton", coinBoostButton);
    v.Object("freePenButton", freePenButton);
    v.Ref("freePenImage", freePenImage);
}

}  // namespace Larkmoor
