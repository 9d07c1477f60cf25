/*
 * Connects the coin boost and the rating prompt to the screens that use them. BuildOffers makes
 * sure both components exist, then fills in callbacks for the round, the menu services and the
 * end-of-round panel, so those call through hooks and not the components directly. It also
 * registers a report section that reads the live state each time it is built.
 */
#include "game/offers/Offers.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/offers/RateMe.h"
#include "game/offers/Store.h"
#include "game/rewards/PNL_EOR.h"
#include "game/round/RoundLinks.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/menus/PopupScreen.h"

namespace Larkmoor {

namespace {

nlohmann::json OffersSection() {
    nlohmann::json j;
    const Store* store = Store::Inst;
    // Without a Store the boost is reported as inactive with zero seconds left, while the tunable
    // values are still listed.
    j["coinBoost"] = {{"active", store && store->CoinBoostActive()},
                      {"timeLeftSeconds", store ? store->CoinBoostTimeLeft().count() : 0},
                      {"durationHours", RemoteSync::CoinBoostDurationHrs()},
                      {"multiplier", RemoteSync::CoinBoostDurationMultiplier()}};
    j["freeCoins"] = {{"offered", CoreContext::Store().GetInt(PNL_Popups::CurrentFreeCoinsKey, 0)},
                      {"min", RemoteSync::AdCoinsMin()},
                      {"max", RemoteSync::AdCoinsMax()}};
    j["freeHints"] = {{"perAdvert", RemoteSync::FreeAdHints()}};
    j["rateMeShown"] = PNL_Popups::RateMeShown();
    return j;
}

}  // namespace

void BuildOffers(lark::Scene&, lark::GameObject* _popupPanel) {
    // An existing Store is kept, so building again doesn't add a second clock to the game manager.
    if (Game* game = Game::Inst; game && !game->gameObject()->GetComponent<Store>())
        game->gameObject()->AddComponent<Store>();
    RateMe* rate = nullptr;
    if (_popupPanel) {
        rate = _popupPanel->GetComponentInChildren<RateMe>(true);
        if (!rate) rate = _popupPanel->AddComponent<RateMe>();
    }
    // The boost hooks look up Store::Inst at each call, so they cope with a Store that appears
    // later or has gone: the answer is then false and starting does nothing.
    RoundLinks::hooks().coinBoostActive = [] { return Store::Inst && Store::Inst->CoinBoostActive(); };
    MenuServices& services = MenuServices::Get();
    services.startCoinBoost = [] {
        if (Store::Inst) Store::Inst->StartCoinBoost();
    };
    // This hook and the next hold the pointer found above, so the prompt must outlive them.
    // Without a popup panel it is null, and the answer is false.
    services.showRatePrompt = [rate] { return rate && rate->ShowRateMe(); };
    // The end-of-round screen offers it once, at the tunable level.
    PNL_EOR::showRatePrompt = [rate] {
        if (rate) rate->ShowRateMe();
    };
    lark::Report::SetSection("offers", OffersSection);
}

}  // namespace Larkmoor
