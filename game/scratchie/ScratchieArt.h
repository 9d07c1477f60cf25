#pragma once
// The scratch cards' pictures, painted in code in the sketchbook style: printed lottery tickets
// glued into the book (a coloured card with a thick ink outline, perforated edges and printed
// ornaments), a foil with its own printed pattern over each card's scratch field, and the prize
// stickers under it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace lark {
class Renderer;
class Texture;
}  // namespace lark

namespace Larkmoor {

struct ScratchieCardLook {
    std::string name;
    lark::Color card, cardDark, foil, foilPrint;
    int ornament = 0;  // 0 stars, 1 coins, 2 diamonds, 3 zigzags
};

namespace scratchie_art {

// Card units of every card, and its scratch field (y down from the card's top-left).
inline constexpr float kCardWidth = 960, kCardHeight = 600;
inline constexpr lark::Rect kField{50, 150, 860, 410};
inline constexpr float kPrizeSize = 150;

const std::vector<ScratchieCardLook>& Looks();
// The card picture at one texel per card unit.
std::shared_ptr<lark::Texture> CardPicture(int _look);
// The foil over the field, transparent elsewhere: `_width` x `_height` texels bottom row first.
std::vector<lark::Color32> FoilTexels(int _look, int _width, int _height);
// The prize stickers: different shapes and colours, each kPrizeSize square at one texel per unit.
std::vector<std::shared_ptr<lark::Texture>> PrizeStickers();
// A picture printed on some layouts over part of the field (a ribbon).
std::shared_ptr<lark::Texture> RibbonPicture(int _width, int _height);

}  // namespace scratchie_art
}  // namespace Larkmoor
