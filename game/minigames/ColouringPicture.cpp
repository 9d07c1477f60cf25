/*
 * Draws a colouring picture from its JSON content into a square grid that marks each texel as line
 * art or fillable area, then makes the visible drawing and its texture from that grid. Load starts
 * with the whole grid fillable, inks the frame, then the shape outlines, and then turns leftover
 * slivers into line art. Region markers are checked only after that, because a marker must sit in
 * an area that survived the inking. Authored points pass through ToTexels, which flips y, so the
 * later steps work with the bottom row first. Bad content is reported through Fail on the JSON
 * value at fault.
 */
#include "game/minigames/ColouringPicture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/json/JsonReader.h"
#include "engine/render/Texture.h"

namespace Larkmoor {

namespace {

constexpr float kGrid = 100;  // authored coordinates span 0..100

// Inks the texels within `_half` of segment a-b (texel space, y up).
void StampSegment(std::vector<TexelKind>& _kinds, int _size, lark::Vec2 _a, lark::Vec2 _b, float _half) {
    // The loop covers just the segment's bounding box, widened by the half width and clamped to
    // the grid, so a shape reaching past the edge is clipped instead of writing out of range.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(_a.x, _b.x) - _half)));
    const int x1 = std::min(_size - 1, static_cast<int>(std::ceil(std::max(_a.x, _b.x) + _half)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(_a.y, _b.y) - _half)));
    const int y1 = std::min(_size - 1, static_cast<int>(std::ceil(std::max(_a.y, _b.y) + _half)));
    const lark::Vec2 d = _b - _a;
    const float len2 = d.x * d.x + d.y * d.y;
    const float h2 = _half * _half;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const lark::Vec2 p{x + 0.5f - _a.x, y + 0.5f - _a.y};
            // Nearest point of the segment to the texel's centre, as a fraction of its length.
            // Clamping to 0..1 gives round ends, which also close the joints between segments; a
            // segment of no length becomes a dot.
            const float t = len2 > 0 ? std::clamp((p.x * d.x + p.y * d.y) / len2, 0.0f, 1.0f) : 0.0f;
            const float ex = p.x - d.x * t, ey = p.y - d.y * t;
            if (ex * ex + ey * ey <= h2) _kinds[static_cast<size_t>(y) * _size + x] = TexelKind::Outline;
        }
}

void StampPolyline(std::vector<TexelKind>& _kinds, int _size, const std::vector<lark::Vec2>& _points,
                   bool _closed, float _half) {
    for (size_t i = 1; i < _points.size(); ++i)
        StampSegment(_kinds, _size, _points[i - 1], _points[i], _half);
    // With two points the closing segment would only retrace the first one.
    if (_closed && _points.size() > 2) StampSegment(_kinds, _size, _points.back(), _points.front(), _half);
}

// A point of the 100 x 100 grid (y down) in texels (y up).
lark::Vec2 ToTexels(float _x, float _y, int _size) {
    // At size 512 the authored point (50, 40) becomes (256, 307.2): 0.5 * 512 across and 0.6 * 512
    // up.
    return {_x / kGrid * _size, (1 - _y / kGrid) * _size};
}

lark::Vec2 ReadPoint(const lark::JsonValue& _v, int _size) {
    if (_v.size() != 2) _v.Fail("a point is [x, y]");
    return ToTexels(_v.At(0).Float(), _v.At(1).Float(), _size);
}

std::vector<float> ReadNumbers(const lark::JsonValue& _v, size_t _count, const char* _shape) {
    // The exact count is enforced here, so DrawShape can index the result without checking it.
    if (!_v.IsArray() || _v.size() != _count)
        _v.Fail(std::string("a ") + _shape + " takes " + std::to_string(_count) + " numbers");
    std::vector<float> out;
    for (size_t i = 0; i < _count; ++i) out.push_back(_v.At(i).Float());
    return out;
}

