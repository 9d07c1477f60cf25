/*
 * Paints a small card off screen and hands out the result as one shared texture. Draw makes its
 * own software renderer, lays down the paper, icons and text, then copies the finished pixels into
 * a texture. ShareLogo keeps that texture for the rest of the run.
 */
#include "game/minigames/ShareLogo.h"

#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/Texture.h"
#include "engine/ui/UISystem.h"
#include "game/ui/widgets/IconPainter.h"

namespace Larkmoor {

namespace {

constexpr int kWidth = 196, kHeight = 56;
const lark::Color kPaper{0.953f, 0.918f, 0.847f, 1};
const lark::Color kInk{0.165f, 0.133f, 0.188f, 1};
const lark::Color kYellow{1.0f, 0.792f, 0.239f, 1};

std::shared_ptr<lark::Texture> Draw() {
    auto g = lark::CreateSoftwareRenderer(kWidth, kHeight);
    if (!g) return nullptr;
    g->BeginFrame({0, 0, 0, 0});
    g->SetSpace(lark::DrawSpace::Screen);
    const lark::Rect card{2, 2, kWidth - 4.0f, kHeight - 4.0f};
    g->FillRect(card, kPaper, 14);
    g->DrawRect(card, 3, kInk, 14);
    IconPaint paint;
    paint.fill = kYellow;
    paint.ink = kInk;
    paint.outlineWidth = 2;
    PaintIcon(*g, IconShape::Pencil, {8, 9, 38, 38}, paint);
    PaintIcon(*g, IconShape::Star, {kWidth - 40.0f, 12, 30, 30}, paint);
    lark::UISystem* ui = lark::UISystem::Current();
    // With no interface or font library at this moment, the card is finished without its text.
    if (lark::FontLibrary* fonts = ui ? ui->fonts() : nullptr) {
        lark::TextStyle style;
        style.role = lark::FontRole::Display;
        style.size = 28;
        style.color = kInk;
        style.wrap = false;
        style.autoSize = true;
        style.maxSize = 28;
        style.minSize = 12;
        // The text box starts at x 50, past the pencil's right edge at 46, and is 100 wide, so it
        // ends at 150, before the star at 156.
        g->DrawText(*fonts, "Larkmoor", style, {50, 8, kWidth - 96.0f, kHeight - 16.0f});
    }
    g->EndFrame();
    lark::Image image;
    if (!g->ReadPixels(image)) return nullptr;
    auto t = std::make_shared<lark::Texture>(image.width, image.height);
    t->MutableRawTopDown() = image.pixels;
    t->SetName("shareLogo");
    return t;
}

}  // namespace

std::shared_ptr<lark::Texture> ShareLogo() {
    // Draw runs on the first call only, and a null result is kept as well, so later calls don't
    // try again.
    static std::shared_ptr<lark::Texture> logo = Draw();
    return logo;
}

}  // namespace Larkmoor
