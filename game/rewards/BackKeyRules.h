#pragma once
// The rules of the device's back key over every screen, in order.

namespace Larkmoor {

class Game;

// Replaces the game manager's back-key rules with the screens' ones.
void InstallBackKeyRules(Game& _game);

}  // namespace Larkmoor
