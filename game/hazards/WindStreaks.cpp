/*
 * Works out each streak afresh at every draw from the scene's time and a fixed scatter of its lane
 * number, so no motion state is kept between frames. A streak's head runs on past the box by one
 * streak length, and both ends are clamped to the box. Streaks therefore slide in and out at the
 * edges.
 */
#include "game/hazards/WindStreaks.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Larkmoor {

namespace {
// A fixed scatter per lane: where it starts and how fast it goes relative to the others.
float Scatter(int _lane, int _salt) {
    const float s = std::sin(static_cast<float>(_lane * 12.9898 + _salt * 78.233)) * 43758.5453f;
    // Taking off the floor leaves a fraction from 0 up to 1, also for negatives: -2.3 gives 0.7.
    return s - std::floor(s);
}
}  // namespace

void WindStreaks::Fields(lark::FieldVisitor& _v) {
    RendererComponent::Fields(_v);
    _v.Field("size", size);
    _v.Field("count", count);
    _v.Field("speed", speed);
    _v.Field("length", length);
    _v.Field("width", width);
    _v.Field("color", color);
}

void WindStreaks::Draw(lark::Renderer& _renderer) {
    // The lanes divide by count and the fade divides by size.x.
    if (count <= 0 || size.x <= 0) return;
    lark::Scene* scene = gameObject()->scene();
    const float now = scene ? scene->time().time() : 0.0f;
    const float travel = size.x + length;
    lark::LineStyle style;
    style.width = width;
    for (int i = 0; i < count; ++i) {
        // Keeps streak i in the middle 0.6 of its own lane: of 9 lanes, lane 0 spans 0.2/9 to
        // 0.8/9 of the height.
        const float lane = (static_cast<float>(i) + 0.2f + 0.6f * Scatter(i, 1)) / static_cast<float>(count);
        const float y = -size.y / 2 + lane * size.y;
        const float pace = speed * (0.75f + 0.5f * Scatter(i, 2));
        // With the defaults travel is 4.6: at 4.3 the tail is 3.7 and the head is cut to 4.
        float head = std::fmod(Scatter(i, 3) * travel + now * pace, travel);
        const float tail = std::max(head - length, 0.0f);
        head = std::min(head, size.x);
        if (head - tail < 0.02f) continue;
        // Fades in at the upwind end and out downwind.
        const float middle = (head + tail) / 2 / size.x;
        lark::Color c = color;
        c.a *= std::sin(middle * 3.14159265f);
        const float x0 = -size.x / 2 + tail, x1 = -size.x / 2 + head;
        const float bend = 0.05f * std::sin(now * 3 + static_cast<float>(i));
        scratch_ = {lark::Vec2{x0, y},
                    {x0 + (x1 - x0) * 0.4f, y + bend},
                    {x0 + (x1 - x0) * 0.75f, y + bend * 0.5f},
                    {x1, y}};
        style.colors = lark::Gradient(lark::Color{c.r, c.g, c.b, 0}, c);
        _renderer.DrawPolyline(scratch_, style);
    }
}

}  // namespace Larkmoor
