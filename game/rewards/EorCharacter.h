#pragma once
// The level's own character on the end-of-round screen, drawn from its rig in its win pose:
// it jumps with both arms up while the win animation plays, then keeps cheering, and its face
// follows the stars earned (one: relieved, two: happy, three: delighted).

#include "engine/anim/Skeleton.h"
#include "engine/scene/RunState.h"
#include "engine/ui/Graphic.h"
#include "game/core/ContentModel.h"

namespace Larkmoor {

class EorCharacter : public lark::Graphic {
    LARK_COMPONENT(EorCharacter)
public:
    Environment look = Environment::Metro;
    int stars = 3;

    // The round's character and stars; the pose starts over.
    void Show(Environment _look, int _stars);
    void SetStars(int _stars) { stars = _stars; }
    // The win animation: the jump starts now.
    void PlayWin();
    // The rig's clip playing and how far it is (seconds).
    const char* ClipName() const;
    float ClipTime() const { return state_.time; }

    void Update() override;
    void Draw(const lark::UIDrawContext& _context) override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    void DrawFace(lark::Renderer& _g, lark::Color _tint, const lark::SkeletonData& _rig, int _head) const;
    struct State {
        float time = 0;
        lark::SkeletonPose pose;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
