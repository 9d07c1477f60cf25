#pragma once
// A picture of the colouring book, drawn from its content file: closed shapes (rectangles,
// circles, ellipses, polygons) and open strokes inked as thick dark outlines into a square of
// texels, with a frame round the edge so every area is closed. Open strokes only decorate:
// they close nothing, so an area is always bounded by closed shapes or the frame.
//
// A file ("minigames/pictures/NAME.json"), coordinates on a 100 x 100 grid, y down:
//   {"size": 512, "outline": 7,
//    "shapes": [{"circle": [50, 40, 20]}, {"ellipse": [50, 70, 30, 12]},
//               {"rect": [10, 80, 80, 15]}, {"polygon": [[20, 30], [50, 5], [80, 30]]},
//               {"line": [[40, 45], [50, 50], [60, 45]]}],
//    "regionGroups": [[[42, 38], [58, 38]]],           linked areas: one tap fills them all
//    "tapRegions": [{"rect": [35, 30, 30, 16], "group": 0}],   a tap inside snaps to the group
//    "logoPos": [10, 436]}                                 texel of the shared image's logo

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "game/minigames/ColourFill.h"

namespace lark {
class Texture;
}

namespace Larkmoor {

// The line art's colour: dark enough that the outline test keeps it.
inline constexpr lark::Color32 kLineArtInk{42, 34, 48, 255};

struct ColouringInDefinition {
    // Areas smaller than this (texels) are inked over: too small to tap.
    static constexpr int kSmallestArea = 60;

    struct RegionGroup {
        std::vector<lark::Vec2> regionMarkers;  // texels (bottom row first), truncated when used
    };
    // A tap inside it starts at the nearest marker of region group `regionIndex`.
    struct ColourInTapRegion {
        lark::Rect area;  // texels, bottom row first
        int regionIndex = 0;
    };

    std::string file;
    int width = 0, height = 0;
    int logoPosX = 10, logoPosY = 436;
    std::vector<RegionGroup> regionGroups;
    std::vector<ColourInTapRegion> tapRegions;
    // The drawing: the dark outline opaque, every area transparent (bottom row first).
    std::vector<lark::Color32> drawing;
    std::vector<TexelKind> kinds;
    // The drawing as a picture (the list's thumbnail).
    std::shared_ptr<lark::Texture> drawingSprite;

    // Reads and draws the file below the asset root; throws lark::JsonError naming the file
    // and the place of a problem.
    static ColouringInDefinition Load(const std::string& _assetRoot, const std::string& _file);
};

}  // namespace Larkmoor
