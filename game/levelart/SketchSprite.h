#pragma once
// How level objects look: a flat shape with a darker, slightly wobbly outline, as if inked by
// hand, with an optional hatch (fine cross-hatch where lines stick, red diagonals where drawing
// is not allowed) and an optional small drop shadow for loose objects. The wobble is seeded
// per object, so the same level always looks the same.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/SceneRenderers.h"
#include "engine/render/Sketch.h"

namespace Larkmoor {

class SketchSprite : public lark::RendererComponent {
    LARK_COMPONENT(SketchSprite)
public:
    enum class Shape { Box = 0, Circle = 1, Polygon = 2 };

    Shape shape = Shape::Box;
    lark::Vec2 size{1, 1};           // box extent, or the circle's (ellipse's) diameters
    std::vector<lark::Vec2> points;  // polygon outline, local space
    lark::Color color{0.8f, 0.8f, 0.8f, 1};
    // Fully transparent (the default) means "a darker shade of the fill".
    lark::Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.05f;
    float wobble = 0.02f;  // largest sideways push of the outline, world units
    lark::HatchKind hatch = lark::HatchKind::None;
    lark::Color hatchColor{0, 0, 0, 0};  // transparent: the outline colour, a little see-through
    float hatchSpacing = 0.14f;
    float hatchWidth = 0.022f;
    float hatchAngle = 45;  // degrees
    bool dropShadow = false;
    lark::Vec2 shadowOffset{0.05f, -0.06f};  // world units, whatever the object's rotation
    lark::Color shadowColor{0.15f, 0.12f, 0.1f, 0.22f};
    int seed = 0;  // 0: taken from the object's name

    void Fields(lark::FieldVisitor& _v) override;
    void Draw(lark::Renderer& _renderer) override;
    bool ArtStamp(lark::Stamp& _stamp) const override;

    // Call after changing the shape or style fields in code.
    void MarkDirty() { built_ = false; }
    // The outline polygon in local space before the wobble.
    void LocalOutline(std::vector<lark::Vec2>& _out) const;
    // The built shape (built on first use).
    const lark::SketchShape& Built();
    uint64_t EffectiveSeed() const;

    // Same text, same seed: a stable hash for names.
    static uint64_t SeedFromName(const std::string& _name);

private:
    void Build();

    lark::SketchShape shape_;
    bool built_ = false;
    // Unique to each build in the process, so the static layer never mistakes a new shape
    // (even one at a freed shape's address) for the one it holds.
    uint64_t buildSerial_ = 0;
    std::vector<lark::Vec2> scratch_;
};

}  // namespace Larkmoor
