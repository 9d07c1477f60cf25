#pragma once
// The faint grain of the sketchbook's paper: a few hundred soft specks and short fibres,
// scattered once from a seed over an area and drawn behind everything.

#include <vector>

#include "engine/render/SceneRenderers.h"

namespace Larkmoor {

class PaperGrain : public lark::RendererComponent {
    LARK_COMPONENT(PaperGrain)
public:
    lark::Vec2 size{8, 13};  // area covered, centred on the object
    int count = 260;
    lark::Color color{0.35f, 0.3f, 0.22f, 0.07f};
    int seed = 7;

    void Fields(lark::FieldVisitor& _v) override;
    void Draw(lark::Renderer& _renderer) override;
    bool ArtStamp(lark::Stamp& _stamp) const override;

    struct Fleck {
        lark::Vec2 a, b;
        float width;
    };
    const std::vector<Fleck>& Flecks();

private:
    void Scatter();
    std::vector<Fleck> flecks_;
    bool scattered_ = false;
    uint64_t scatterSerial_ = 0;  // unique to each scattering, for the static layer
};

}  // namespace Larkmoor
