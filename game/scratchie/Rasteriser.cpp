#include "game/scratchie/Rasteriser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/render/Texture.h"

namespace Larkmoor {

namespace {
int Sign(int _v) {
    return (_v > 0) - (_v < 0);
}
}  // namespace

Rasteriser::Rasteriser(std::shared_ptr<lark::Texture> _texture) : texture_(std::move(_texture)) {
    width_ = texture_ ? texture_->Width() : 0;
    height_ = texture_ ? texture_->Height() : 0;
    if (texture_) texture_->GetPixels(Pixels);
    contourX.assign(static_cast<size_t>(height_), {INT_MAX, INT_MIN});
    listeners_.reserve(16);
}

void Rasteriser::Dirty(int _x0, int _y0, int _x1, int _y1) {
    if (dirty_.x1 < dirty_.x0) {
        dirty_ = {_x0, _y0, _x1, _y1};
        return;
    }
    dirty_.x0 = std::min(dirty_.x0, _x0);
    dirty_.y0 = std::min(dirty_.y0, _y0);
    dirty_.x1 = std::max(dirty_.x1, _x1);
    dirty_.y1 = std::max(dirty_.y1, _y1);
}

void Rasteriser::SetPixel(int _x, int _y, lark::Color32 _c) {
    if (width_ <= 0 || height_ <= 0) return;
    const int cx = std::clamp(_x, 0, width_ - 1), cy = std::clamp(_y, 0, height_ - 1);
    Pixels[static_cast<size_t>(cx) + static_cast<size_t>(cy) * width_] = _c;
    Dirty(cx, cy, cx, cy);
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const Listener& l = listeners_[i];
        if (l.everywhere || l.area.Contains(_x, _y)) l.listener->CheckPixel(_x, _y);
    }
}

// The row's writes left..right as SetPixel makes them one by one: the clamped texels all take
// the colour (the writes are announced with their own x afterwards). The colour goes in as one
// word per texel (a store the compiler widens), not rebuilt byte by byte for every row.
void Rasteriser::Fill(int _y, int _left, int _right, uint32_t _word) {
    const int cl = std::clamp(_left, 0, width_ - 1), cr = std::clamp(_right, 0, width_ - 1);
    lark::Color32* row = Pixels.data() + static_cast<size_t>(_y) * width_;
    for (int x = cl; x <= cr; ++x) std::memcpy(static_cast<void*>(row + x), &_word, sizeof _word);
}

void Rasteriser::DrawTriangle(lark::Vec2Int _p0, lark::Vec2Int _p1, lark::Vec2Int _p2, lark::Color32 _c) {
    // Only the rows the triangle spans are reset and filled; the others stay empty anyway.
    const int lo = std::max(std::min({_p0.y, _p1.y, _p2.y}), 0);
    const int hi = std::min(std::max({_p0.y, _p1.y, _p2.y}), height_ - 1);
    if (width_ <= 0 || lo > hi) return;
    for (int y = lo; y <= hi; ++y) contourX[static_cast<size_t>(y)] = {INT_MAX, INT_MIN};
    ScanLine(_p0, _p1);
    ScanLine(_p1, _p2);
    ScanLine(_p2, _p0);
    uint32_t word;
    std::memcpy(&word, &_c, sizeof word);
    for (int y = lo; y <= hi; ++y) {
        const auto [left, right] = contourX[static_cast<size_t>(y)];
        if (right >= left) Fill(y, left, right, word);
    }
    // Every row lies within the corners' columns. The listeners hear the triangle's rows in
    // one call each, those with an area only the rows and columns inside it: a prize far from
    // the stroke is not asked at all, and none is called once per row.
    const int minX = std::min({_p0.x, _p1.x, _p2.x}), maxX = std::max({_p0.x, _p1.x, _p2.x});
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const Listener& l = listeners_[i];
        if (l.everywhere) {
            l.listener->CheckRows(lo, hi, contourX.data(), INT_MIN, INT_MAX);
            continue;
        }
        const int y0 = std::max(lo, l.area.y0), y1 = std::min(hi, l.area.y1);
        if (y0 <= y1 && l.area.x0 <= maxX && l.area.x1 >= minX)
            l.listener->CheckRows(y0, y1, contourX.data(), l.area.x0, l.area.x1);
    }
    Dirty(std::clamp(minX, 0, width_ - 1), lo, std::clamp(maxX, 0, width_ - 1), hi);
}

