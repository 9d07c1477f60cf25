#pragma once
// A pressure button: a listed body landing on it hard enough presses it, which runs onPush and
// sends its moving object forward (a door opens). When a contact ends, or a drawn line goes
// back to the pool, it checks whether anything listed still presses it; once its moving
// object has been at rest for MinTimeSinceLastMovement, a button nothing presses is released:
// onRelease runs and the moving object goes back.

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace lark {
class Collider2D;
}

namespace Larkmoor {

class MovingObject;

struct PhysicsButtonRun {
    bool pushed = false;
};

class PhysicsButton : public ResettableObject,
                      public ILevelButton,
                      public IReportedLevelObject,
                      public lark::RunState<PhysicsButtonRun> {
    LARK_COMPONENT(PhysicsButton)
public:
    static constexpr float MinTimeSinceLastMovement = 0.5f;
    static constexpr int MaxContacts = 100;

    std::vector<std::string> effectedTags{"Player", "Drawn"};
    MovingObject* buttonMovement = nullptr;
    float minImpactForce = 0;
    lark::AuthoredEvent onPush, onRelease;

    // Its moving object is at rest and has been for MinTimeSinceLastMovement.
    bool ReadyToMove() const;
    void CheckForRelease() override;

    void Init(LevelSegment& _segment) override;
    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnCollisionEnter2D(const lark::Collision2D& _collision) override;
    void OnCollisionStay2D(const lark::Collision2D& _collision) override;
    void OnCollisionExit2D(const lark::Collision2D& _collision) override;
    const char* ReportKind() const override { return "physicsButton"; }
    void Describe(LevelObjectReportWriter& _out) const override;

private:
    struct State {
        lark::Collider2D* collider = nullptr;
        std::array<lark::Collider2D*, MaxContacts> contacts{};
        lark::RoutineHandle releaseCheckIe;
    };
    friend lark::Routine ReleaseCheck(PhysicsButton* _self);
    void TryPress(const lark::Collision2D& _collision);
    bool StillPressed();

    lark::RunState<State> state_;
};

}  // namespace Larkmoor
