#pragma once
// The scratch-card ticket placed in a level. The round flow shows it every few levels; the
// character touching it collects it: it disappears, the HUD flies a ticket to its ticket
// display, and the end-of-round screen's next button then opens the scratch-card round.

#include "engine/scene/Component.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

class ScratchiePickup : public lark::Component, public ILevelScratchiePickup {
    LARK_COMPONENT(ScratchiePickup)
public:
    bool collected = false;

    void OnEnable() override { collected = false; }
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
    void Collect();
};

}  // namespace Larkmoor