void Rasteriser::ScanLine(lark::Vec2Int _p1, lark::Vec2Int _p2) {
    const int dx = _p2.x - _p1.x, dy = _p2.y - _p1.y;
    const int sx = Sign(dx), sy = Sign(dy);
    int longest = std::abs(dx), shortest = std::abs(dy);
    lark::Vec2Int straight{sx, 0};
    if (std::abs(dx) < std::abs(dy)) {
        longest = std::abs(dy);
        shortest = std::abs(dx);
        straight = {0, sy};
    }
    // Straight edges reach one column or one row: their extents at once, as the walk finds them.
    if (dx == 0 || dy == 0) {
        const int y0 = std::max(std::min(_p1.y, _p2.y), 0),
                  y1 = std::min(std::max(_p1.y, _p2.y), height_ - 1);
        const int x0 = std::min(_p1.x, _p2.x), x1 = std::max(_p1.x, _p2.x);
        for (int y = y0; y <= y1; ++y) {
            auto& row = contourX[static_cast<size_t>(y)];
            row[0] = std::min(row[0], x0);
            row[1] = std::max(row[1], x1);
        }
        return;
    }
    // The same walk in two shapes. Steep: every step is a row, and x moves on the diagonal
    // steps, chosen without a jump (which way it goes is as good as random). Flat: every step
    // moves x, and a row is widened once, by the run of steps in it.
    int error = shortest / 2;
    int x = _p1.x, y = _p1.y;
    const unsigned rows = static_cast<unsigned>(height_);
    std::array<int, 2>* const contour = contourX.data();
    auto widen = [rows, contour](int _y, int _from, int _to) {
        if (static_cast<unsigned>(_y) >= rows) return;
        auto& row = contour[_y];
        row[0] = std::min(row[0], _from);
        row[1] = std::max(row[1], _to);
    };
    if (straight.x == 0) {
        for (int i = 0; i <= longest; ++i) {
            widen(y, x, x);
            error += shortest;
            const int diagonal = error >= longest;
            error -= diagonal ? longest : 0;
            x += diagonal ? sx : 0;
            y += sy;
        }
        return;
    }
    int runFrom = x;
    for (int i = 0; i <= longest; ++i) {
        error += shortest;
        if (error >= longest || i == longest) {
            widen(y, std::min(runFrom, x), std::max(runFrom, x));
            error -= longest;
            y += sy;
            runFrom = x + sx;
        }
        x += sx;
    }
}

void Rasteriser::Clear(lark::Color32 _c) {
    std::fill(Pixels.begin(), Pixels.end(), _c);
    wholeDirty_ = true;
}

void Rasteriser::Load(const std::vector<lark::Color32>& _texels) {
    if (_texels.size() != Pixels.size()) return;
    std::copy(_texels.begin(), _texels.end(), Pixels.begin());
    wholeDirty_ = true;
}

void Rasteriser::WriteTexture() {
    if (!texture_) return;
    if (wholeDirty_) {
        texture_->SetPixels(Pixels);
    } else if (dirty_.x1 >= dirty_.x0) {
        texture_->SetPixels(Pixels, dirty_.x0, dirty_.y0, dirty_.x1 - dirty_.x0 + 1,
                            dirty_.y1 - dirty_.y0 + 1);
    }
    wholeDirty_ = false;
    dirty_ = {};
}

void Rasteriser::Subscribe(IPixelListener* _listener, std::optional<TexelBox> _area) {
    if (!_listener) return;
    Unsubscribe(_listener);
    listeners_.push_back({_listener, !_area.has_value(), _area.value_or(TexelBox{})});
}

void Rasteriser::Unsubscribe(IPixelListener* _listener) {
    std::erase_if(listeners_, [_listener](const Listener& _l) { return _l.listener == _listener; });
}

namespace {
lark::Vec2Int Texel(lark::Vec2 _v) {
    return {static_cast<int>(_v.x), static_cast<int>(_v.y)};
}
lark::Vec2 Across(lark::Vec2 _last, lark::Vec2 _to, float _half) {
    return (_to - _last).Normalized() * _half;
}
}  // namespace

BandEdge StartEdge(lark::Vec2 _last, lark::Vec2 _to, float _half) {
    const lark::Vec2 d = Across(_last, _to, _half);
    return {_last + lark::Vec2{-d.y, d.x}, _last + lark::Vec2{d.y, -d.x}};
}

BandEdge PaintBand(Rasteriser& _r, BandEdge _from, lark::Vec2 _last, lark::Vec2 _to, float _half,
                   lark::Color32 _c) {
    const BandEdge end = StartEdge(_to, _to + (_to - _last), _half);
    _r.DrawTriangle(Texel(_from.a), Texel(_from.b), Texel(end.b), _c);
    _r.DrawTriangle(Texel(end.b), Texel(end.a), Texel(_from.a), _c);
    // Where the stroke turns, the band joined to the last end edge twists and misses part of
    // this segment (a sharp turn leaves a wedge of foil standing): the segment's own band
    // covers it. A straight stroke starts where it ended and needs nothing more.
    const BandEdge own = StartEdge(_last, _to, _half);
    if (!(Texel(own.a) == Texel(_from.a) && Texel(own.b) == Texel(_from.b))) {
        _r.DrawTriangle(Texel(own.a), Texel(own.b), Texel(end.b), _c);
        _r.DrawTriangle(Texel(end.b), Texel(end.a), Texel(own.a), _c);
    }
    return end;
}

}  // namespace Larkmoor
