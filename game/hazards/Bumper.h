#pragma once
// A spring pad: what it bounces leaves mirrored about the pad's face at 1.5 times the speed it
// came in, and the character turns to walk the way it was sent.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

class Bumper : public lark::Component, public IReportedLevelObject {
    LARK_COMPONENT(Bumper)
public:
    std::vector<std::string> effectedTags{"Player"};
    float multiplier = 1.5f;
    bool bounce = true;      // the other body takes the bounced velocity
    bool turnPlayer = true;  // the character faces the way it is sent

    // The velocity a body arriving with _relative (its velocity relative to the pad) leaves
    // with, for a pad turned _rotationDegrees (its face looks along its up axis).
    static lark::Vec2 Bounced(lark::Vec2 _relative, float _rotationDegrees, float _multiplier);

    void Fields(lark::FieldVisitor& _v) override;
    void OnCollisionEnter2D(const lark::Collision2D& _collision) override;
    const char* ReportKind() const override { return "bumper"; }
    void Describe(LevelObjectReportWriter& _out) const override;
};

}  // namespace Larkmoor
