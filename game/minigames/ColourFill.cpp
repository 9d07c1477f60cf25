#include "game/minigames/ColourFill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Larkmoor {

void FillRegion::Reserve(int _width, int _height) {
    const size_t n = static_cast<size_t>(std::max(0, _width)) * std::max(0, _height);
    if (stamp_.size() != n) {
        stamp_.assign(n, 0);
        generation_ = 0;
    }
    // A convex area has one span per row; room for a few per row keeps most pictures warm.
    spans_.reserve(static_cast<size_t>(std::max(1, _height)) * 8);
    stack_.reserve(static_cast<size_t>(std::max(1, _width)) * 4);
}

void FillRegion::Compute(std::span<const TexelKind> _kinds, int _width, int _height, int _seed,
                         const RegionLinks* _links) {
    Reserve(_width, _height);
    spans_.clear();
    stack_.clear();
    count_ = 0;
    maxRadius_ = 0;
    if (++generation_ == 0) {  // wrapped: forget every old stamp
        std::fill(stamp_.begin(), stamp_.end(), 0);
        generation_ = 1;
    }
    const int n = _width * _height;
    if (_seed < 0 || _seed >= n || static_cast<int>(_kinds.size()) < n) return;
    seedX_ = _seed % _width;
    seedY_ = _seed / _width;
    if (_kinds[_seed] == TexelKind::Outline) {
        stamp_[_seed] = generation_;
        spans_.push_back({seedY_, seedX_, seedX_, 0});
        count_ = 1;
        return;
    }
    stack_.push_back(_seed);
    Search(_kinds, _width, _height);
    // Linked markers: once the area holds one, the others seed it too, until nothing new joins.
    for (bool grew = _links != nullptr; grew;) {
        grew = false;
        for (const auto& [marker, others] : *_links) {
            if (!Contains(marker)) continue;
            for (int o : others)
                if (o >= 0 && o < n && Open(_kinds, o)) stack_.push_back(o);
            if (!stack_.empty()) {
                Search(_kinds, _width, _height);
                grew = true;
            }
        }
    }
    float far2 = 0;
    for (const FillSpan& s : spans_) {
        const float dy = static_cast<float>(s.y - seedY_);
        const float dx = static_cast<float>(std::max(std::abs(s.x0 - seedX_), std::abs(s.x1 - seedX_)));
        far2 = std::max(far2, dx * dx + dy * dy);
    }
    maxRadius_ = std::sqrt(far2);
}

void FillRegion::Search(std::span<const TexelKind> _kinds, int _width, int _height) {
    while (!stack_.empty()) {
        const int i = stack_.back();
        stack_.pop_back();
        if (!Open(_kinds, i)) continue;
        const int y = i / _width, row = y * _width;
        int x0 = i - row, x1 = x0;
        while (x0 > 0 && Open(_kinds, row + x0 - 1)) --x0;
        while (x1 + 1 < _width && Open(_kinds, row + x1 + 1)) ++x1;
        std::fill(stamp_.begin() + row + x0, stamp_.begin() + row + x1 + 1, generation_);
        spans_.push_back({y, x0, x1, count_});
        count_ += x1 - x0 + 1;
        // One seed per run of open texels in the rows above and below.
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= _height) continue;
            const int nrow = ny * _width;
            bool inRun = false;
            for (int x = x0; x <= x1; ++x) {
                const bool open = Open(_kinds, nrow + x);
                if (open && !inRun) stack_.push_back(nrow + x);
                inRun = open;
            }
        }
    }
}

namespace {

lark::Color32 Shade(const FillSource& _s, float _t) {
    auto mix = [_t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * _t));
    };
    return {mix(_s.inner.r, _s.outer.r), mix(_s.inner.g, _s.outer.g), mix(_s.inner.b, _s.outer.b),
            mix(_s.inner.a, _s.outer.a)};
}

// The columns of row offset `_dy` within `_r` of the seed column, clipped to the span;
// false when there are none.
bool Within(float _r, int _dy, int _seedX, const FillSpan& _s, int& _lo, int& _hi) {
    if (_r < 0) return false;
    const double r2 = static_cast<double>(_r) * _r, d2 = static_cast<double>(_dy) * _dy;
    if (d2 > r2) return false;
    const double half = std::sqrt(r2 - d2);
    _lo = std::max(_s.x0, static_cast<int>(std::ceil(_seedX - half)));
    _hi = std::min(_s.x1, static_cast<int>(std::floor(_seedX + half)));
    return _lo <= _hi;
}

void PaintRun(std::span<lark::Color32> _texels, int _width, const FillSpan& _s, int _from, int _to,
              int _seedX, int _seedY, float _maxRadius, const FillSource& _source, bool _flat) {
    lark::Color32* row = _texels.data() + static_cast<size_t>(_s.y) * _width;
    if (_source.saved) {
        std::memcpy(row + _from, _source.saved + _s.first + (_from - _s.x0),
                    sizeof(lark::Color32) * (_to - _from + 1));
        return;
    }
    if (_flat) {
        std::fill(row + _from, row + _to + 1, _source.outer);
        return;
    }
    const float dy = static_cast<float>(_s.y - _seedY);
    const float scale = _maxRadius > 0 ? 1 / _maxRadius : 0;
    for (int x = _from; x <= _to; ++x) {
        const float dx = static_cast<float>(x - _seedX);
        row[x] = Shade(_source, std::min(1.0f, std::sqrt(dx * dx + dy * dy) * scale));
    }
}

}  // namespace

void PaintRing(std::span<lark::Color32> _texels, int _width, std::span<const FillSpan> _spans, int _seedX,
               int _seedY, float _maxRadius, float _r0, float _r1, const FillSource& _source) {
    const bool flat = !_source.saved && _source.inner == _source.outer;
    const bool all = _r1 > _maxRadius;
    for (const FillSpan& s : _spans) {
        const int dy = s.y - _seedY;
        int lo1 = s.x0, hi1 = s.x1;
        if (!all && !Within(_r1, dy, _seedX, s, lo1, hi1)) continue;
        int lo0 = 0, hi0 = -1;
        if (!Within(_r0, dy, _seedX, s, lo0, hi0)) {
            PaintRun(_texels, _width, s, lo1, hi1, _seedX, _seedY, _maxRadius, _source, flat);
            continue;
        }
        // The inner disc is painted already: only the ring's two ends of the run are new.
        if (lo1 < lo0) PaintRun(_texels, _width, s, lo1, lo0 - 1, _seedX, _seedY, _maxRadius, _source, flat);
        if (hi0 < hi1) PaintRun(_texels, _width, s, hi0 + 1, hi1, _seedX, _seedY, _maxRadius, _source, flat);
    }
}

void SaveSpans(std::span<const lark::Color32> _texels, int _width, std::span<const FillSpan> _spans,
               lark::Color32* _out) {
    for (const FillSpan& s : _spans)
        std::memcpy(_out + s.first, _texels.data() + static_cast<size_t>(s.y) * _width + s.x0,
                    sizeof(lark::Color32) * (s.x1 - s.x0 + 1));
}

}  // namespace Larkmoor
