/*
 * Finds the two keys around a time and blends between their values; without keys the time itself
 * comes back.
 */
#include "game/foundation/TimingCurve.h"

namespace Larkmoor {

float TimingCurve::Evaluate(float _t) const {
    if (keys.empty()) return _t;
    if (_t <= keys.front().x) return keys.front().y;
    if (_t >= keys.back().x) return keys.back().y;
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].x < _t) ++i;
    const lark::Vec2 a = keys[i - 1], b = keys[i];
    const float span = b.x - a.x;
    float u = span > 0 ? (_t - a.x) / span : 1.0f;
    // Halfway stays 0.5, while u = 0.25 eases to 0.0625 * 2.5 = 0.15625.
    if (smooth) u = u * u * (3.0f - 2.0f * u);
    return lark::Lerp(a.y, b.y, u);
}

void TimingCurve::Fields(lark::FieldVisitor& _v) {
    _v.Field("keys", keys);
    _v.Field("smooth", smooth);
}

}  // namespace Larkmoor
