/*
 * Draws a polyline as evenly spaced dots, with optional rings at its two ends. Draw works straight
 * from the fields and keeps nothing between calls, while ArtStamp reports the same fields so that
 * a change of look can be noticed.
 */
#include "game/levelart/DottedTrack.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace Larkmoor {

void DottedTrack::Fields(lark::FieldVisitor& _v) {
    RendererComponent::Fields(_v);
    _v.Field("points", points);
    _v.Field("spacing", spacing);
    _v.Field("dotRadius", dotRadius);
    _v.Field("color", color);
    _v.Field("endMarks", endMarks);
}

void DottedTrack::Draw(lark::Renderer& _renderer) {
    if (points.size() < 2) return;
    // Centres stay at least 2.5 radii apart, which leaves a gap of half a radius between dots.
    const float step = std::max(spacing, dotRadius * 2.5f);
    // Carry the distance over the corners so the dots keep their rhythm round a bend.
    float carry = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const lark::Vec2 a = points[i - 1], b = points[i];
        const float length = (b - a).Length();
        if (length <= 0) continue;
        const lark::Vec2 dir = (b - a) / length;
        float at = carry;
        for (; at <= length; at += step) _renderer.FillCircle(a + dir * at, dotRadius, color);
        // With length 1 and step 0.4 the dots sit at 0, 0.4 and 0.8; the next would be at 1.2, so
        // the following segment starts at 0.2.
        carry = at - length;
    }
    if (!endMarks) return;
    for (const lark::Vec2 end : {points.front(), points.back()})
        _renderer.DrawCircle(end, dotRadius * 2.2f, dotRadius * 0.8f, color);
}

bool DottedTrack::ArtStamp(lark::Stamp& _stamp) const {
    // A new field that changes the drawing must be added here too.
    _stamp.AddSpan(std::span<const lark::Vec2>(points)).Add(spacing).Add(dotRadius).Add(color).Add(endMarks);
    return true;
}

}  // namespace Larkmoor
