#pragma once
// A hatch held shut until something calls Open (a button, a timed event, a trigger area): its
// body then becomes dynamic and it falls or swings on its joints. Its object sits on the
// "TrapDoor" physics layer, so switching the level's physics leaves its body type alone; the
// level shuts it again whenever it is set up.

#include "engine/physics/Components2D.h"
#include "engine/scene/RunState.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

class TrapDoor : public ResettableObject, public IReportedLevelObject {
    LARK_COMPONENT(TrapDoor)
public:
    void Open();
    bool IsOpen() const { return state_.open; }

    void Init(LevelSegment& _segment) override;
    void Awake() override;
    const char* ReportKind() const override { return "trapDoor"; }
    void Describe(LevelObjectReportWriter& _out) const override;

private:
    struct State {
        lark::Rigidbody2D* body = nullptr;
        lark::RigidbodyType2D shutType = lark::RigidbodyType2D::Kinematic;
        bool open = false;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
