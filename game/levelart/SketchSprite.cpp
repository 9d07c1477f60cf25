/*
 * Turns a box, ellipse or polygon into a hand-inked shape and draws it with an optional shadow.
 * Building is lazy: Fields and MarkDirty clear built_, and the next Draw or Built call takes the
 * local outline, fills in the style and builds the shape with the effective seed. Each build gets
 * a new serial, which ArtStamp reports in place of the single shape and style fields.
 */
#include "game/levelart/SketchSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace Larkmoor {

using lark::Color;
using lark::Vec2;

void SketchSprite::Fields(lark::FieldVisitor& _v) {
    RendererComponent::Fields(_v);
    _v.Field("shape", shape);
    _v.Field("size", size);
    _v.Field("points", points);
    _v.Field("color", color);
    _v.Field("outlineColor", outlineColor);
    _v.Field("outlineWidth", outlineWidth);
    _v.Field("wobble", wobble);
    _v.Field("hatch", hatch);
    _v.Field("hatchColor", hatchColor);
    _v.Field("hatchSpacing", hatchSpacing);
    _v.Field("hatchWidth", hatchWidth);
    _v.Field("hatchAngle", hatchAngle);
    _v.Field("dropShadow", dropShadow);
    _v.Field("shadowOffset", shadowOffset);
    _v.Field("shadowColor", shadowColor);
    _v.Field("seed", seed);
    built_ = false;
}

uint64_t SketchSprite::SeedFromName(const std::string& _name) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    uint64_t h = 1469598103934665603ull;
    // Reading bytes as unsigned gives names with non-ASCII characters the same seed whether or not
    // the platform's char is signed.
    for (unsigned char c : _name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t SketchSprite::EffectiveSeed() const {
    // An authored seed wins over the name, so renaming an object changes its wobble only while the
    // seed is 0.
    if (seed != 0) return static_cast<uint64_t>(seed);
    return gameObject() ? SeedFromName(gameObject()->name) : 1;
}

void SketchSprite::LocalOutline(std::vector<Vec2>& _out) const {
    _out.clear();
    // Negative sizes count as their absolute value, which keeps the corner order the same.
    const Vec2 h{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    switch (shape) {
        case Shape::Box:
            _out = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            break;
        case Shape::Circle: {
            // Enough corners that the wobble, not the polygon, gives the edge its character.
            const int n = std::clamp(static_cast<int>(std::max(h.x, h.y) * 40.0f), 16, 64);
            for (int i = 0; i < n; ++i) {
                const float a = lark::kPi * 2.0f * static_cast<float>(i) / static_cast<float>(n);
                _out.push_back({std::cos(a) * h.x, std::sin(a) * h.y});
            }
            break;
        }
        case Shape::Polygon:
            _out = points;
            break;
    }
}

void SketchSprite::Build() {
    static uint64_t serials = 0;
    buildSerial_ = ++serials;
    LocalOutline(scratch_);
    lark::SketchShape::Style style;
    style.fill = color;
    style.outline = outlineColor.a > 0 ? outlineColor : lark::OutlineFor(color, 0.45f);
    // A derived outline is made fully opaque, even when the fill it comes from is see-through.
    style.outline.a = outlineColor.a > 0 ? outlineColor.a : 1.0f;
    style.outlineWidth = outlineWidth;
    style.wobbleAmplitude = wobble;
    style.wobbleStep = 0.15f;
    style.hatch = hatch;
    if (hatchColor.a > 0) {
        style.hatchColor = hatchColor;
    } else {
        // This copies the finished outline colour, so it has to come after the outline is settled.
        style.hatchColor = style.outline;
        style.hatchColor.a = 0.7f;
    }
    // The floor keeps a zero or negative authored spacing from reaching the hatch.
    style.hatchSpacing = std::max(hatchSpacing, 0.02f);
    style.hatchWidth = hatchWidth;
    style.hatchAngle = hatchAngle * lark::kPi / 180.0f;
    shape_.Build(scratch_, style, EffectiveSeed());
    built_ = true;
}

const lark::SketchShape& SketchSprite::Built() {
    if (!built_) Build();
    return shape_;
}

bool SketchSprite::ArtStamp(lark::Stamp& _stamp) const {
    if (!built_) return false;  // the first draw builds it
    // The shadow fields are read at draw time and are not part of the build, so they are stamped
    // one by one and can change without MarkDirty.
    _stamp.Add(buildSerial_).Add(dropShadow).Add(shadowOffset).Add(shadowColor);
    return true;
}

void SketchSprite::Draw(lark::Renderer& _renderer) {
    if (!built_) Build();
    // Fewer than three points enclose no area, so neither shadow nor shape is drawn.
    if (shape_.Points().size() < 3) return;
    if (dropShadow && shadowColor.a > 0) {
        // The shadow falls the same way however the object turns: offset in world space.
        const lark::Affine2 model = _renderer.Transform();
        const lark::Affine2 shift{1, 0, 0, 1, shadowOffset.x, shadowOffset.y};
        // The shift is multiplied on the left, so it applies after the object's own rotation and
        // scale. The model transform is put back before the shape itself is drawn.
        _renderer.SetTransform(shift * model);
        _renderer.FillTriangles(shape_.Points(), shape_.FillTriangles(), shadowColor);
        _renderer.SetTransform(model);
    }
    shape_.Draw(_renderer);
}

}  // namespace Larkmoor
