#include "game/minigames/ColourFill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Larkmoor {

static_assert(sizeof(TexelKind) == 1 && static_cast<uint8_t>(TexelKind::Outline) == 0);

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

uint64_t Load(const uint8_t* _p) {
    uint64_t w;
    std::memcpy(&w, _p, sizeof w);
    return w;
}

// Eight texels at once, lowest address in the lowest byte (the search assumes it).
static_assert(std::endian::native == std::endian::little);

// The first x in [_x, _end) whose texel is not `_value`, else _end.
int RunEnd(const uint8_t* _row, int _x, int _end, uint8_t _value) {
    const uint64_t pattern = kOnes * _value;
    for (; _x + 8 <= _end; _x += 8)
        if (const uint64_t d = Load(_row + _x) ^ pattern) return _x + std::countr_zero(d) / 8;
    while (_x < _end && _row[_x] == _value) ++_x;
    return _x;
}

// The first x <= _x from which every texel up to _x is open (_x itself is open).
int RunStart(const uint8_t* _row, int _x, uint8_t _value) {
    const uint64_t pattern = kOnes * _value;
    for (; _x >= 8; _x -= 8)
        if (const uint64_t d = Load(_row + _x - 8) ^ pattern)
            return _x - 8 + (63 - std::countl_zero(d)) / 8 + 1;
    while (_x > 0 && _row[_x - 1] == _value) --_x;
    return _x;
}

// The first x in [_x, _end) whose texel is `_value`, else _end.
int NextOf(const uint8_t* _row, int _x, int _end, uint8_t _value) {
    const uint64_t pattern = kOnes * _value;
    for (; _x + 8 <= _end; _x += 8) {
        const uint64_t d = Load(_row + _x) ^ pattern;  // zero bytes where the value is
        // The lowest zero byte is found exactly (higher ones may be flagged falsely).
        if (const uint64_t z = (d - kOnes) & ~d & kHighs) return _x + std::countr_zero(z) / 8;
    }
    while (_x < _end && _row[_x] != _value) ++_x;
    return _x;
}

}  // namespace

void FillRegion::Reserve(int _width, int _height) {
    const size_t n = static_cast<size_t>(std::max(0, _width)) * std::max(0, _height);
    if (state_.size() != n) state_.assign(n, 0);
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
    const int n = _width * _height;
    if (static_cast<int>(_kinds.size()) < n) {
        std::fill(state_.begin(), state_.end(), 0);
        return;
    }
    std::memcpy(state_.data(), _kinds.data(), static_cast<size_t>(n));
    if (_seed < 0 || _seed >= n) return;
    seedX_ = _seed % _width;
    seedY_ = _seed / _width;
    if (_kinds[_seed] == TexelKind::Outline) {
        state_[_seed] = kReached;
        spans_.push_back({seedY_, seedX_, seedX_, 0});
        count_ = 1;
        return;
    }
    stack_.push_back({_seed, seedX_ + 1, -1, 0, -1});
    Search(_width, _height);
    // Linked markers: once the area holds one, the others seed it too, until nothing new joins.
    for (bool grew = _links != nullptr; grew;) {
        grew = false;
        for (const auto& [marker, others] : *_links) {
            if (!Contains(marker)) continue;
            for (int o : others)
                if (o >= 0 && o < n && state_[o] == kOpen) stack_.push_back({o, o % _width + 1, -1, 0, -1});
            if (!stack_.empty()) {
                Search(_width, _height);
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

void FillRegion::Search(int _width, int _height) {
    uint8_t* state = state_.data();
    // Seeds for every run of open texels of row `_y` between _from and _to.
    auto seedRow = [&](int _y, int _from, int _to, int _x0, int _x1, int _parentY) {
        const uint8_t* row = state + static_cast<size_t>(_y) * _width;
        for (int x = NextOf(row, _from, _to + 1, kOpen); x <= _to; x = NextOf(row, x, _to + 1, kOpen)) {
            const int end = RunEnd(row, x, _to + 1, kOpen);
            stack_.push_back({_y * _width + x, end, _parentY, _x0, _x1});
            x = end;
        }
    };
    while (!stack_.empty()) {
        const Seed seed = stack_.back();
        stack_.pop_back();
        if (state[seed.index] != kOpen) continue;
        const int y = seed.index / _width, x = seed.index - y * _width;
        uint8_t* row = state + static_cast<size_t>(y) * _width;
        // A run is reached whole or not at all, so what the seed knows is open still is.
        const int x0 = RunStart(row, x, kOpen);
        const int x1 = RunEnd(row, seed.end, _width, kOpen) - 1;
        std::memset(row + x0, kReached, static_cast<size_t>(x1 - x0 + 1));
        spans_.push_back({y, x0, x1, count_});
        count_ += x1 - x0 + 1;
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= _height) continue;
            if (ny != seed.fromY) {
                seedRow(ny, x0, x1, x0, x1, y);
                continue;
            }
            // Back toward the row this run was found from: only beyond that run's ends.
            if (x0 < seed.fromX0) seedRow(ny, x0, std::min(x1, seed.fromX0 - 1), x0, x1, y);
            if (x1 > seed.fromX1) seedRow(ny, std::max(x0, seed.fromX1 + 1), x1, x0, x1, y);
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
        // As words, which the compiler stores many at a time (texel by texel it does not).
        static_assert(sizeof(lark::Color32) == sizeof(uint32_t));
        uint32_t word;
        std::memcpy(&word, &_source.outer, sizeof word);
        uint32_t* out = reinterpret_cast<uint32_t*>(row);
        std::fill(out + _from, out + _to + 1, word);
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
