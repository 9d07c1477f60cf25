#pragma once
// Screens and the manager that switches them with named transitions and keeps the back
// history. Game code moves between screens only through PanelManager.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "game/ui/UIEvent.h"
#include "game/ui/panels/PanelID.h"

namespace lark {
class Animator;
class CanvasGroup;
class GameObject;
}  // namespace lark

namespace Larkmoor {

class NavMenuPanel;
class PopupMessageBase;
class PanelManager;

// Components on a panel's object that need their creation-time set-up before the panel is
// first shown (Panel::Init calls it even while the object is inactive). Must be idempotent.
class EarlySetup {
public:
    virtual ~EarlySetup() = default;
    virtual void SetUpEarly() = 0;
};

// The rating prompt below the popups (the rewards code supplies the component).
class RatePromptBase {
public:
    virtual ~RatePromptBase() = default;
    virtual void InitialiseRatePrompt() = 0;
};

// What showing and hiding a panel has found and set up; a copy starts from these.
struct PanelRun {
    std::function<void()> disableCallback;
    lark::Animator* anim = nullptr;
    lark::CanvasGroup* canvasGroup = nullptr;
    bool startupComplete = false;
    NavMenuPanel* navMenuPanel = nullptr;
};

class Panel : public lark::Component, public lark::RunState<PanelRun> {
    LARK_COMPONENT(Panel)
public:
    static constexpr const char* kOn = "On";
    static constexpr const char* kOnIdle = "OnIdle";
    static constexpr const char* kOff = "Off";
    static constexpr const char* kOffIdle = "OffIdle";

    PanelID id = PanelID::Popups;
    bool sendAnalyticsOnVisit = false;
    bool addToNavigationHistory = false;
    std::vector<lark::GameObject*> enableObjectsOnEnable;
    std::vector<PanelID> otherPanelsToShow;
    std::vector<PanelID> otherPanelsToNotShow;
    UIEvent onTransitionOn;
    std::vector<PanelID> otherPanelsToDisableWithThis;
    UIEvent onTransitionOff;

    void Init();
    void Transition(std::string_view _name);
    void OnStartupComplete();
    void DisablePanel();

    // Bound to buttons.
    void PerformDefaultOnTransition() { Transition(kOn); }
    void PerformDefaultOffTransition() { Transition(kOff); }
    void NavigateBack();
    void ReturnToScreen(PanelID _id);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    bool EnsureAnimator();
    void HideNow();
};

// The panels found in the scene and the way the player came; a copy starts from these.
struct PanelManagerRun {
    RatePromptBase* rateMe = nullptr;
    std::vector<Panel*> panels;       // indexed by PanelID
    std::vector<PanelID> navHistory;  // back is the top
};

class PanelManager : public lark::Component, public lark::RunState<PanelManagerRun> {
    LARK_COMPONENT(PanelManager)
public:
    ~PanelManager() override;

    static inline PanelManager* Instance = nullptr;

    std::vector<PanelID> initialPanels;
    PanelID FallbackReturnToPanel = PanelID::MainMenu;
    PopupMessageBase* popupController = nullptr;

    // Hooks into other parts of the game, set by them.
    // A screen visit for analytics ("Screen_Visit:" + id name).
    static inline std::function<void(const std::string&)> sendDesignEvent;
    // The "new" badge of a screen was seen (PencilSelect, SeasonSelect, DailyChallenges,
    // MinigameSelect).
    static inline std::function<void(PanelID)> markBadgeSeen;

    void EnableScreen(PanelID _id);
    void EnableScreen(int _id);  // only plays "On"
    void DisableScreen(PanelID _id);
    void SwitchToScreen(PanelID _from, PanelID _to);
    void EnableScreenInstant(PanelID _id) { Transition(_id, Panel::kOnIdle); }
    void DisableScreenInstant(PanelID _id) { Transition(_id, Panel::kOffIdle); }
    void TurnOffScreenImmediately(PanelID _id);
    void Transition(PanelID _id, std::string_view _name);
    void Transition(PanelID _id) { Transition(_id, Panel::kOn); }
    bool IsScreenEnabled(PanelID _id) const;
    void EnableOnlyScreen(PanelID _id) { EnableOnlyScreens({_id}); }
    void EnableOnlyScreens(const std::vector<PanelID>& _ids);
    void DisableAllScreens(bool _turnOffImmediately);
    void SetPanelDisableCallback(PanelID _id, std::function<void()> _callback);
    void CallOnNextFrame(std::function<void()> _callback);
    void AddScreenToNavHistory(PanelID _id);
    // The top of the history; FallbackReturnToPanel when it is empty (check HasHistory).
    PanelID PeekLastScreen() const;
    bool HasHistory() const { return !navHistory.empty(); }
    void NavigateBack();
    void ReturnToScreen(PanelID _id);

    Panel* GetPanel(PanelID _id) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    bool awoken_ = false;
};

}  // namespace Larkmoor
