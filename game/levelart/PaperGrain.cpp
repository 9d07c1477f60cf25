/*
 * Scatters short strokes over an area from a seed and draws them as lines. Reading the fields
 * marks the scatter as stale, and the next Draw or Flecks call rebuilds it under a new serial,
 * which ArtStamp passes on.
 */
#include "game/levelart/PaperGrain.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

namespace Larkmoor {

void PaperGrain::Fields(lark::FieldVisitor& _v) {
    RendererComponent::Fields(_v);
    _v.Field("size", size);
    _v.Field("count", count);
    _v.Field("color", color);
    _v.Field("seed", seed);
    scattered_ = false;
}

void PaperGrain::Scatter() {
    static uint64_t serials = 0;
    scatterSerial_ = ++serials;
    flecks_.clear();
    // The same seed repeats the same grain as long as the order of the random calls below stays
    // unchanged.
    lark::Random rng(static_cast<uint64_t>(seed) + 0x51ED2701ull);
    for (int i = 0; i < count; ++i) {
        const lark::Vec2 p{rng.Range(-0.5f, 0.5f) * size.x, rng.Range(-0.5f, 0.5f) * size.y};
        // Mostly specks, now and then a short fibre.
        const float len = rng.Range(0.0f, 1.0f) < 0.8f ? 0.01f : rng.Range(0.05f, 0.16f);
        // Half a turn covers every direction, since a stroke looks the same from either end.
        const float a = rng.Range(0.0f, lark::kPi);
        const lark::Vec2 d{std::cos(a) * len * 0.5f, std::sin(a) * len * 0.5f};
        flecks_.push_back({p - d, p + d, rng.Range(0.012f, 0.03f)});
    }
    scattered_ = true;
}

const std::vector<PaperGrain::Fleck>& PaperGrain::Flecks() {
    if (!scattered_) Scatter();
    return flecks_;
}

bool PaperGrain::ArtStamp(lark::Stamp& _stamp) const {
    if (!scattered_) return false;
    _stamp.Add(scatterSerial_).Add(color);
    return true;
}

void PaperGrain::Draw(lark::Renderer& _renderer) {
    // Scattering comes before the transparency test, so ArtStamp has a serial to report even when
    // nothing is drawn.
    if (!scattered_) Scatter();
    if (color.a <= 0) return;
    for (const Fleck& f : flecks_) _renderer.DrawLine(f.a, f.b, f.width, color);
}

}  // namespace Larkmoor
