#pragma once
// The popups screen's notice that no rewarded advert is available right now. The advert
// gateway shows it when a rewarded advert is asked for and none is ready; a tap on its button
// (or the back key) hides it.

#include "engine/scene/Component.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

class AdUnavailableOverlay : public lark::Component {
    LARK_COMPONENT(AdUnavailableOverlay)
public:
    ~AdUnavailableOverlay() override;

    lark::GameObject* overlay = nullptr;  // the card; its label reads "AdUnavailable"

    void Show();
    void Hide();
    bool IsShown() const;

    // Whether any overlay is up now, and hiding every one.
    static bool Showing();
    static void HideAll();

    // Becomes the advert gateway's overlay unless another one already is.
    void Awake() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    bool installed_ = false;
};

}  // namespace Larkmoor
