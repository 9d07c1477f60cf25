#pragma once
// The navigation bar: each full screen that wants it carries a NavMenuPanel whose flags
// configure the bar while that screen is shown.

#include <functional>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "game/ui/UIEvent.h"
#include "game/ui/panels/PanelID.h"

namespace lark {
class GameObject;
class UIImage;
class Texture;
}  // namespace lark

namespace Larkmoor {

class NavMenuPanel : public lark::Component {
    LARK_COMPONENT(NavMenuPanel)
public:
    bool showHomeButton = false;
    bool showSettingsButton = false;
    bool showCoinBoostButton = false;
    bool showFreePenButton = false;
    bool showBackButton = false;
    bool overrideBackButton = false;
    bool usePrevNavPanelOnBack = false;
    UIEvent backButtonEvent;
    PanelID panelId = PanelID::Popups;

    void Awake() override;
    void Fields(lark::FieldVisitor& v) override;
};

class PNL_Nav : public lark::Component {
    LARK_COMPONENT(PNL_Nav)
public:
    ~PNL_Nav() override;

    static inline PNL_Nav* Inst = nullptr;
    static inline NavMenuPanel* CurrentNavMenuPanel = nullptr;

    lark::GameObject* homeButton = nullptr;
    lark::GameObject* settingsButton = nullptr;
    lark::GameObject* backButton = nullptr;
    lark::GameObject* coinBoostButton = nullptr;
    lark::GameObject* freePenButton = nullptr;
    lark::UIImage* freePenImage = nullptr;

    // What the bar asks of other parts of the game; each unset hook answers "no".
    struct Hooks {
        std::function<bool()> eorActive;                // the end-of-round screen is active
        std::function<bool()> currentSeasonUnlocked;    // unset: unlocked
        std::function<bool()> selectionScrollerMoving;  // the sketchbook scroller is frozen
        std::function<bool()> freePenTimerRunning;
        std::function<std::shared_ptr<lark::Texture>()> currentFreePenSprite;
        std::function<void(PanelID, bool)> toggleAnims;  // GameSelect, SeasonSelect, EOR
    };
    static inline Hooks hooks;

    void Show(NavMenuPanel* _navMenuPanel);
    // Applies the current screen's flags again (the end-of-round screen became active after
    // the bar was shown for it).
    void Refresh();
    void BtnHome();
    void BtnSettings();
    void BtnPencils();
    void BtnBack();

    void Awake() override;
    // The bar shown again keeps to what the screens under it allow now.
    void OnEnable() override { Refresh(); }
    void Update() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        NavMenuPanel* prevNavMenuPanel = nullptr;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
