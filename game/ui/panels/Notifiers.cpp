/*
 * Implements the components that turn calls from buttons and screens into panel changes, popups,
 * colour fades, background moves and tutorial steps. The notifiers keep little state and forward
 * to PanelManager, its popup controller or UI3DBackground::Instance, doing nothing when the target
 * is absent. ScreenCover and UI3DBackground register themselves in Awake, so calls aimed at them
 * take effect only after that. SimpleFTUE remembers finished steps in the settings store, and
 * GameSelectAnimToggler works through static hooks.
 */
#include "game/ui/panels/Notifiers.h"

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/ui/panels/Panel.h"

namespace Larkmoor {

namespace {
// The visitor sees plain ints, and the list is rebuilt from whatever it leaves in them, so the
// same code serves a visitor that reads the values and one that replaces them.
void IdList(lark::FieldVisitor& v, const char* _name, std::vector<PanelID>& _list) {
    std::vector<int> ints;
    for (PanelID id : _list) ints.push_back(static_cast<int>(id));
    v.Field(_name, ints);
    _list.clear();
    for (int i : ints) _list.push_back(static_cast<PanelID>(i));
}
}  // namespace

// --- PanelNotifier ---------------------------------------------------------------------------

void PanelNotifier::TransitionAll() {
    PanelManager* m = PanelManager::Instance;
    if (!m) return;
    // Enabling runs first, so an id in both lists ends with its off transition. Turning a panel
    // off also turns off its otherPanelsToDisableWithThis, which can include one enabled here.
    for (PanelID id : panelsToEnable) m->EnableScreen(id);
    for (PanelID id : panelsToDisable) m->DisableScreen(id);
}

void PanelNotifier::Switch() {
    // Looked up on the first call and then kept, so moving the object under another panel later
    // does not change which one is switched off.
    if (!parentPanel) parentPanel = gameObject()->GetComponentInParent<Panel>();
    if (!parentPanel) {
        lark::Log::Error("Can't find Panel component anywhere above '" + gameObject()->name +
                         "' in the hierarchy");
        return;
    }
    PanelManager* m = PanelManager::Instance;
    if (!m) return;
    // Off comes first, so a screen taken down along with the old panel can be brought back by the
    // new panel's own transition.
    m->DisableScreen(parentPanel->id);
    m->EnableScreen(panelToSwitchTo);
}

void PanelNotifier::Fields(lark::FieldVisitor& v) {
    v.Field("panelToSwitchTo", panelToSwitchTo);
    IdList(v, "panelsToEnable", panelsToEnable);
    IdList(v, "panelsToDisable", panelsToDisable);
}

void PanelSwitchNotifier::Warn() {
    lark::Log::Warning("DEPRECATED - Use PanelNotifier instead.");
}

void PanelSwitchNotifier::Fields(lark::FieldVisitor& v) {
    v.Field("PanelToSwitchTo", PanelToSwitchTo);
}

// --- popup notifiers -------------------------------------------------------------------------

void PopupWindowNotifier::ShowPopup() {
    if (PanelManager::Instance && PanelManager::Instance->popupController)
        PanelManager::Instance->popupController->PopupOrQueue(popupID);
}

void PopupWindowNotifier::Fields(lark::FieldVisitor& v) {
    v.Field("popupID", popupID);
}

void PopupWindowNotifierWithPopulate::ShowPopup() {
    // The override is written into the component's own info and so stays for later calls. None
    // keeps the usual message.
    if (onAndroid && info.messageOverrideAndroid != LocIDs::None)
        info.messageLabelsID = info.messageOverrideAndroid;
    if (PanelManager::Instance && PanelManager::Instance->popupController)
        PanelManager::Instance->popupController->PopupOrQueue(info);
}

// --- ScreenCover -----------------------------------------------------------------------------

ScreenCover::~ScreenCover() {
    // The same range test as in Awake: a cover whose id lies outside the array never claimed a
    // slot, and indexing with it would leave the array.
    int slot = static_cast<int>(id);
    if (slot >= 0 && slot < static_cast<int>(ScreenCoverIDs::Length))
        lark::ReleaseSingleInstance(Instances[slot], this);
}

void ScreenCover::Awake() {
    int slot = static_cast<int>(id);
    if (slot < 0 || slot >= static_cast<int>(ScreenCoverIDs::Length)) return;
    lark::ClaimSingleInstance(Instances[slot], this);  // one cover per id
    if (!fadeAnim) fadeAnim = GetComponent<lark::Animator>();
    if (!colorImage) colorImage = GetComponent<lark::UIImage>();
    // The image stays off until Play enables it, so an idle cover draws nothing.
    if (colorImage) colorImage->SetEnabled(false);
    if (fadeAnim) {
        // The end of the fade-off hides the image again.
        fadeAnim->RemoveEventHandlers(this);
        // Earlier handlers were removed first, so a repeated Awake does not register this twice.
        // Only the fade-off hides the image; after a fade-on the cover has to stay up.
        fadeAnim->AddEventHandler(this, "FadeOffComplete", [this](const std::string&) {
            if (colorImage) colorImage->SetEnabled(false);
        });
    }
}

void ScreenCover::Play(const char* _state, float _duration, std::optional<lark::Color> _colour) {
    if (colorImage) {
        colorImage->SetEnabled(true);
        // Without a colour the cover is black. The alpha given by the caller is never used.
        lark::Color c = _colour.value_or(lark::Color{0, 0, 0, 1});
        // Alpha is the animation's to drive.
        colorImage->color = {c.r, c.g, c.b, colorImage->color.a};
    }
    if (!fadeAnim) return;
    fadeAnim->Play(_state, 0, 0);
    // Speed is the inverse of the duration: 0.5 gives 2 and 2 gives 0.5, so a clip one second long
    // lasts exactly _duration seconds. Zero or less would divide badly, so it gets a speed that
    // ends the clip almost at once.
    fadeAnim->speed = _duration > 0 ? 1.0f / _duration : 1000.0f;
}

void ScreenCover::FadeOn(float _d, std::optional<lark::Color> _c) {
    Play("FadeOn", _d, _c);
}
void ScreenCover::FadeOff(float _d, std::optional<lark::Color> _c) {
    Play("FadeOff", _d, _c);
}
// The variant is ignored; the same state plays for any value.
void ScreenCover::Flash(float _d, std::optional<lark::Color> _c, int) {
    Play("Flash", _d, _c);
}

void ScreenCover::Fields(lark::FieldVisitor& v) {
    v.Field("id", id);
    v.Ref("fadeAnim", fadeAnim);
    v.Ref("colorImage", colorImage);
}

void TriggerScreenCover::Fields(lark::FieldVisitor& v) {
    v.Field("targetId", targetId);
    v.Field("coverColor", coverColor);
}

// --- backgrounds -----------------------------------------------------------------------------

UI3DBackground::~UI3DBackground() {
    lark::ReleaseSingleInstance(Instance, this);
}

void UI3DBackground::Awake() {
    lark::ClaimSingleInstance(Instance, this);
    // Going through ToggleVisibility means onBGDisabled fires here as well.
    if (disableOnAwake) ToggleVisibility(false);
}

// The events fire on each call, even without a container or when the visibility does not change.
void UI3DBackground::ToggleVisibility(bool _enabled) {
    if (backgroundContainer) backgroundContainer->SetActive(_enabled);
    (_enabled ? onBGEnabled : onBGDisabled).Invoke();
}

// The raw number reaches the animator: SetLocation(1) stores Characters and sets "Location" to 1.
// The location is remembered even when there is no animator.
void UI3DBackground::SetLocation(int _id) {
    location = static_cast<UIBackgroundIDs>(_id);
    if (cameraAnimator) cameraAnimator->SetInteger("Location", _id);
}

void UI3DBackground::Fields(lark::FieldVisitor& v) {
    v.Field("disableOnAwake", disableOnAwake);
    v.Ref("cameraAnimator", cameraAnimator);
    v.Object("backgroundContainer", backgroundContainer);
    v.Event("onBGEnabled", onBGEnabled.authored);
    v.Event("onBGDisabled", onBGDisabled.authored);
    v.Field("location", location);
}

void UI3DBackgroundNotifier::SetLocation(int _value) {
    if (UI3DBackground::Instance) UI3DBackground::Instance->SetLocation(_value);
}

void UI3DBackgroundNotifier::Fields(lark::FieldVisitor& v) {
    v.Field("location", location);
}

// --- SimpleFTUE ------------------------------------------------------------------------------

std::string SimpleFTUE::KeyFor(const lark::GameObject& _subScreen) const {
    const lark::GameObject* parent = gameObject()->parent();
    // Parent "Menu", object "Intro" and sub-screen "Step1" give
    // "SimpleFTUE_Shown_Menu/Intro/Step1". Renaming any of the three makes a new key, so the step
    // counts as not yet shown.
    return "SimpleFTUE_Shown_" + (parent ? parent->name : std::string()) + "/" + gameObject()->name + "/" +
           _subScreen.name;
}

void SimpleFTUE::OnEnable() {
    if (!ftueHierarchy) return;
    currentFTUEScreen = nullptr;
    for (auto* s : ftueSubScreens) {
        if (!s) continue;
        // Without a store nothing counts as shown, so the first sub-screen comes up each time.
        bool shown = store && store->GetInt(KeyFor(*s), 0) == 1;
        // The first unfinished step wins: with stored values 1, 0, 0 the second sub-screen is
        // chosen.
        if (!currentFTUEScreen && !shown) currentFTUEScreen = s;
    }
    for (auto* s : ftueSubScreens)
        if (s) s->SetActive(s == currentFTUEScreen);
    // Once all steps are done the whole overlay goes off.
    ftueHierarchy->SetActive(currentFTUEScreen != nullptr);
}

void SimpleFTUE::FTUEComplete() {
    if (!currentFTUEScreen) {
        lark::Log::Error("currentFTUEScreen is null - FTUE screen was not enabled");
        return;
    }
    if (store) {
        // Must come before currentFTUEScreen is cleared, since the key is built from it. The next
        // step is not opened here; the next OnEnable picks it.
        store->SetInt(KeyFor(*currentFTUEScreen), 1);
        store->Flush();
    }
    if (ftueHierarchy) ftueHierarchy->SetActive(false);
    currentFTUEScreen->SetActive(false);
    currentFTUEScreen = nullptr;
}

void SimpleFTUE::RestartFTUEAnimIfNecessary() {
    if (!currentFTUEScreen) return;
    auto* anim = currentFTUEScreen->GetComponentInChildren<lark::Animator>(true);
    if (!anim) return;
    // Turning the object off and on again is what restarts the animation.
    anim->gameObject()->SetActive(false);
    anim->gameObject()->SetActive(true);
}

void SimpleFTUE::Fields(lark::FieldVisitor& v) {
    v.Object("ftueHierarchy", ftueHierarchy);
    v.Objects("ftueSubScreens", ftueSubScreens);
}

// --- GameSelectAnimToggler -------------------------------------------------------------------

namespace {
lark::Routine PauseWhenReady() {
    // Polls once a frame, because the overlay can be enabled before the hook is supplied or before
    // the selection screen exists.
    while (!(GameSelectAnimToggler::gameSelectExists && GameSelectAnimToggler::gameSelectExists()))
        co_await lark::NextFrame();
    if (GameSelectAnimToggler::toggleAnims) GameSelectAnimToggler::toggleAnims(false);
}
}  // namespace

void GameSelectAnimToggler::OnEnable() {
    StartRoutine(PauseWhenReady());
}

void GameSelectAnimToggler::OnDisable() {
    PanelManager* m = PanelManager::Instance;
    bool settingsShown = m && m->IsScreenEnabled(PanelID::Settings);
    // Animations stay paused while Settings is open, as PNL_Nav::BtnSettings pauses them for it
    // too. With no manager, Settings counts as closed.
    if (gameSelectExists && gameSelectExists() && !settingsShown && toggleAnims) toggleAnims(true);
}

}  // namespace Larkmoor
