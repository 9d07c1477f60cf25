#pragma once
// A claw that watches the space below it. When the character (or another listed object) is
// below, it drops onto it, killing on touch while it descends; whatever is in its grip when it
// arrives is lifted away for good. With nothing in the grip it goes back up and is ready again.
//
// It waits while the level's physics is off (before the first line), so nothing is taken
// before the player has had a chance to draw.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Components2D.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"
#include "game/foundation/TimingCurve.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

struct GrabberRun {
    lark::Vec2 targetPoint{};
    bool triggered = false;  // a drop is under way, or it has grabbed
    bool grabbed = false;
    std::vector<lark::GameObject*> transformsInGrabber;
};

class Grabber : public ResettableObject, public IReportedLevelObject, public lark::RunState<GrabberRun> {
    LARK_COMPONENT(Grabber)
public:
    static constexpr float RaycastDist = 15;

    // --- authored -------------------------------------------------------------------------------
    std::vector<std::string> effectedTags{"Player", "OnDraw"};
    std::vector<std::string> raycastLayers;  // layer names its look down can hit; empty: all
    float downMovementTime = 0.6f;
    TimingCurve downMovementCurve;
    float upMovementTime = 1.2f;
    TimingCurve upMovementCurve;

    void Init(LevelSegment& _segment) override;
    lark::Vec2 InitPos() const { return state_.initPos; }

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
    void OnTriggerExit2D(lark::Collider2D* _other) override;
    const char* ReportKind() const override { return "grabber"; }
    void Describe(LevelObjectReportWriter& _out) const override;

private:
    // What it holds, to be given back when the level is set up again.
    struct Held {
        lark::GameObject* object = nullptr;
        lark::Transform* parent = nullptr;
        lark::Rigidbody2D* body = nullptr;
        lark::RigidbodyType2D bodyType = lark::RigidbodyType2D::Dynamic;
    };
    struct State {
        lark::Vec2 initPos{};
        lark::Collider2D* collider = nullptr;
        lark::Rigidbody2D* body = nullptr;
        LevelSegment* segment = nullptr;
        std::vector<Held> held;
        bool lifting = false;
    };

    friend lark::Routine GrabRoutine(Grabber* _self);
    void SetPosition(lark::Vec2 _p);
    void Grab();
    void ReleaseHeld();

    lark::RunState<State> state_;
};

}  // namespace Larkmoor
