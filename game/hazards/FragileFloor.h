#pragma once
// A floor that cracks when the character steps on it and gives way at its next touch after a
// moment (TriggerCooldown), so walking on over it drops the character through. Its picture
// is an object that shows it whole (with hairline cracks) and one that shows it cracked open.

#include <string>
#include <vector>

#include "engine/scene/RunState.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace Larkmoor {

struct FragileFloorRun {
    bool triggered = false;  // cracked
    float triggerTime = 0;
};

class FragileFloor : public ResettableObject,
                     public IReportedLevelObject,
                     public lark::RunState<FragileFloorRun> {
    LARK_COMPONENT(FragileFloor)
public:
    static constexpr float TriggerCooldown = 0.1f;

    std::vector<std::string> effectedTags{"Player"};
    lark::GameObject* spriteRenderer = nullptr;  // the picture of the whole floor
    lark::GameObject* triggerSprite = nullptr;   // the cracked picture, shown from the crack on
    std::string triggerPfx, destructionPfx;      // TimedDestroy templates

    void Init(LevelSegment& _segment) override;
    void Fields(lark::FieldVisitor& _v) override;
    void OnCollisionEnter2D(const lark::Collision2D& _collision) override;
    void OnCollisionStay2D(const lark::Collision2D& _collision) override;
    const char* ReportKind() const override { return "fragileFloor"; }
    void Describe(LevelObjectReportWriter& _out) const override;

private:
    void Touched(const lark::GameObject* _other);
    void ShowCracked(bool _cracked);
};

}  // namespace Larkmoor
