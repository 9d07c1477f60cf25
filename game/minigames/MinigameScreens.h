#pragma once
// Putting the mini-games into the game: the mini-game menu reached from the hub's
// "Mini-games" entry, the colouring book's picture list and colouring screen, draw-in's level
// list and play screen, their back-key rules and their report sections.

#include <string>

namespace lark {
class GameObject;
}

namespace Larkmoor {

class Game;
class MenuKit;

// Builds the screens under the menu canvas (before it is activated), placed below the
// navigation and currency bars; loads "minigames/colourit.json" and "minigames/drawin.json"
// (a broken file throws lark::JsonError naming it). `_dataDir` is where shared pictures go.
void BuildMinigameScreens(MenuKit& _kit, lark::GameObject* _canvas, const std::string& _assetRoot,
                          const std::string& _dataDir);

// The back key on the colouring and draw-in screens leaves for their lists.
void InstallMinigameBackKeys(Game& _game);

}  // namespace Larkmoor
