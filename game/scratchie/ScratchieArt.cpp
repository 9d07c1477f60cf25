/*
 * Paints the scratch cards' pictures with an off-screen software renderer. Each picture goes
 * through Paint, which runs a drawing callback on a transparent frame and reads the result back
 * into a texture. The card and the foil pick their colours and ornament from the same look, so the
 * same index must go to both for them to match. CardPicture, FoilTexels and RibbonPicture paint
 * afresh on each call, while the stickers are painted once and shared.
 */
#include "game/scratchie/ScratchieArt.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/Texture.h"

namespace Larkmoor::scratchie_art {

using lark::Color;
using lark::Rect;
using lark::Vec2;

namespace {

constexpr Color kInk{0.165f, 0.133f, 0.188f, 1};
constexpr float kPi = 3.14159265f;

// Takes 0xRRGGBB, with alpha given apart: 0xf6e3a4 gives red 246/255, about 0.965.
Color Hex(unsigned _rgb, float _a = 1) {
    return {((_rgb >> 16) & 255) / 255.0f, ((_rgb >> 8) & 255) / 255.0f, (_rgb & 255) / 255.0f, _a};
}

// Scales the colour channels and leaves alpha alone, so a shaded colour stays as opaque as its
// source. Nothing is clamped; a _k of at most 1 keeps the channels in range.
Color Shade(Color _c, float _k) {
    return {_c.r * _k, _c.g * _k, _c.b * _k, _c.a};
}

// Paints into an off-screen target and hands back its texels as a texture.
template <class F>
std::shared_ptr<lark::Texture> Paint(int _w, int _h, const std::string& _name, F&& _draw) {
    auto g = lark::CreateSoftwareRenderer(_w, _h);
    // Both failures, no renderer and no read-back, give a placeholder, so callers needn't test for
    // null.
    if (!g) return lark::Texture::Placeholder(_w, _h);
    g->BeginFrame({0, 0, 0, 0});
    g->SetSpace(lark::DrawSpace::Screen);
    // The callback runs before Paint returns, so the callers' lambdas may capture their locals by
    // reference.
    _draw(*g);
    g->EndFrame();
    lark::Image image;
    if (!g->ReadPixels(image)) return lark::Texture::Placeholder(_w, _h);
    // Sized from the image read back rather than from _w and _h, so the texture's storage matches
    // the pixels assigned next.
    auto t = std::make_shared<lark::Texture>(image.width, image.height);
    t->MutableRawTopDown() = image.pixels;
    t->SetName(_name);
    return t;
}

// Gives 2 * _points corners, alternating outer and inner radius, starting with an outer one. The
// -kPi / 2 puts that first corner straight up, since y runs down; _turn rotates it from there.
// Five points give ten corners 36 degrees apart.
std::vector<Vec2> StarPoints(Vec2 _c, float _outer, float _inner, int _points, float _turn = 0) {
    std::vector<Vec2> p;
    for (int i = 0; i < _points * 2; ++i) {
        const float a = _turn + kPi * i / _points - kPi / 2;
        const float r = i % 2 ? _inner : _outer;
        p.push_back({_c.x + std::cos(a) * r, _c.y + std::sin(a) * r});
    }
    return p;
}

void Outline(lark::Renderer& _g, const std::vector<Vec2>& _p, float _w, Color _c) {
    lark::LineStyle s;
    s.width = _w;
    s.colors = lark::Gradient(_c);
    // Joins the last point back to the first, so _p must not repeat its first point.
    s.closed = true;
    _g.DrawPolyline(_p, s);
}

// One printed ornament of a card's kind, centred at _c.
void Ornament(lark::Renderer& _g, int _kind, Vec2 _c, float _r, Color _fill, Color _ink, float _line) {
    // Kinds 0 to 2 are filled and then inked, so the line lies over the fill. Every other value
    // takes the zigzag, which is a stroke alone and ignores _fill.
    switch (_kind) {
        case 0: {
            const auto p = StarPoints(_c, _r, _r * 0.45f, 5);
            _g.FillPolygon(p, _fill);
            Outline(_g, p, _line, _ink);
            break;
        }
        case 1:
            _g.FillCircle(_c, _r, _fill);
            _g.DrawCircle(_c, _r, _line, _ink);
            _g.DrawCircle(_c, _r * 0.62f, _line * 0.7f, _ink);
            break;
        case 2: {
            const std::vector<Vec2> p{
                {_c.x, _c.y - _r}, {_c.x + _r * 0.7f, _c.y}, {_c.x, _c.y + _r}, {_c.x - _r * 0.7f, _c.y}};
            _g.FillConvexPolygon(p, _fill);
            Outline(_g, p, _line, _ink);
            break;
        }
        default: {
            std::vector<Vec2> p;
            // Five points half a radius apart, from -_r to +_r, alternately half a radius below
            // and above the centre. With _r 20 the x offsets are -20, -10, 0, 10, 20 and the y
            // offsets 10, -10, 10, -10, 10.
            for (int i = 0; i <= 4; ++i)
                p.push_back({_c.x - _r + _r * 0.5f * i, _c.y + (i % 2 ? -_r : _r) * 0.5f});
            lark::LineStyle s;
            s.width = _line * 1.6f;
            s.colors = lark::Gradient(_ink);
            _g.DrawPolyline(p, s);
            break;
        }
    }
}

}  // namespace

const std::vector<ScratchieCardLook>& Looks() {
    static const std::vector<ScratchieCardLook> looks{
        {"LuckyStars", Hex(0xf6e3a4), Hex(0xd9b95a), Hex(0xc3c9d3), Hex(0x9aa3b3), 0},
        {"CoinRush", Hex(0xc8e6bd), Hex(0x7fb56e), Hex(0xe0c066), Hex(0xb8953a), 1},
        {"BrightIdeas", Hex(0xc4def3), Hex(0x6fa5d6), Hex(0xb9c6d8), Hex(0x8596b0), 2},
        {"PencilParty", Hex(0xf3cdd5), Hex(0xd98597), Hex(0xcdc2d9), Hex(0xa394b5), 3},
    };
    return looks;
}

std::shared_ptr<lark::Texture> CardPicture(int _look) {
    // The cast makes the index wrap for any int, negative ones too: with four looks, 5 gives 1 and
    // -1 gives 3.
    const ScratchieCardLook& look = Looks()[static_cast<size_t>(_look) % Looks().size()];
    const int w = static_cast<int>(kCardWidth), h = static_cast<int>(kCardHeight);
    return Paint(w, h, "scratchCard_" + look.name, [&](lark::Renderer& _g) {
        const Rect card{8, 8, kCardWidth - 16, kCardHeight - 16};
        _g.FillRect({card.x + 6, card.y + 10, card.width, card.height}, {0, 0, 0, 0.18f}, 34);
        _g.FillRect(card, look.card, 34);
        // A printed border inside the edge, and the ticket's perforations.
        _g.DrawRect({card.x + 22, card.y + 22, card.width - 44, card.height - 44}, 4, look.cardDark, 22);
        // The dots run from y 68 to 528 in steps of 46, eleven on each side. They are centred 3
        // units inside the card's edge, and the card's outline, drawn last, covers part of them.
        for (float y = card.y + 60; y < card.yMax() - 40; y += 46) {
            _g.FillCircle({card.x + 3, y}, 9, Shade(look.card, 0.85f));
            _g.FillCircle({card.xMax() - 3, y}, 9, Shade(look.card, 0.85f));
        }
        // The header's ornaments with a wobble that stays the same from run to run.
        lark::Random wobble(31u + static_cast<unsigned>(_look));
        // Nine ornaments from x 90 to 870, centred on the card's middle at 480. The lowest a large
        // one can reach is 84 + 10 + 34 = 128, which stays above the field's top at 150.
        for (int i = 0; i < 9; ++i) {
            const float x = 90 + i * 97.5f;
            const float y = 84 + wobble.Range(-10.0f, 10.0f);
            const float r = i % 2 ? 22.0f : 34.0f;
            Ornament(_g, look.ornament, {x, y}, r, i % 2 ? look.cardDark : Hex(0xfffaf0), kInk, 4);
        }
        // The field the foil covers, a shade darker so the prizes sit on it.
        _g.FillRect(kField, Shade(look.card, 0.93f), 26);
        _g.DrawRect(kField, 6, kInk, 26);
        _g.DrawRect(card, 9, kInk, 34);
    });
}

std::vector<lark::Color32> FoilTexels(int _look, int _width, int _height) {
    const ScratchieCardLook& look = Looks()[static_cast<size_t>(_look) % Looks().size()];
    // Texels per card unit on each axis. A foil of 480 x 300 gives 0.5 for both, so the field
    // lands at (25, 75) and measures 430 x 205.
    const float sx = _width / kCardWidth, sy = _height / kCardHeight;
    auto t = Paint(_width, _height, "scratchFoil_" + look.name, [&](lark::Renderer& _g) {
        const Rect field{kField.x * sx, kField.y * sy, kField.width * sx, kField.height * sy};
        _g.FillRect(field, look.foil, 26 * sx);
        // A sheen across the foil and its printed pattern.
        for (int i = 0; i < 6; ++i) {
            // Band tops start at 10% to 95% of the field's width. Each band is 40 units wide and
            // leans 100 units left on its way down.
            const float x = field.x + field.width * (0.1f + 0.17f * i);
            const std::vector<Vec2> band{{x, field.y},
                                         {x + 40 * sx, field.y},
                                         {x - 60 * sx, field.yMax()},
                                         {x - 100 * sx, field.yMax()}};
            _g.FillConvexPolygon(band, {1, 1, 1, 0.16f});
        }
        // The pattern's spacing and ornament size use sx on both axes, so ornaments keep their
        // proportions even when sy differs.
        const float step = 70 * sx;
        for (float y = field.y + step * 0.6f; y < field.yMax() - step * 0.3f; y += step)
            for (float x = field.x + step * 0.6f; x < field.xMax() - step * 0.3f; x += step) {
                // Rows start 0.6 of a step down, so the quotient is about 0.6, 1.6, 2.6 and
                // truncates clear of rounding errors to the row number. Odd rows shift right by
                // half a step, which staggers the pattern.
                const bool odd = static_cast<int>((y - field.y) / step) % 2;
                Ornament(_g, look.ornament, {x + (odd ? step * 0.5f : 0), y}, 14 * sx, look.foilPrint,
                         Shade(look.foilPrint, 0.8f), 2 * sx);
            }
        _g.DrawRect(field, 4 * sx, Shade(look.foil, 0.7f), 26 * sx);
    });
    std::vector<lark::Color32> texels;
    // ScratchieMask::Init accepts these texels only if their count equals its own texture's, so
    // ask for the foil at the mask's texture size.
    t->GetPixels(texels);
    return texels;
}

std::vector<std::shared_ptr<lark::Texture>> PrizeStickers() {
    // Runs on the first call only. Later calls copy the list of pointers, so all callers share the
    // same textures and a change to one shows everywhere.
    static const std::vector<std::shared_ptr<lark::Texture>> stickers = [] {
        std::vector<std::shared_ptr<lark::Texture>> out;
        const int s = static_cast<int>(kPrizeSize);
        const Vec2 c{kPrizeSize / 2, kPrizeSize / 2};
        // 75 - 8 = 67, which leaves a margin for the ink outline inside the square.
        const float r = kPrizeSize / 2 - 8;
        const Color colours[] = {Hex(0xffd75e), Hex(0x8fd17c), Hex(0x7fc3f0),
                                 Hex(0xf49ab0), Hex(0xc6a4ea), Hex(0xffb36b)};
        // The loop's bound must match the number of colours, as k indexes them directly. A further
        // sticker needs a colour, and a case too, or it repeats the default shape.
        for (int k = 0; k < 6; ++k) {
            out.push_back(Paint(s, s, "scratchPrize_" + std::to_string(k), [&](lark::Renderer& _g) {
                std::vector<Vec2> shape;
                switch (k) {
                    case 0:
                        shape = StarPoints(c, r, r * 0.78f, 12);
                        break;  // a burst
                    case 1:
                        shape = StarPoints(c, r, r * 0.93f, 20);
                        break;  // a rosette
                    case 2:
                        for (int i = 0; i < 6; ++i)
                            shape.push_back(
                                {c.x + std::cos(kPi / 3 * i) * r, c.y + std::sin(kPi / 3 * i) * r});
                        break;
                    case 3:
                        shape = {{c.x, c.y - r},
                                 {c.x + r, c.y - r * 0.35f},
                                 {c.x + r * 0.6f, c.y + r},
                                 {c.x - r * 0.6f, c.y + r},
                                 {c.x - r, c.y - r * 0.35f}};
                        break;
                    case 4:
                        for (int i = 0; i < 40; ++i) {
                            const float a = 2 * kPi * i / 40;
                            shape.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r * 0.86f});
                        }
                        break;
                    default:
                        // Turned by 30 degrees, the six-pointed star has tips straight left and
                        // right instead of up and down.
                        shape = StarPoints(c, r, r * 0.55f, 6, kPi / 6);
                        break;
                }
                // The star shapes are concave, so this takes the general polygon fill and not the
                // convex one.
                _g.FillPolygon(shape, colours[k]);
                Outline(_g, shape, 6, kInk);
                _g.FillCircle(c, r * 0.5f, {1, 1, 1, 0.55f});
            }));
        }
        return out;
    }();
    return stickers;
}

std::shared_ptr<lark::Texture> RibbonPicture(int _width, int _height) {
    return Paint(_width, _height, "scratchRibbon", [&](lark::Renderer& _g) {
        const float w = static_cast<float>(_width), h = static_cast<float>(_height);
        const std::vector<Vec2> ribbon{{0, h * 0.2f}, {w, 0}, {w, h * 0.8f}, {0, h}};
        _g.FillConvexPolygon(ribbon, Hex(0xe8574a));
        Outline(_g, ribbon, 5, kInk);
        // The dots sit at a quarter, half and three quarters of the width, at heights 0.6, 0.5 and
        // 0.4 of h, so they climb to the right with the ribbon.
        for (int i = 1; i < 4; ++i)
            _g.FillCircle({w * i / 4, h * (0.5f - 0.1f * (i - 2))}, h * 0.12f, Hex(0xfff3c4));
    });
}

}  // namespace Larkmoor::scratchie_art
