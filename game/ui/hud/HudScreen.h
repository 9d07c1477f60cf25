#pragma once
// Putting the in-level HUD into a scene: its content types and button operations, and the
// screen built from its description file ("ui/hud.json").

namespace lark {
class GameObject;
class Scene;
}  // namespace lark

namespace Larkmoor {

class PNL_HUD;

// Registers the HUD's component types and the operations its buttons call ("Restart",
// "ResetLevel", "BtnSetLocked", "BtnSetErasing", "BtnHint"). Safe to call more than once.
void RegisterHudContent();

// Copies the HUD screen under `_canvasParent` (usually the panel manager's canvas) and
// returns its PNL_HUD; null (logged) when the description file cannot be loaded.
PNL_HUD* BuildHud(lark::Scene& _scene, lark::GameObject* _canvasParent);

}  // namespace Larkmoor
