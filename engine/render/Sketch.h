#pragma once
// The hand-drawn look: outlines with a slight, seeded wobble, and hatch fills. Geometry is
// built once (Build) and drawn many times, so per-frame cost is just the triangles.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace lark {

class Renderer;

namespace Sketch {
// Resamples the outline about every `step` units and pushes each point along its normal by a
// smooth noise of at most `amplitude`, the same for the same seed. Closed outlines stay seamless.
void Wobble(std::span<const Vec2> points, bool closed, uint64_t seed, float amplitude, float step,
            std::vector<Vec2>& out);
// Parallel strokes `spacing` apart at `angle` (radians), clipped to the polygon (even-odd).
// Appends segment end points in pairs.
void Hatch(std::span<const Vec2> polygon, float spacing, float angle, std::vector<Vec2>& segments);
void CrossHatch(std::span<const Vec2> polygon, float spacing, float angle, std::vector<Vec2>& segments);
}  // namespace Sketch

enum class HatchKind { None, Diagonal, Cross };

// A flat-filled polygon with a darker wobbly outline and an optional hatch, built once.
class SketchShape {
public:
    struct Style {
        Color fill{0.8f, 0.8f, 0.8f, 1};
        Color outline{0.3f, 0.3f, 0.3f, 1};
        float outlineWidth = 0.06f;
        float wobbleAmplitude = 0.02f;
        float wobbleStep = 0.15f;
        HatchKind hatch = HatchKind::None;
        Color hatchColor{0.3f, 0.3f, 0.3f, 0.6f};
        float hatchSpacing = 0.15f;
        float hatchWidth = 0.025f;
        float hatchAngle = kPi / 4;
    };

    void Build(std::span<const Vec2> polygon, const Style& style, uint64_t seed);
    // Draws with the renderer's current space and transform; alpha fades the whole shape.
    void Draw(Renderer& renderer, float alpha = 1.0f) const;

    const std::vector<Vec2>& Points() const { return points_; }
    const std::vector<Vec2>& Outline() const { return outline_; }
    const std::vector<Vec2>& HatchSegments() const { return hatch_; }
    const std::vector<int>& FillTriangles() const { return fill_; }
    const Style& GetStyle() const { return style_; }

private:
    Style style_;
    std::vector<Vec2> points_;
    std::vector<int> fill_;
    std::vector<Vec2> outline_;
    std::vector<Vec2> hatch_;
};

// Darker outline colour of the same hue.
Color OutlineFor(Color fill, float darken = 0.45f);

}  // namespace lark
