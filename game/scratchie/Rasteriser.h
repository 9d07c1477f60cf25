#pragma once
// The scratch card's software rasteriser: paints filled triangles into a texel array kept in
// memory (x + y * width, bottom row first) and uploads only the block it touched since the
// last upload. Every texel write is announced through PixelPainted with the coordinates as
// given, before clamping; the prizes under the foil count their uncovered cells from it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace lark {
class Texture;
}

namespace Larkmoor {

// Hears every texel the rasteriser writes.
class IPixelListener {
public:
    virtual ~IPixelListener() = default;
    virtual void CheckPixel(int _x, int _y) = 0;
    // The writes of one row from _x0 to _x1, left to right: each is CheckPixel's, and a
    // listener may hear them in one call.
    virtual void CheckRow(int _y, int _x0, int _x1) {
        for (int x = _x0; x <= _x1; ++x) CheckPixel(x, _y);
    }
    // The writes of a filled triangle, rows _y0.._y1 bottom to top: row y from _spans[y][0] to
    // _spans[y][1] (none where the second is smaller), cut to the columns _xMin.._xMax. Each
    // row is CheckRow's; a listener may take them all in one call.
    virtual void CheckRows(int _y0, int _y1, const std::array<int, 2>* _spans, int _xMin, int _xMax) {
        for (int y = _y0; y <= _y1; ++y) {
            const int from = std::max(_spans[y][0], _xMin), to = std::min(_spans[y][1], _xMax);
            if (from <= to) CheckRow(y, from, to);
        }
    }
};

// Texels from (x0, y0) to (x1, y1), both inclusive.
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Contains(int _x, int _y) const { return _x >= x0 && _x <= x1 && _y >= y0 && _y <= y1; }
};

class Rasteriser {
public:
    // Copies the texture's texels; one contour row per texture row.
    explicit Rasteriser(std::shared_ptr<lark::Texture> _texture);

    std::vector<lark::Color32> Pixels;
    // Per row: the leftmost and rightmost x the edges of the triangle being filled reached.
    std::vector<std::array<int, 2>> contourX;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::shared_ptr<lark::Texture>& texture() const { return texture_; }

    void SetPixel(int _x, int _y, lark::Color32 _c);
    void DrawTriangle(lark::Vec2Int _p0, lark::Vec2Int _p1, lark::Vec2Int _p2, lark::Color32 _c);
    void ScanLine(lark::Vec2Int _p1, lark::Vec2Int _p2);
    // Every texel, without events.
    void Clear(lark::Color32 _c);
    // Every texel from a picture of the same size (bottom row first), without events.
    void Load(const std::vector<lark::Color32>& _texels);
    // Sends what changed since the last write to the texture: the whole picture after Clear or
    // Load, else the block painted.
    void WriteTexture();

    // A listener with an area hears only the writes inside it (the same writes it would keep
    // from hearing them all); without one it hears every write. Subscribing twice is once.
    void Subscribe(IPixelListener* _listener, std::optional<TexelBox> _area = std::nullopt);
    void Unsubscribe(IPixelListener* _listener);
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    struct Listener {
        IPixelListener* listener;
        bool everywhere;
        TexelBox area;
    };
    void Fill(int _y, int _left, int _right, uint32_t _word);
    void Dirty(int _x0, int _y0, int _x1, int _y1);

    std::shared_ptr<lark::Texture> texture_;
    int width_ = 0, height_ = 0;
    std::vector<Listener> listeners_;
    bool wholeDirty_ = false;
    TexelBox dirty_;
};

// One segment of a scratch stroke: the band from the end edge (_fromA, _fromB) of the previous
// segment (or of the stroke's start) to the edge across `_to`, as two triangles whose corners
// are truncated to texels. `_half` is half the band's width; the new end edge is returned
// (side A is the direction turned left, side B turned right).
struct BandEdge {
    lark::Vec2 a, b;
};
BandEdge PaintBand(Rasteriser& _r, BandEdge _from, lark::Vec2 _last, lark::Vec2 _to, float _half,
                   lark::Color32 _c);
// The edge across a stroke's first point, facing the way to its next.
BandEdge StartEdge(lark::Vec2 _last, lark::Vec2 _to, float _half);

}  // namespace Larkmoor