std::vector<lark::Vec2> Ellipse(lark::Vec2 _centre, float _rx, float _ry) {
    // More points for larger curves, between 24 and 160. A circle of radius 20 in a 512 picture
    // has a radius of 102.4 texels, so 204.8 * 0.6 gives 122 points. The first point is not
    // repeated; the caller draws the outline as closed.
    const int n = std::clamp(static_cast<int>((_rx + _ry) * 0.6f), 24, 160);
    std::vector<lark::Vec2> out;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * i / n;
        out.push_back({_centre.x + _rx * std::cos(a), _centre.y + _ry * std::sin(a)});
    }
    return out;
}

void DrawShape(const lark::JsonValue& _shape, int _size, float _half, std::vector<TexelKind>& _kinds) {
    _shape.ExpectObject();
    _shape.RejectUnknownKeys({"rect", "circle", "ellipse", "polygon", "line"});
    const float unit = _size / kGrid;
    if (auto r = _shape.Find("rect")) {
        const auto v = ReadNumbers(*r, 4, "rect");
        // The authored y runs down, so after the flip `a` is the top-left corner and `b` the
        // bottom-right one, with the smaller y.
        const lark::Vec2 a = ToTexels(v[0], v[1], _size), b = ToTexels(v[0] + v[2], v[1] + v[3], _size);
        StampPolyline(_kinds, _size, {a, {b.x, a.y}, b, {a.x, b.y}}, true, _half);
    } else if (auto c = _shape.Find("circle")) {
        const auto v = ReadNumbers(*c, 3, "circle");
        StampPolyline(_kinds, _size, Ellipse(ToTexels(v[0], v[1], _size), v[2] * unit, v[2] * unit), true,
                      _half);
    } else if (auto e = _shape.Find("ellipse")) {
        const auto v = ReadNumbers(*e, 4, "ellipse");
        StampPolyline(_kinds, _size, Ellipse(ToTexels(v[0], v[1], _size), v[2] * unit, v[3] * unit), true,
                      _half);
    } else {
        const bool closed = _shape.Has("polygon");
        const lark::JsonValue list = _shape.Member(closed ? "polygon" : "line").ExpectArray();
        if (list.size() < (closed ? 3u : 2u))
            list.Fail(closed ? "a polygon has three points or more" : "a line has two points or more");
        std::vector<lark::Vec2> points;
        for (const lark::JsonValue& p : list.Elements()) points.push_back(ReadPoint(p, _size));
        StampPolyline(_kinds, _size, points, closed, _half);
    }
}

// Where outlines cross they can leave slivers too small for a finger: they become line art, so
// no tap ever lands in an area it cannot fill.
void InkSpecks(std::vector<TexelKind>& _kinds, int _size) {
    FillRegion region;
    std::vector<uint8_t> seen(_kinds.size(), 0);
    for (size_t i = 0; i < _kinds.size(); ++i) {
        // Texels of an area already measured are skipped, so each area is computed once, from the
        // first of its texels in the scan.
        if (seen[i] || _kinds[i] != TexelKind::Area) continue;
        region.Compute(_kinds, _size, _size, static_cast<int>(i));
        const bool speck = region.Count() < ColouringInDefinition::kSmallestArea;
        for (const FillSpan& s : region.Spans())
            for (int x = s.x0; x <= s.x1; ++x) {
                const size_t k = static_cast<size_t>(s.y) * _size + x;
                seen[k] = 1;
                // The spans were found before any of this area's texels change, so inking while
                // walking them cannot cut the area short.
                if (speck) _kinds[k] = TexelKind::Outline;
            }
    }
}

}  // namespace

