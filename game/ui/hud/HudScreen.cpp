/*
 * Registers the HUD's component types together with the operations its buttons name, then copies
 * the screen into the scene. BuildHud registers before it instantiates, so the types and
 * operations are known by the time the screen's description is loaded.
 */
#include "game/ui/hud/HudScreen.h"

#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/foundation/PooledObject.h"
#include "game/ui/hud/PNL_HUD.h"
#include "game/ui/hud/ScreenKit.h"

namespace Larkmoor {

void RegisterHudContent() {
    auto& r = lark::ComponentRegistry::Global();
    RegisterScreenKitContent();
    // Skipped when another screen has registered the type already.
    if (!r.HasType(PooledObject::kTypeName)) r.Register<PooledObject>();
    r.Register<PNL_HUD>();
    r.RegisterOperation<PNL_HUD>("Restart", [](PNL_HUD& h, const std::string&) { h.Restart(); });
    r.RegisterOperation<PNL_HUD>("ResetLevel", [](PNL_HUD& h, const std::string&) { h.ResetLevel(); });
    // The argument arrives as text: "true" and "1" lock, while anything else, such as "True" or
    // "yes", unlocks.
    r.RegisterOperation<PNL_HUD>(
        "BtnSetLocked", [](PNL_HUD& h, const std::string& a) { h.BtnSetLocked(a == "true" || a == "1"); });
    r.RegisterOperation<PNL_HUD>("BtnSetErasing", [](PNL_HUD& h, const std::string&) { h.BtnSetErasing(); });
    r.RegisterOperation<PNL_HUD>("BtnHint", [](PNL_HUD& h, const std::string&) { h.BtnHint(); });
}

PNL_HUD* BuildHud(lark::Scene& _scene, lark::GameObject* _canvasParent) {
    RegisterHudContent();
    lark::GameObject* screen = InstantiateScreen(_scene, "ui/hud.json", _canvasParent);
    return screen ? screen->GetComponentInChildren<PNL_HUD>(true) : nullptr;
}

}  // namespace Larkmoor
