#pragma once
// Wiring the UI into the game: content type registration, the gallery scene and the
// accessibility report.

#include <vector>

#include "engine/ui/UISystem.h"

namespace lark {
class GameObject;
class Scene;
}  // namespace lark

namespace Larkmoor {

// Registers every UI component type (engine controls, panels, displays, widgets) and the
// operations buttons can call from content ("Panel.PerformDefaultOnTransition",
// "PanelManager.NavigateBack", "PopupWindowUI.PopupConfirmed" with an index, ...), and the
// "Panel" animator preset. Safe to call more than once.
void RegisterUiContent();

// A canvas showing every control and widget, for --ui-gallery. Returns its root.
lark::GameObject* BuildUiGallery(lark::Scene& _scene);
// Moves every label to the next script's face (the gallery binds a key to it).
void CycleGalleryLanguage();

// Every interactable control on screen, for --report.
inline std::vector<lark::UIControlInfo> ListInteractableControls(lark::UISystem& _ui, lark::Scene& _scene) {
    return _ui.ListControls(_scene);
}

}  // namespace Larkmoor
