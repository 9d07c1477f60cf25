#pragma once
// The scratch-card screen as the player meets it (PanelID.Scratchie): the title, the card with
// its foil, the timer and the prizes found, the result markers, the advert offer and the way
// on; the four cards with their layouts, the prize and marker templates, the fly-out icons, and
// the report's "scratchie" section. The end-of-round screen opens it when a ticket was
// collected.

namespace lark {
class GameObject;
class Scene;
}  // namespace lark

namespace Larkmoor {

class Game;
class PNL_Scratchie;

PNL_Scratchie* BuildScratchie(lark::Scene& _scene, lark::GameObject* _canvas);
// The device's back key on the scratch screen, ahead of the level's rule.
void InstallScratchieBackKey(Game& _game);

}  // namespace Larkmoor
