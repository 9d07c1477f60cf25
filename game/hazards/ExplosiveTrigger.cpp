/*
 * Counts the triggerings since the last Init and runs the wired actions; the report derives its
 * state and its flag from that one count.
 */
#include "game/hazards/ExplosiveTrigger.h"

namespace Larkmoor {

void ExplosiveTrigger::Fields(lark::FieldVisitor& _v) {
    _v.Event("onTrigger", onTrigger);
    _v.Event("onReset", onReset);
}

void ExplosiveTrigger::Init(LevelSegment&) {
    timesTriggered = 0;
    if (!onReset.empty()) onReset.Invoke();
}

void ExplosiveTrigger::Trigger() {
    // Counted first, so the report already says "exploded" while the actions run.
    ++timesTriggered;
    if (!onTrigger.empty()) onTrigger.Invoke();
}

void ExplosiveTrigger::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", timesTriggered > 0 ? "exploded" : "ready");
    _out.Number("triggered", timesTriggered);
    _out.Flag("exploded", timesTriggered > 0);
}

}  // namespace Larkmoor
