/*
 * Queues a popup asking about the game and opens its store page when the player confirms.
 * InitRateMe has to run before ShowRateMe, which refuses until the state is Ready. The popup's
 * callback leads to OpenAppStore, which builds the address from appID.
 */
#include "game/offers/RateMe.h"

#include "engine/core/Log.h"
#include "engine/platformsvc/PlatformServices.h"
#include "game/loc/LocIDs.h"
#include "game/ui/menus/PopupScreen.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

// Only the first call has an effect. It replaces whatever appID held with the built-in id.
void RateMe::InitRateMe() {
    if (initState != InitStates::Uninitialised) return;
    appID = kApplicationId;
    // This build runs on desktops, where the store page needs no lookup.
    initState = InitStates::Ready;
}

bool RateMe::ShowRateMe() {
    if (initState == InitStates::Uninitialised) {
        lark::Log::Error("RateMe Panel Hasn't been Initialized, Call InitRateMe");
        return false;
    }
    if (initState == InitStates::Initialising) {
        lark::Log::Warning("RateMe Panel has not finished initializing!");
        return false;
    }
    PanelManager* panels = PanelManager::Instance;
    // True means that the prompt was ready, not that a popup was queued: with no panel manager or
    // popup controller it is returned as well.
    if (!panels || !panels->popupController) return true;
    PopupInfo info(LocIDs::None, nullptr, LocIDs::RateUs_Enjoying, {LocIDs::Confirm_Yes}, PopupIDs::Rate,
                   {PNL_Popups::ProductName}, {[this] { OpenAppStore(); }});
    panels->popupController->PopupOrQueue(std::move(info));
    return true;
}

std::string RateMe::StoreUrl() const {
    // The web address of the store page ("market://" opens nothing on a desktop).
    return "https://play.google.com/store/apps/details?id=" + appID;
}

// Returns false when the platform offers no way to open addresses; the popup's callback ignores
// the result.
bool RateMe::OpenAppStore() {
    lark::UrlOpener* opener = lark::PlatformServices::Current().urls;
    return opener && opener->Open(StoreUrl());
}

void RateMe::Fields(lark::FieldVisitor& _v) {
    _v.Field("appID", appID);
    _v.Field("appIdKey", appIdKey);
    _v.Field("appleGameID", appleGameID);
}

}  // namespace Larkmoor
