#pragma once
// Something a blast sets off: its designer-wired actions run when an explosion comes near
// (a latch gives way and a wall falls, a chain is let go), and its reset actions run whenever
// the level is set up. A trigger reached by several explosions runs its actions each time.

#include "engine/scene/Fields.h"
#include "engine/scene/RunState.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

struct ExplosiveTriggerRun {
    int timesTriggered = 0;
};

class ExplosiveTrigger : public ResettableObject,
                         public ILevelExplosiveTrigger,
                         public IReportedLevelObject,
                         public lark::RunState<ExplosiveTriggerRun> {
    LARK_COMPONENT(ExplosiveTrigger)
public:
    lark::AuthoredEvent onTrigger;
    lark::AuthoredEvent onReset;

    // Runs onReset.
    void Init(LevelSegment& _segment) override;
    // Runs onTrigger.
    void Trigger();

    const char* ReportKind() const override { return "explosiveTrigger"; }
    void Describe(LevelObjectReportWriter& _out) const override;
    void Fields(lark::FieldVisitor& _v) override;
};

}  // namespace Larkmoor
