#pragma once
// The screens of the running game on one canvas: the panel manager, the in-level HUD, the
// end-of-round screen and the popups screen with the advert-unavailable notice.

namespace lark {
class Scene;
class GameObject;
}  // namespace lark

namespace larkmoor_app {

// Returns the canvas root.
lark::GameObject* BuildGameScreens(lark::Scene& scene);

}  // namespace larkmoor_app
