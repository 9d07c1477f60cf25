#pragma once
// The rope a swinging body hangs from. The physics is a distance joint on the body; the rope
// only draws that joint, from the body's anchor to the fixed point, as a catenary whose sag
// follows the joint's slack (smoothed from frame to frame), so a taut rope is nearly straight
// and a slack one droops.

#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/RunState.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace lark {
class DistanceJoint2D;
class LineRenderer;
}  // namespace lark

namespace Larkmoor {

struct RopeRun {
    bool Simulate = false;  // follows the level's physics; nothing here depends on it
    float prevStartSlack = 0;
    bool ready = false;
};

class Rope : public lark::Component,
             public ILevelRope,
             public IReportedLevelObject,
             public lark::RunState<RopeRun> {
    LARK_COMPONENT(Rope)
public:
    static constexpr int NumRopeSectionsPerDistanceX = 10;  // points drawn
    static constexpr const char* ExtraTransformName = "Extra Rope Transform";
    using Points = std::array<lark::Vec3, NumRopeSectionsPerDistanceX>;

    // --- authored -------------------------------------------------------------------------------
    std::string ropeMaterial;  // the rope's colour ("#rrggbb"); the game manager's default when empty
    lark::DistanceJoint2D* startJoint = nullptr;  // required
    float ropeWidth = 0.1f;
    float slackSmoothing = 0.3f;
    lark::LineRenderer* lineRenderer = nullptr;  // one is added when unset

    // --- operations -----------------------------------------------------------------------------
    void SetSimulated(bool _simulate) override { Simulate = _simulate; }
    // Ten points from p1 to p2 hanging as a rope of length |p1 - p2| + slack (slack below zero
    // counts as none), lowered along the world's down axis, z = -1.
    static Points GetCatenaryPoints(lark::Vec3 _p1, lark::Vec3 _p2, float _slack);
    // The length of a catenary of parameter a spanning dist.
    static float GetCatenaryLength(float _dist, float _a);
    // Its height at t (0 to 1) along the span.
    static float GetCatenaryPoint(float _t, float _dist, float _a);
    // The joint's two ends in the world: on the hanging body and at the fixed point.
    lark::Vec2 BodyEnd() const;
    lark::Vec2 FixedEnd() const;
    float SmoothedSlack() const { return prevStartSlack; }

    const char* ReportKind() const override { return "rope"; }
    void Describe(LevelObjectReportWriter& _out) const override;
    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void LateUpdate() override;

private:
    float Slack() const;
};

}  // namespace Larkmoor
