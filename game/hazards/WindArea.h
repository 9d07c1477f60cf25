#pragma once
// Wind blowing along its box's x axis. While anything is inside the box, ten parallel rays
// cross it every physics step, from the left edge to the right; each ray pushes the first body
// it meets, so a line drawn in the wind shields what is behind it.

#include <array>
#include <string>
#include <vector>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/RunState.h"
#include "game/level/LevelObjectReport.h"

namespace lark {
class BoxCollider2D;
}

namespace Larkmoor {

struct WindRun {
    // World corners: [0 = left, 1 = right][0 = bottom, 1 = top].
    std::array<std::array<lark::Vec2, 2>, 2> bounds{};
    std::array<lark::Vec2, 10> rcOrigins{};
    lark::Vec2 rcDir{};
    float rcLen = 0;
    std::array<lark::RaycastHit2D, 10> rcHits{};
    int numAffectedRigidbodies = 0;
    int bodiesPushed = 0;  // distinct bodies the last step pushed
};

class WindArea : public lark::Component, public IReportedLevelObject, public lark::RunState<WindRun> {
    LARK_COMPONENT(WindArea)
public:
    static constexpr int NumRaycasts = 10;

    std::vector<std::string> affectedLayers;  // layer names the rays hit; empty: all
    float windForce = 0;
    lark::BoxCollider2D* boxCollider = nullptr;  // its own box when unset

    // Recomputes the corners and ray origins from the box as it stands now.
    void ComputeBounds();

    const char* ReportKind() const override { return "wind"; }
    void Describe(LevelObjectReportWriter& _out) const override;
    void Fields(lark::FieldVisitor& _v) override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
    void OnTriggerExit2D(lark::Collider2D* _other) override;
};

}  // namespace Larkmoor
