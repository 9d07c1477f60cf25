/*
 * Several of these components only hold settings, exposed through Fields, and pass a call on to a
 * static target: PanelManager, a ScreenCover slot or UI3DBackground::Instance. The targets claim
 * their static pointer in Awake, and a call made before that is dropped. SimpleFTUE and
 * GameSelectAnimToggler instead act when they are enabled, using static members that have to be
 * supplied from outside.
 */
#pragma once
// Small components designers put on buttons and screens: panel and popup notifiers, the
// full-screen colour cover, the menu background switcher and a one-shot tutorial overlay.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/ui/UIEvent.h"
#include "game/ui/panels/PanelID.h"
#include "game/ui/panels/Popups.h"

namespace lark {
// Only pointers to these types are used here, so declarations are enough.
class Animator;
class GameObject;
class UIImage;
class SettingsStore;
}  // namespace lark

namespace Larkmoor {

class Panel;

// Offers two independent actions: TransitionAll works through the two lists, while Switch replaces
// the panel this object sits under with panelToSwitchTo.
class PanelNotifier : public lark::Component {
    LARK_COMPONENT(PanelNotifier)
public:
    PanelID panelToSwitchTo = PanelID::MainMenu;
    std::vector<PanelID> panelsToEnable;
    std::vector<PanelID> panelsToDisable;
    // Filled by the first Switch and not exposed in Fields; a value set beforehand is kept.
    Panel* parentPanel = nullptr;

    void TransitionAll();
    void Switch();
    void Fields(lark::FieldVisitor& v) override;
};

// Kept for old scenes; it only warns. No shipped screen uses it: PanelNotifier does its job.
class PanelSwitchNotifier : public lark::Component {
    LARK_COMPONENT(PanelSwitchNotifier)
public:
    PanelID PanelToSwitchTo = PanelID::MainMenu;
    void Awake() override { Warn(); }
    void Switch() { Warn(); }
    void BackButtonPressed() { Warn(); }
    void BackButtonPressed(lark::GameObject*) { Warn(); }
    void Fields(lark::FieldVisitor& v) override;

private:
    static void Warn();
};

class PopupWindowNotifier : public lark::Component {
    LARK_COMPONENT(PopupWindowNotifier)
public:
    PopupIDs popupID = PopupIDs::Default;
    virtual void ShowPopup();
    void Fields(lark::FieldVisitor& v) override;
};

// Sends a filled-in PopupInfo to the popup controller where the base class sends only an id.
class PopupWindowNotifierWithPopulate : public PopupWindowNotifier {
    LARK_COMPONENT(PopupWindowNotifierWithPopulate)
public:
    PopupMessageBase::PopupInfo info;
    // Whether the game runs on Android (the message override applies there).
    static inline bool onAndroid = false;
    void ShowPopup() override;
};

// Length is the array size and not a cover. It must stay one above the highest id: a second cover
// with value 1 would need Length 2.
enum class ScreenCoverIDs { Main = 0, Length = 1 };

// A coloured image whose alpha is driven by an animator. The three public effects differ only in
// the state name they give Play, which sets the colour and scales the speed to the duration.
class ScreenCover : public lark::Component {
    LARK_COMPONENT(ScreenCover)
public:
    ~ScreenCover() override;

    static constexpr float defaultFadeTime = 0.5f;
    // Indexed by ScreenCoverIDs; a slot is null until the cover with that id has run Awake.
    static inline ScreenCover* Instances[static_cast<int>(ScreenCoverIDs::Length)] = {};

    ScreenCoverIDs id = ScreenCoverIDs::Main;
    lark::Animator* fadeAnim = nullptr;
    lark::UIImage* colorImage = nullptr;

    void FadeOn(float _duration, std::optional<lark::Color> _colour = std::nullopt);
    void FadeOff(float _duration, std::optional<lark::Color> _colour = std::nullopt);
    void Flash(float _duration, std::optional<lark::Color> _colour = std::nullopt, int _variant = 0);

    void Awake() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    void Play(const char* _state, float _duration, std::optional<lark::Color> _colour);
};

// Lets a caller start a cover effect with nothing but a duration: the method chosen fixes the
// effect and the colour, and targetId selects the cover.
class TriggerScreenCover : public lark::Component {
    LARK_COMPONENT(TriggerScreenCover)
public:
    ScreenCoverIDs targetId = ScreenCoverIDs::Main;
    // Read only by the three methods ending in Color. Its alpha has no effect, since ScreenCover
    // keeps the image's own.
    lark::Color coverColor{0, 0, 0, 1};

