/*
 * Drops a hatch by turning its body dynamic, and on level setup returns the body to the type Awake
 * read from it, at rest; with no body, Open leaves the hatch shut.
 */
#include "game/hazards/TrapDoor.h"

#include "engine/scene/GameObject.h"
#include "game/hazards/HazardSupport.h"

namespace Larkmoor {

void TrapDoor::Awake() {
    state_.body = GetComponent<lark::Rigidbody2D>();
    if (state_.body) state_.shutType = state_.body->GetBodyType();
}

void TrapDoor::Open() {
    if (!state_.body || state_.open) return;
    state_.body->SetBodyType(lark::RigidbodyType2D::Dynamic);
    state_.body->WakeUp();
    state_.open = true;
    PlaySound("SFX_TrapDoor_Open");
}

void TrapDoor::Init(LevelSegment&) {
    state_.open = false;
    if (!state_.body) return;
    state_.body->SetBodyType(state_.shutType);
    // Zeroing both velocities keeps an earlier fall from carrying on.
    state_.body->SetVelocity({0, 0});
    state_.body->SetAngularVelocity(0);
}

void TrapDoor::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", state_.open ? "open" : "shut");
}

}  // namespace Larkmoor
