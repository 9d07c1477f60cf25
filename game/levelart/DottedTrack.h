#pragma once
// The faint dotted path a moving part follows, drawn on the paper behind it: round dots at an
// even spacing along a polyline in the object's own space.

#include <vector>

#include "engine/render/SceneRenderers.h"

namespace Larkmoor {

class DottedTrack : public lark::RendererComponent {
    LARK_COMPONENT(DottedTrack)
public:
    std::vector<lark::Vec2> points{{0, 0}, {1, 0}};
    float spacing = 0.18f;
    float dotRadius = 0.03f;
    lark::Color color{0.25f, 0.22f, 0.2f, 0.35f};
    bool endMarks = true;  // a small ring at each end of the path

    void Fields(lark::FieldVisitor& _v) override;
    void Draw(lark::Renderer& _renderer) override;
    bool ArtStamp(lark::Stamp& _stamp) const override;
};

}  // namespace Larkmoor
