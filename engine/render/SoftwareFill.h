#pragma once
// Untextured, alpha-blended triangles written straight into a 32-bit ARGB pixel buffer: pixel
// for pixel what SDL's software renderer draws for the same geometry, without the temporary
// surface it makes for every triangle. Same rules: vertices cut to whole pixels, pixel
// centres sampled with the top-left rule, colours interpolated across the triangle; two
// triangles after one another that make an axis-aligned rectangle of one colour, split from
// its top-left to its bottom-right corner, are filled as that rectangle.

#include <cstdint>

#include "engine/render/RenderTypes.h"

namespace lark {

struct PixelTarget {
    uint32_t* pixels = nullptr;  // ARGB8888
    int pitch = 0;               // pixels from one row to the next
    int width = 0, height = 0;
    // Drawing is cut to this box (end exclusive) and to the buffer.
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

// Vertices as `count` strided records: positions (two floats) and colours (r, g, b, a bytes).
struct FillVertices {
    const float* xy = nullptr;
    int xyStride = 0;  // bytes
    const Color32* colors = nullptr;
    int colorStride = 0;  // bytes
    int count = 0;
};

// Triangles of `indices` (three to a triangle); indices out of range skip their triangle.
void FillPixelTriangles(const PixelTarget& target, const FillVertices& vertices, const int* indices,
                        int indexCount);

}  // namespace lark