    void FadeOnBlack(float _d) {
        Cover([&](ScreenCover& c) { c.FadeOn(_d, lark::Color{0, 0, 0, 1}); });
    }
    void FadeOnWhite(float _d) {
        Cover([&](ScreenCover& c) { c.FadeOn(_d, lark::Color{1, 1, 1, 1}); });
    }
    void FadeOnColor(float _d) {
        Cover([&](ScreenCover& c) { c.FadeOn(_d, coverColor); });
    }
    // Fading off sets the colour again, so it should match the one used to fade on; a white cover
    // faded off with this turns black at once.
    void FadeOffBlack(float _d) {
        Cover([&](ScreenCover& c) { c.FadeOff(_d, lark::Color{0, 0, 0, 1}); });
    }
    void FadeOffWhite(float _d) {
        Cover([&](ScreenCover& c) { c.FadeOff(_d, lark::Color{1, 1, 1, 1}); });
    }
    void FadeOffColor(float _d) {
        Cover([&](ScreenCover& c) { c.FadeOff(_d, coverColor); });
    }
    void FadeFlashBlack(float _d) {
        Cover([&](ScreenCover& c) { c.Flash(_d, lark::Color{0, 0, 0, 1}); });
    }
    void FadeFlashWhite(float _d) {
        Cover([&](ScreenCover& c) { c.Flash(_d, lark::Color{1, 1, 1, 1}); });
    }
    void FadeFlashColor(float _d) {
        Cover([&](ScreenCover& c) { c.Flash(_d, coverColor); });
    }
    void Fields(lark::FieldVisitor& v) override;

private:
    template <class F>
    void Cover(F&& _f) {
        // targetId indexes the array directly and must be a real cover id, not Length. The
        // function runs before Cover returns, so the callers can capture their arguments by
        // reference.
        if (ScreenCover* c = ScreenCover::Instances[static_cast<int>(targetId)]) _f(*c);
    }
};

// The values are sent as numbers to the camera animator's "Location" parameter, so changing one
// means changing the animator too.
enum class UIBackgroundIDs { MainMenu = 0, Characters = 1 };

class UI3DBackground : public lark::Component {
    LARK_COMPONENT(UI3DBackground)
public:
    ~UI3DBackground() override;

    static inline UI3DBackground* Instance = nullptr;
    bool disableOnAwake = false;
    lark::Animator* cameraAnimator = nullptr;
    lark::GameObject* backgroundContainer = nullptr;
    UIEvent onBGEnabled, onBGDisabled;
    // Holds the authored value until SetLocation replaces it.
    UIBackgroundIDs location = UIBackgroundIDs::MainMenu;

    void ToggleVisibility(bool _enabled);
    void SetLocation(int _id);
    UIBackgroundIDs GetCurrentLocation() const { return location; }
    void Awake() override;
    void Fields(lark::FieldVisitor& v) override;
};

class UI3DBackgroundNotifier : public lark::Component {
    LARK_COMPONENT(UI3DBackgroundNotifier)
public:
    UIBackgroundIDs location = UIBackgroundIDs::MainMenu;
    void SetLocation(int _value);
    void Fields(lark::FieldVisitor& v) override;
};

// A first-time tutorial of sub-screens, each shown until completed once.
class SimpleFTUE : public lark::Component {
    LARK_COMPONENT(SimpleFTUE)
public:
    lark::GameObject* ftueHierarchy = nullptr;
    // List order is tutorial order; null entries are skipped.
    std::vector<lark::GameObject*> ftueSubScreens;
    // Chosen in OnEnable and cleared by FTUEComplete; null when no step is left to show.
    lark::GameObject* currentFTUEScreen = nullptr;

    // The settings store the game uses (set at start-up).
    static inline lark::SettingsStore* store = nullptr;

    std::string KeyFor(const lark::GameObject& _subScreen) const;
    void FTUEComplete();
    void RestartFTUEAnimIfNecessary();
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;
};

// On overlays above the game selection screen: pauses its idle animations while shown.
class GameSelectAnimToggler : public lark::Component {
    LARK_COMPONENT(GameSelectAnimToggler)
public:
    // Supplied by the game selection screen.
    static inline std::function<bool()> gameSelectExists;
    // False pauses the animations and true lets them run again.
    static inline std::function<void(bool)> toggleAnims;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Larkmoor
