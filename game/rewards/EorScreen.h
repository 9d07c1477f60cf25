#pragma once
// Putting the end-of-round screen into a scene: its content types, the operations its buttons
// call, the animation of its opening, and the screen built from "ui/eor.json". The advert
// notice of the popups screen is described in "ui/eor_adunavailable.json".

namespace lark {
class GameObject;
class Scene;
}  // namespace lark

namespace Larkmoor {

class PNL_EOR;

// Registers the types and the "EorPanel" animator preset: the panel states with a longer
// opening ("On") whose events call SpawnWinAnim and, at its end, StartEor.
void RegisterEorContent();

// Copies the screen under `_canvasParent`; null (logged) when its file cannot be loaded.
PNL_EOR* BuildEor(lark::Scene& _scene, lark::GameObject* _canvasParent);
// Copies the advert-unavailable notice under `_parent` (the popups screen).
lark::GameObject* BuildAdUnavailableOverlay(lark::Scene& _scene, lark::GameObject* _parent);

}  // namespace Larkmoor
