#pragma once
// The cap of a pressure button: it sinks into its base while the button below it is pressed
// and rises again when it is released.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace Larkmoor {

class PhysicsButton;

class ButtonCap : public lark::Component {
    LARK_COMPONENT(ButtonCap)
public:
    float depth = 0.08f;  // how far it sinks, in its parent's space
    float time = 0.08f;   // seconds to sink or rise

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void Update() override;

private:
    struct State {
        PhysicsButton* button = nullptr;
        lark::Vec3 rest{};
        float sunk = 0;  // 0 up, 1 down
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
