/*
 * Collects a scratch ticket when something tagged Player touches it, and registers the scratch
 * card components. A touch leads to Collect, which hides the ticket, starts the HUD flyout if
 * there is a HUD, sets the game-wide ticket flag and reports the level index.
 */
#include "game/scratchie/ScratchiePickup.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/Components2D.h"
#include "engine/scene/GameObject.h"
#include "game/core/Game.h"
#include "game/level/LevelHooks.h"
#include "game/scratchie/PNL_Scratchie.h"
#include "game/scratchie/ScratchieMask.h"
#include "game/scratchie/UI_ScratchieObject.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/hud/PNL_HUD.h"

namespace Larkmoor {

void ScratchiePickup::OnTriggerEnter2D(lark::Collider2D* _other) {
    if (!collected && _other && _other->gameObject()->CompareTag("Player")) Collect();
}

void ScratchiePickup::Collect() {
    // Set before anything else, so a further trigger, such as from a second player collider, is
    // ignored.
    collected = true;
    // Read before the object is switched off, for the flyout to start where the ticket was.
    const lark::Vec3 at = transform().position();
    gameObject()->SetActive(false);
    if (PNL_HUD::Inst) PNL_HUD::Inst->ScratchieFlyout(at);
    Game::ScratchieTicketCollected = true;
    AnalyticsManager::SendGameAnalyticEvent("ScratchieCollected:" +
                                            std::to_string(LevelHooks::Current().OverallLevelIndex()));
}

void RegisterScratchieComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<ScratchiePickup>();
    _registry.Register<PNL_Scratchie>();
    _registry.Register<ScratchieMask>();
    _registry.Register<ScratchieDefinition>();
    _registry.Register<ScratchieObjectSpawner>();
    _registry.Register<UI_ScratchieObject>();
    _registry.Register<UI_ScratchieReward>();
}

}  // namespace Larkmoor
