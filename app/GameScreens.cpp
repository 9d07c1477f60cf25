#include "app/GameScreens.h"

#include <memory>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/rewards/EorScreen.h"
#include "game/ui/hud/HudScreen.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"
#include "game/ui/panels/Popups.h"

namespace larkmoor_app {

using namespace Larkmoor;

lark::GameObject* BuildGameScreens(lark::Scene& scene) {
    lark::GameObject* root = scene.CreateObject("UI");
    auto* canvas = root->AddComponent<lark::Canvas>();
    canvas->referenceResolution = {1080, 1920};  // a portrait phone
    canvas->matchWidthOrHeight = 0.5f;
    root->AddComponent<lark::RectTransform>()->Stretch();

    BuildHud(scene, root);
    BuildEor(scene, root);

    Panel* popupPanel = CreatePanel(scene, root, PanelID::Popups, "Popups");
    auto* popups = popupPanel->gameObject()->AddComponent<PopupWindowUI>();
    popups->popupPanel = popupPanel->gameObject();
    BuildAdUnavailableOverlay(scene, popupPanel->gameObject());

    auto manager = std::make_unique<PanelManager>();
    manager->popupController = popups;
    root->AttachComponent(std::move(manager));
    return root;
}

}  // namespace larkmoor_app
