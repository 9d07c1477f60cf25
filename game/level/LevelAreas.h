#pragma once
// The goal and the player-triggered event areas of a level.

#include "engine/scene/Fields.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

// A trigger marking the goal: the character entering it while the level runs completes it.
class GoalArea : public lark::Component {
    LARK_COMPONENT(GoalArea)
public:
    void LevelComplete();
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
};

// Runs onTrigger when the character enters; onReset whenever the level is set up.
class TriggerArea : public ResettableObject {
    LARK_COMPONENT(TriggerArea)
public:
    lark::AuthoredEvent onTrigger;
    lark::AuthoredEvent onReset;

    void Init(LevelSegment& _segment) override;
    void Fields(lark::FieldVisitor& _v) override;
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
};

}  // namespace Larkmoor
