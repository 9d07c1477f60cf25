/*
 * Slides the cap between its rest position and a sunk one, following the pushed flag of the
 * PhysicsButton on its parent.
 */
#include "game/hazards/ButtonCap.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "game/hazards/HazardSupport.h"
#include "game/hazards/PhysicsButton.h"

namespace Larkmoor {

void ButtonCap::Fields(lark::FieldVisitor& _v) {
    _v.Field("depth", depth);
    _v.Field("time", time);
}

void ButtonCap::Awake() {
    state_.rest = transform().localPosition();
    if (lark::Transform* parent = transform().parent())
        state_.button = parent->gameObject()->GetComponent<PhysicsButton>();
}

void ButtonCap::Update() {
    if (!state_.button) return;
    const float goal = state_.button->pushed ? 1.0f : 0.0f;
    const float step = time > 0 ? FrameDelta(*this) / time : 1.0f;
    // With time 0.08 and a frame of 0.02 the step is 0.25, so sinking takes four frames; min and
    // max prevent overshoot.
    state_.sunk =
        goal > state_.sunk ? std::min(goal, state_.sunk + step) : std::max(goal, state_.sunk - step);
    transform().SetLocalPosition(state_.rest - lark::Vec3{0, depth * state_.sunk, 0});
}

}  // namespace Larkmoor
