#pragma once
// How wind looks: light streaks drifting along the object's x axis through a box, each in its
// own lane at its own pace, fading in and out at the box's ends. Driven by game time, so the
// same frame always looks the same.

#include <array>

#include "engine/render/SceneRenderers.h"

namespace Larkmoor {

class WindStreaks : public lark::RendererComponent {
    LARK_COMPONENT(WindStreaks)
public:
    lark::Vec2 size{4, 2};  // the box, centred on the object
    int count = 9;
    float speed = 2.5f;   // world units per second
    float length = 0.6f;  // of one streak
    float width = 0.03f;
    lark::Color color{1, 1, 1, 0.7f};

    void Fields(lark::FieldVisitor& _v) override;
    void Draw(lark::Renderer& _renderer) override;

private:
    std::array<lark::Vec2, 4> scratch_{};
};

}  // namespace Larkmoor
