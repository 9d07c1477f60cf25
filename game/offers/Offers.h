#pragma once
// The reward offers as the game places them: the coin boost's clock on the game manager, the
// rating prompt below the popups, the offers' hooks for the popups screen, and the report's
// "offers" section.

namespace lark {
class GameObject;
class Scene;
}  // namespace lark

namespace Larkmoor {

// Call after the popups screen is built and before the menu canvas wakes.
void BuildOffers(lark::Scene& _scene, lark::GameObject* _popupPanel);

}  // namespace Larkmoor
