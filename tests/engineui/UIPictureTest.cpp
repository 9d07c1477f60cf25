// UI pictures keep their top at the top: an image drawn whole, and a raw image through its
// texture rectangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/SdlRenderer.h"
#include "engine/ui/Graphic.h"

namespace lark {
namespace {

constexpr Color32 kRed{220, 30, 30, 255}, kBlue{30, 30, 220, 255};

bool Near(Color32 _a, Color32 _b) {
    return std::abs(_a.r - _b.r) < 12 && std::abs(_a.g - _b.g) < 12 && std::abs(_a.b - _b.b) < 12;
}

template <class G>
void ExpectUpright(G& _graphic) {
    // Bottom texel row red, top row blue.
    _graphic.texture = Texture::FromPixels(2, 2, std::vector<Color32>{kRed, kRed, kBlue, kBlue});
    _graphic.texture->SetSmooth(false);
    SoftwareRenderer r(40, 40);
    r.BeginFrame({240, 235, 220, 255});
    r.SetSpace(DrawSpace::Screen);
    UIDrawContext ctx;
    ctx.renderer = &r;
    ctx.screenRect = {0, 0, 40, 40};
    _graphic.Draw(ctx);
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    EXPECT_TRUE(Near(img.At(20, 5), kBlue)) << _graphic.TypeName() << " is drawn upside down";
    EXPECT_TRUE(Near(img.At(20, 35), kRed)) << _graphic.TypeName() << " is drawn upside down";
}

TEST(UIPicture, ImagesAndRawImagesAreDrawnUpright) {
    UIImage image;
    ExpectUpright(image);
    UIRawImage raw;
    ExpectUpright(raw);
}

}  // namespace
}  // namespace lark
