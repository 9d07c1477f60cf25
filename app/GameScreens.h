#pragma once
// The screens of the running game on one canvas: the menus (title, game selection, seasons,
// sketchbooks, levels, settings, currency bar), the in-level HUD, the end-of-round screen and
// the popups screen with the advert-unavailable notice, under one panel manager.

#include <string>
#include <vector>

namespace lark {
class Scene;
class GameObject;
}  // namespace lark

namespace larkmoor_app {

// Builds the canvas and activates it (the game manager must exist); returns its root.
lark::GameObject* BuildGameScreens(lark::Scene& scene, const std::string& assetRoot,
                                   const std::string& dataDir);

// The player confirmed quitting.
bool QuitRequested();

}  // namespace larkmoor_app
