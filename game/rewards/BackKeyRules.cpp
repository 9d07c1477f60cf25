#include "game/rewards/BackKeyRules.h"

#include "engine/scene/GameObject.h"
#include "game/core/Game.h"
#include "game/rewards/AdUnavailableOverlay.h"
#include "game/rewards/PNL_EOR.h"
#include "game/ui/hud/PNL_HUD.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

namespace {

bool Shown(PanelID _id) {
    const PanelManager* m = PanelManager::Instance;
    return m && m->GetPanel(_id) && m->IsScreenEnabled(_id);
}

// The device's back key, first rule that applies: close the open popup (or the advert notice);
// leave the level; leave the end-of-round screen for the level select; close the settings;
// offer to quit on the title and the hub; else what the navigation bar's back arrow does.
}  // namespace

void InstallBackKeyRules(Game& _game) {
    auto popupOpen = [] {
        const PanelManager* m = PanelManager::Instance;
        return AdUnavailableOverlay::Showing() ||
               (m && m->popupController && m->popupController->IsShowing());
    };
    _game.backKeyRules = {
        {"Popup", popupOpen,
         [] {
             if (AdUnavailableOverlay::Showing())
                 AdUnavailableOverlay::HideAll();
             else
                 PanelManager::Instance->popupController->PopupCancelled();
         }},
        {"Level", [] { return PNL_HUD::Inst && Shown(PanelID::HUD); }, [] { PNL_HUD::Inst->Restart(); }},
        {"EndOfRound", [] { return PNL_EOR::Inst && Shown(PanelID::EOR); }, [] { PNL_EOR::Inst->BtnBack(); }},
        {"Settings", [] { return Shown(PanelID::Settings); },
         [] { PanelManager::Instance->DisableScreen(PanelID::Settings); }},
        {"Quit", [] { return Shown(PanelID::GameSelect) || Shown(PanelID::MainMenu); },
         [] {
             if (PopupMessageBase* popups = PanelManager::Instance->popupController)
                 popups->PopupOrQueue(PopupIDs::Quit);
         }},
        {"Nav",
         [] {
             return PNL_Nav::Inst && PNL_Nav::Inst->backButton &&
                    PNL_Nav::Inst->backButton->activeInHierarchy();
         },
         [] { PNL_Nav::Inst->BtnBack(); }},
    };
}

}  // namespace Larkmoor
