// Draws the game's desktop icon: a sketchbook card with a drawn line, the pencil that drew
// it and a star, in the interface's flat-with-outline style. Writes one PNG per size:
//   larkmoor_icon DIR SIZE...   ->   DIR/SIZExSIZE/apps/org.larkmoor.Larkmoor.png

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "game/ui/widgets/IconPainter.h"

namespace {

using lark::Color;
using lark::Rect;
using lark::Vec2;

const Color kPaper{0.953f, 0.918f, 0.847f, 1};
const Color kInk{0.165f, 0.133f, 0.188f, 1};
const Color kLine{0.478f, 0.765f, 0.431f, 1};
const Color kPencil{1.0f, 0.792f, 0.239f, 1};
const Color kStar{1.0f, 0.792f, 0.239f, 1};

void DrawIcon(lark::Renderer& g, float size) {
    const float u = size / 64;  // drawn on a 64-unit grid
    const float outline = std::max(1.0f, 3 * u);
    const Rect card{4 * u, 4 * u, 56 * u, 56 * u};
    g.FillRect(card, kPaper, 12 * u);
    g.DrawRect(card, outline, kInk, 12 * u);

    // The rescue line, rising to the pencil's tip.
    const Vec2 end{40 * u, 40 * u};
    Vec2 line[17];
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16;
        line[i] = {(11 + 29 * t) * u, (50 - 7 * std::sin(3.14159265f * t) - 10 * t) * u};
    }
    lark::LineStyle edge;
    edge.width = 7 * u;
    edge.colors = lark::Gradient(kInk);
    g.DrawPolyline(line, edge);
    lark::LineStyle stroke;
    stroke.width = 4 * u;
    stroke.colors = lark::Gradient(kLine);
    g.DrawPolyline(line, stroke);

    // The pencil, turned tip down onto the line's end (its tip sits at 0.44 of its size
    // right of and above its centre when upright).
    Larkmoor::IconPaint pencil;
    pencil.fill = kPencil;
    pencil.ink = kInk;
    pencil.outlineWidth = outline * 0.8f;
    const float p = 22 * u;
    g.SetTransform(lark::Affine2::FromTrs({end.x + 0.44f * p, end.y - 0.44f * p}, 3.14159265f));
    Larkmoor::PaintIcon(g, Larkmoor::IconShape::Pencil, {-p / 2, -p / 2, p, p}, pencil);
    g.ResetTransform();

    Larkmoor::IconPaint star = pencil;
    star.fill = kStar;
    Larkmoor::PaintIcon(g, Larkmoor::IconShape::Star, {8 * u, 8 * u, 22 * u, 22 * u}, star);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR SIZE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "%s: %s is not an icon size\n", argv[0], argv[i]);
            return 2;
        }
        auto renderer = lark::CreateSoftwareRenderer(size, size);
        if (!renderer) {
            std::fprintf(stderr, "%s: no software renderer\n", argv[0]);
            return 1;
        }
        renderer->BeginFrame({0, 0, 0, 0});
        renderer->SetSpace(lark::DrawSpace::Screen);
        DrawIcon(*renderer, static_cast<float>(size));
        renderer->EndFrame();
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = root / name / "apps";
        std::filesystem::create_directories(dir);
        if (!renderer->WritePng((dir / "org.larkmoor.Larkmoor.png").string())) {
            std::fprintf(stderr, "%s: cannot write the %s icon\n", argv[0], name.c_str());
            return 1;
        }
    }
    return 0;
}
