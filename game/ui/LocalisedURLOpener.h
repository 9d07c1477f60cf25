#pragma once
// A row of the text table that holds a link, so each language can point at its own page; a
// button calls OpenURL, which hands the link to the platform's opener. An empty row opens the
// fallback link.
//
//   { "type": "LocalisedURLOpener", "key": "PrivacyPolicyURL",
//     "fallbackUrlToOpen": "https://larkmoor.example/privacy" }

#include <string>

#include "game/ui/LocRowComponent.h"

namespace Larkmoor {

class LocalisedURLOpener : public LocRowComponent {
    LARK_COMPONENT(LocalisedURLOpener)
public:
    LocalisedURLOpener() : LocRowComponent("LocalisedURLOpener") {}

    std::string fallbackUrlToOpen;
    std::string urlToOpen;

    // Opens the current language's link; false when there is no opener or it refused.
    bool OpenURL();

    void Fields(lark::FieldVisitor& _v) override;

protected:
    std::string DefaultText() const override { return fallbackUrlToOpen; }
    bool IsTextInitialised() const override { return true; }
    void Init() override {}
    void SetTextContent(const std::string& _text) override { urlToOpen = _text; }
};

}  // namespace Larkmoor
