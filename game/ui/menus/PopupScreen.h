#pragma once
// The popups screen: one card layout per popup the game raises (hint offers, quit, locked
// season, what's new, credits, no coins, the plain okay and yes/no), the "Coming soon!" card
// for popups whose screen is not built yet, and the offers' buttons.

#include "engine/scene/Component.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

class MenuKit;
class MenuLocText;
class PopupWindowUI;

class PNL_Popups : public lark::Component {
    LARK_COMPONENT(PNL_Popups)
public:
    static inline PNL_Popups* Inst = nullptr;
    // The game's name as the store and the rating prompt give it.
    static constexpr const char* ProductName = "Larkmoor";

    // Free hints through a rewarded advert (placement "FreeHInts", spelled so): on success the
    // hint count grows by the tunable FreeAdHints and the popup closes; without an advert
    // nothing is granted and the popup stays.
    void GetFreeHints();
    // The quit confirmation's "yes".
    void BtnQuit();

    // The offers, each through a rewarded advert: nothing is granted without one, and the
    // popup stays open. The coin boost starts (or restarts) its full duration; free coins pay
    // the amount on offer, which stays the same until it is claimed; the free pen is claimed.
    void BtnCoinBoostAd();
    void BtnFreeCoins();
    void BtnFreePen();
    static constexpr const char* CurrentFreeCoinsKey = "CurrentFreeCoins";
    static constexpr const char* RateMeShownKey = "RateMeShown";
    // The free coins on offer; a new amount in [AdCoinsMin, AdCoinsMax] is drawn when none is.
    static int CurrentFreeCoins();
    static void SetCurrentFreeCoins(int _coins);
    static bool RateMeShown();
    static void SetRateMeShown(bool _shown);
    bool ShowRateMe();
    void BtnFeedbackTooEasy();
    void BtnFeedbackTooHard();
    void BtnFeedbackTooManyAds();
    void BtnFeedbackNotEnoughVariety();
    void BtnNotifications();
    void BtnDeclineNotifications();

    // The free-hint offer's message, whose "[0]" is the number of hints an advert gives.
    MenuLocText* freeHintsMessage = nullptr;
    // The free-coin offer's label, whose "[0]" is the coins on offer.
    MenuLocText* coinQtyLabel = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    int shownFreeHints_ = -1;
};

// Builds the layouts under the popups panel, wired to its queue.
void BuildPopupLayouts(MenuKit& _kit, lark::GameObject* _popupPanel, PopupWindowUI& _queue);

}  // namespace Larkmoor
