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

    // Free hints through a rewarded advert (placement "FreeHInts", spelled so): on success the
    // hint count grows by the tunable FreeAdHints and the popup closes; without an advert
    // nothing is granted and the popup stays.
    void GetFreeHints();
    // The quit confirmation's "yes".
    void BtnQuit();

    // The free-hint offer's message, whose "[0]" is the number of hints an advert gives.
    MenuLocText* freeHintsMessage = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    int shownFreeHints_ = -1;
};

// Builds the layouts under the popups panel, wired to its queue.
void BuildPopupLayouts(MenuKit& _kit, lark::GameObject* _popupPanel, PopupWindowUI& _queue);

}  // namespace Larkmoor
