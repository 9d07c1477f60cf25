#pragma once
// The colouring book's fill. A tap finds its area once, with a scanline search over the
// picture's line art (runs of texels between outlines, not one texel at a time), and keeps it
// as spans; painting then reveals that area as a disc growing from the tap point, shading from
// an inner colour at the centre to the chosen colour at the far edge. Working memory is kept
// between taps, so once warm a fill allocates nothing.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace Larkmoor {

// What a texel of a picture is for filling: part of the dark line art, or of an area.
enum class TexelKind : uint8_t { Outline = 0, Area = 1 };

// One run of a row, x0..x1 inclusive; `first` counts the region's texels before it.
struct FillSpan {
    int y = 0, x0 = 0, x1 = 0;
    int first = 0;
};

// Marker texel index -> the indices of the other markers of its group: reaching one of them
// fills them all (both eyes of a face, say).
using RegionLinks = std::unordered_map<int, std::vector<int>>;

class FillRegion {
public:
    // Room for a picture of this size (and a clean slate for it).
    void Reserve(int _width, int _height);

    // The texels reached from the seed through areas (4 neighbours; rows do not wrap), and
    // through the links of every marker reached. A seed on the line art is that texel alone.
    void Compute(std::span<const TexelKind> _kinds, int _width, int _height, int _seed,
                 const RegionLinks* _links = nullptr);

    std::span<const FillSpan> Spans() const { return spans_; }
    int Count() const { return count_; }
    bool Contains(int _index) const {
        return _index >= 0 && _index < static_cast<int>(state_.size()) && state_[_index] == kReached;
    }
    // The seed texel, and how far the farthest texel of the region lies from it.
    int SeedX() const { return seedX_; }
    int SeedY() const { return seedY_; }
    float MaxRadius() const { return maxRadius_; }

private:
    // A texel's state during a search: the kinds copied in (line art 0, area 1), then 2 once
    // reached. Runs of open texels are found eight at a time.
    static constexpr uint8_t kOpen = static_cast<uint8_t>(TexelKind::Area), kReached = 2;
    void Search(int _width, int _height);

    std::vector<FillSpan> spans_;
    // Where a run starts, with the open texels known from there up to `end` (exclusive), and
    // the run of the row it was found from (that part of the row is reached already: the new
    // run need not look back there).
    struct Seed {
        int index, end;
        int fromY, fromX0, fromX1;
    };
    std::vector<Seed> stack_;
    std::vector<uint8_t> state_;
    int count_ = 0;
    int seedX_ = 0, seedY_ = 0;
    float maxRadius_ = 0;
};

// Where the colours of a fill come from: a shading from `inner` (at the seed) to `outer` (at
// the farthest texel), or texels saved earlier in span order (an undo).
struct FillSource {
    lark::Color32 inner{}, outer{};
    const lark::Color32* saved = nullptr;
};

// Paints the texels of the spans lying farther than `_r0` and at most `_r1` from the seed
// (a negative `_r0` starts from nothing; `_r1` past the farthest texel finishes the area).
void PaintRing(std::span<lark::Color32> _texels, int _width, std::span<const FillSpan> _spans, int _seedX,
               int _seedY, float _maxRadius, float _r0, float _r1, const FillSource& _source);

// Copies the spans' texels out in span order (what an undo brings back).
void SaveSpans(std::span<const lark::Color32> _texels, int _width, std::span<const FillSpan> _spans,
               lark::Color32* _out);

}  // namespace Larkmoor
