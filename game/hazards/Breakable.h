#pragma once
// Something that shatters when a falling hazard hits it hard enough: its object goes, an
// effect of pieces takes its place. The level puts it back when it is set up again.

#include <string>
#include <vector>

#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

class Breakable : public ResettableObject, public IReportedLevelObject {
    LARK_COMPONENT(Breakable)
public:
    std::vector<std::string> effectedTags{"Kill", "FallingKill"};
    float impactToBreak = 0.1f;  // contact impulse it takes; exactly this much does not break it
    std::string destructionPfx;  // a TimedDestroy template, shown where it broke

    void Init(LevelSegment& _segment) override;
    void Fields(lark::FieldVisitor& _v) override;
    void OnCollisionEnter2D(const lark::Collision2D& _collision) override;
    const char* ReportKind() const override { return "breakable"; }
    void Describe(LevelObjectReportWriter& _out) const override;
};

}  // namespace Larkmoor
