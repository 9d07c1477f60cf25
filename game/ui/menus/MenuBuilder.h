#pragma once
// Builds the menu canvas: the paper background, every menu panel, the navigation bar and the
// currency bar, laid out for phones in portrait and landscape and for tablets. Screens that a
// later part of the game provides keep their entries, showing "Coming soon!" until a panel
// with their id exists.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/panels/PanelID.h"

namespace lark {
class GameObject;
class Scene;
}  // namespace lark

namespace Larkmoor {

class PanelManager;

inline constexpr const char* MenuScreensFile = "ui/menu_screens.json";

// Designer values of the screens, read from "ui/menu_screens.json".
struct MenuLayout {
    int whatsNewVersion = 1;
    float minAnimInterval = 2.5f, maxAnimInterval = 5;
    float animScale = 1;
    float nextSeasonDelay = 0.5f, nextBookDelay = 0.5f, unlockDelay = 0.5f;
    float seasonButtonWidth = 760, sketchbookButtonWidth = 620;
    std::string privacyUrl = "https://larkmoor.example/privacy";
    std::string termsUrl = "https://larkmoor.example/terms";
    std::vector<lark::Color> playButtonEnvironmentColors;

    // Missing keys keep their defaults, a missing file all of them; a malformed file or a value
    // of the wrong kind throws lark::JsonError naming the file and the key.
    static MenuLayout Load(const std::string& _assetRoot);
};

// One rectangle for portrait screens and one for landscape ones, applied whenever the screen
// turns.
class AdaptiveRect : public lark::Component {
    LARK_COMPONENT(AdaptiveRect)
public:
    struct Placement {
        lark::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, position{0, 0}, size{100, 100};
        lark::Vec2 pivot{0.5f, 0.5f};
    };
    Placement portrait, landscape;
    void Apply(bool _landscape);
    void Update() override;
    void OnEnable() override {
        applied_ = -1;
        Update();
    }

private:
    int applied_ = -1;
};

// An entry of the hub or the bar that opens another screen, or says "Coming soon!" while that
// screen does not exist yet.
class MenuEntry : public lark::Component {
    LARK_COMPONENT(MenuEntry)
public:
    PanelID target = PanelID::SeasonSelect;
    PanelID from = PanelID::GameSelect;
    lark::GameObject* comingSoonLabel = nullptr;
    bool Available() const;
    void Open();
    void OnEnable() override;
    void Fields(lark::FieldVisitor& _v) override;
};

// The hub's free-pen entry: open, with the time left to claim, while a pen is on offer.
class FreePenEntry : public lark::Component {
    LARK_COMPONENT(FreePenEntry)
public:
    lark::GameObject* timer = nullptr;
    lark::GameObject* comingSoonLabel = nullptr;
    void Update() override;

private:
    bool shown_ = false, open_ = false;
};

// Wires the menus into the rest of the UI when the canvas starts: which "new" badge a screen
// clears, what the navigation bar asks of the carousels, the script of every label.
class MenuGlue : public lark::Component {
    LARK_COMPONENT(MenuGlue)
public:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    int languageListener_ = 0;
};

// The canvas, inactive, with its PanelManager: activate it (after the game manager exists)
// to start the menus on the title screen.
lark::GameObject* BuildMenuCanvas(lark::Scene& _scene, lark::GameObject* _parent, const MenuStyle& _style,
                                  const MenuLayout& _layout);

}  // namespace Larkmoor
