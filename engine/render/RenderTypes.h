#pragma once
// Plain value types shared by the renderer, the text system and the scene renderers.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace lark {

// 8-bit RGBA, the layout textures and read-back images use (bytes r, g, b, a in memory).
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(Color c) {
        auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr Color ToColor() const { return Color::FromRgba8(r, g, b, a); }
};

// A mesh vertex: position in the current draw space, colour, texture coordinate (0,0 is the
// bottom-left of the texture, matching the bottom-row-first texel convention).
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// Orthographic camera: centre and half-height of the visible world. Width follows the
// target's aspect ratio.
struct CameraView {
    Vec2 center{0, 0};
    float size = 5.0f;
};

enum class DrawSpace { World, Screen };
enum class BlendMode { Alpha, Additive };

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2 FromTrs(Vec2 position, float rotationRadians, Vec2 scale = {1, 1}) {
        float cs = std::cos(rotationRadians), sn = std::sin(rotationRadians);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Average linear scale, used to turn widths and radii into the target space.
    float UniformScale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    constexpr Affine2 operator*(const Affine2& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr bool operator==(const Affine2&) const = default;
};

// Colour over a 0..1 parameter, up to eight keys, no allocation.
class Gradient {
public:
    static constexpr int kMaxKeys = 8;
    Gradient() { Add(0, Color{1, 1, 1, 1}); }
    Gradient(Color c) { Add(0, c); }  // NOLINT: a flat colour is a gradient
    Gradient(Color from, Color to) {
        Add(0, from);
        Add(1, to);
    }
    void Clear() { count_ = 0; }
    // Keys must be added in increasing t; extra keys past the limit are dropped.
    void Add(float t, Color c) {
        if (count_ < kMaxKeys) keys_[count_++] = {t, c};
    }
    int KeyCount() const { return count_; }
    Color Evaluate(float t) const {
        if (count_ == 0) return {1, 1, 1, 1};
        if (t <= keys_[0].t) return keys_[0].color;
        for (int i = 1; i < count_; ++i) {
            if (t <= keys_[i].t) {
                float span = keys_[i].t - keys_[i - 1].t;
                float f = span > 1e-6f ? (t - keys_[i - 1].t) / span : 1.0f;
                return Color::Lerp(keys_[i - 1].color, keys_[i].color, f);
            }
        }
        return keys_[count_ - 1].color;
    }

private:
    struct Key {
        float t;
        Color color;
    };
    std::array<Key, kMaxKeys> keys_{};
    int count_ = 0;
};

// How a polyline is stroked. Width is in the current draw space; the width may taper linearly
// from start to end (endWidth < 0 keeps it constant).
struct LineStyle {
    float width = 0.1f;
    float endWidth = -1.0f;
    Gradient colors;
    bool closed = false;
    bool roundJoins = true;
    bool roundCaps = true;
};

// A picture read back from a target: top row first, Color32 per pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<Color32> pixels;
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace lark
