#pragma once
// A platform, door or crusher that travels between its start pose and a target offset and
// rotation along a timing curve, once or in a loop. In Push mode it shoves drawn lines aside;
// in DontCross mode it stops in front of a line and waits until the way is clear, the pass
// taking that much longer. Pressure buttons drive it forwards and back.
//
// With a kinematic Rigidbody2D on its object it moves through the physics (so it carries and
// pushes what it meets); without one it moves its transform.

#include <array>
#include <string>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"
#include "game/foundation/TimingCurve.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

enum class InteractionWithLine { Push = 0, DontCross = 1 };

struct MovingObjectRun {
    float currentPos = 0;  // curve value of the latest step; a new pass starts its timer here
    bool IsMoving = false;
    float LastMovedTime = 0;  // game time the last non-looping pass ended
    bool blocked = false;
    bool audioPlaying = false;
};

class MovingObject : public ResettableObject,
                     public IReportedLevelObject,
                     public lark::RunState<MovingObjectRun> {
    LARK_COMPONENT(MovingObject)
public:
    static constexpr int MaxHits = 10;

    // --- authored -------------------------------------------------------------------------------
    InteractionWithLine interactionWithLine = InteractionWithLine::Push;
    lark::Vec3 target{};          // end position minus start position, local
    lark::Vec3 targetRotation{};  // end rotation, local Euler degrees (z turns in the plane)
    float travelTime = 1;
    TimingCurve travelCurve;
    float initCurvePos = 0;  // time fraction it rests at when the level is set up
    bool loop = true;
    bool startOnAwake = true;
    std::string sfxLoop;
    std::string sfxBump;
    lark::AuthoredEvent onCompleteMove, onCompleteMoveBack;

    // --- operations -----------------------------------------------------------------------------
    void Init(LevelSegment& _segment) override;
    void Move() { Move(false); }
    void Move(bool _backwards);
    void MoveBack() { Move(true); }
    // Where the pose stands now on its way, 0 (start) to 1 (end), by the curve.
    float CurrentPos() const { return currentPos; }

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnDisable() override;
    const char* ReportKind() const override { return "movingObject"; }
    void Describe(LevelObjectReportWriter& _out) const override;

private:
    struct State {
        lark::Vec3 initPos{};
        float initRot = 0;
        LevelSegment* segment = nullptr;
        lark::Collider2D* collider = nullptr;
        lark::Rigidbody2D* body = nullptr;
        std::array<lark::RaycastHit2D, MaxHits> hits{};
        lark::Component* host = nullptr;  // where the running pass lives
        lark::RoutineHandle movementIe;
        bool backwards = false;
        bool everMoved = false;
    };

    friend lark::Routine MovementPass(MovingObject* _self, bool _backwards, float _startElapsed);
    // Offers the pose at time fraction _t; false when a drawn line refuses it.
    bool Step(float _t, bool _teleport);
    void PlaceAt(float _curveValue, bool _teleport);
    void EndPass(bool _backwards);
    bool LineInTheWay(lark::Vec2 _from, lark::Vec2 _to);
    void StopLoopSound();

    lark::RunState<State> state_;
};

}  // namespace Larkmoor
