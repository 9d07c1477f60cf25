/*
 * Lets an object tagged Player collect the ticket by touch, then tells the HUD, the game state and
 * the level hooks.
 */
#include "game/level/ScratchiePickup.h"

#include <string>

#include "engine/physics/Components2D.h"
#include "engine/scene/GameObject.h"
#include "game/core/Game.h"
#include "game/level/LevelHooks.h"

namespace Larkmoor {

void ScratchiePickup::OnTriggerEnter2D(lark::Collider2D* _other) {
    if (!collected && _other && _other->gameObject()->CompareTag("Player")) Collect();
}

void ScratchiePickup::Collect() {
    // The flag makes later touches do nothing until OnEnable clears it for the next showing.
    collected = true;
    const lark::Vec3 at = transform().position();
    gameObject()->SetActive(false);
    ILevelHud::Current().TicketFlyout(at);
    Game::ScratchieTicketCollected = true;
    LevelHooks::Current().DesignEvent("ScratchieCollected:" +
                                      std::to_string(LevelHooks::Current().OverallLevelIndex()));
}

}  // namespace Larkmoor