ColouringInDefinition ColouringInDefinition::Load(const std::string& _assetRoot, const std::string& _file) {
    const lark::JsonDocument doc = lark::JsonDocument::Read(std::filesystem::path(_assetRoot) / _file, _file);
    const lark::JsonValue root = doc.Root().ExpectObject();
    root.RejectUnknownKeys({"size", "outline", "shapes", "regionGroups", "tapRegions", "logoPos"});
    ColouringInDefinition d;
    d.file = _file;
    const int size = root.Int("size", 512);
    if (size < 64 || size > 2048) root.Member("size").Fail("a picture is 64 to 2048 texels square");
    d.width = d.height = size;
    // The outline is given in texels, not grid units, so it does not scale with the picture's
    // size. The default 7 gives a half width of 3.5 and a frame 7 texels thick.
    const float half = std::max(1.0f, root.Float("outline", 7) * 0.5f);
    d.kinds.assign(static_cast<size_t>(size) * size, TexelKind::Area);
    // The frame closes the background.
    const int frame = static_cast<int>(std::ceil(2 * half));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (x < frame || y < frame || x >= size - frame || y >= size - frame)
                d.kinds[static_cast<size_t>(y) * size + x] = TexelKind::Outline;
    for (const lark::JsonValue& s : root.Member("shapes").ExpectArray().Elements())
        DrawShape(s, size, half, d.kinds);
    // Must follow the last shape and precede the marker checks, so a marker inside an inked sliver
    // is rejected.
    InkSpecks(d.kinds, size);

    if (auto groups = root.Find("regionGroups"))
        for (const lark::JsonValue& g : groups->ExpectArray().Elements()) {
            RegionGroup group;
            for (const lark::JsonValue& m : g.ExpectArray().Elements()) {
                const lark::Vec2 p = ReadPoint(m, size);
                const int i = static_cast<int>(p.x) + size * static_cast<int>(p.y);
                // The upper bounds are exclusive: an authored x of 100 or y of 0 maps to exactly
                // `size` and fails. The bounds are tested before the grid is read with the index.
                if (p.x < 0 || p.y < 0 || p.x >= size || p.y >= size || d.kinds[i] != TexelKind::Area)
                    m.Fail("a region marker lies inside an area of the picture");
                group.regionMarkers.push_back(p);
            }
            d.regionGroups.push_back(std::move(group));
        }
    // Read after the groups, since each group index is checked against the list built above.
    if (auto taps = root.Find("tapRegions"))
        for (const lark::JsonValue& t : taps->ExpectArray().Elements()) {
            t.ExpectObject();
            t.RejectUnknownKeys({"rect", "group"});
            const auto v = ReadNumbers(t.Member("rect"), 4, "rect");
            // The lower edge of an authored rectangle is y plus height. At size 512, [35, 30, 30,
            // 16] starts at (179.2, 276.48) and measures 153.6 by 81.92.
            const lark::Vec2 a = ToTexels(v[0], v[1] + v[3], size);  // bottom-left
            ColourInTapRegion region;
            region.area = {a.x, a.y, v[2] / kGrid * size, v[3] / kGrid * size};
            region.regionIndex = t.Member("group").Int();
            if (region.regionIndex < 0 || region.regionIndex >= static_cast<int>(d.regionGroups.size()))
                t.Member("group").Fail("no region group with this index");
            d.tapRegions.push_back(region);
        }
    if (auto logo = root.Find("logoPos")) {
        if (logo->size() != 2) logo->Fail("the logo position is [x, y] in texels");
        // Already in texels with the bottom row first, so it is neither scaled nor flipped.
        d.logoPosX = logo->At(0).Int();
        d.logoPosY = logo->At(1).Int();
    }

    d.drawing.resize(d.kinds.size());
    for (size_t i = 0; i < d.kinds.size(); ++i)
        d.drawing[i] = d.kinds[i] == TexelKind::Outline ? kLineArtInk : lark::Color32{0, 0, 0, 0};
    d.drawingSprite = lark::Texture::FromPixels(size, size, d.drawing);
    d.drawingSprite->SetName(_file);
    return d;
}

}  // namespace Larkmoor
