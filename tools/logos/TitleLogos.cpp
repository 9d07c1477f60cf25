// Draws the game's name in each language's display face, inked with a soft shadow, as the
// pictures the title's localised logo row names (ui/logo/<Language>.png). Languages that
// write the name as English does share English's picture.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Text.h"
#include "engine/render/Texture.h"
#include "game/loc/FontOverride.h"
#include "game/loc/LocLanguages.h"
#include "game/ui/LocTextLook.h"

namespace {

using namespace Larkmoor;

// The row's columns after the key, or nothing when the table has no such row.
std::vector<std::string> TableRow(const std::filesystem::path& _table, const std::string& _key) {
    // A table that cannot be opened fails the first getline, so it yields the same empty result as
    // a missing row.
    std::ifstream in(_table);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The tab is part of the match, so a longer key that merely starts with this one is passed
        // over. The first matching row wins.
        if (line.compare(0, _key.size() + 1, _key + "\t") != 0) continue;
        std::vector<std::string> cells;
        std::stringstream s(line.substr(_key.size() + 1));
        // Empty cells between tabs are kept, which holds later columns at their index, but an
        // empty cell after the final tab is not produced, so such a row comes out one short.
        for (std::string cell; std::getline(s, cell, '\t');) cells.push_back(cell);
        return cells;
    }
    return {};
}

// The ink over its own shadow (offset by _dx, _dy), in a picture big enough for both.
std::shared_ptr<lark::Texture> WithShadow(const lark::Texture& _ink, int _dx, int _dy,
                                          lark::Color32 _shadow) {
    // Room is added only at the right and bottom, so both offsets must be zero or more.
    const int w = _ink.Width() + _dx, h = _ink.Height() + _dy;
    auto out = std::make_shared<lark::Texture>(w, h);
    auto& px = out->MutableRawTopDown();
    const auto& ink = _ink.RawTopDown();
    // Source-over blending on colours not premultiplied by alpha, hence the division by outA. Ink
    // of alpha 128 over shadow of alpha 110 gives a = 0.502, b = 0.215, and a stored alpha of 183.
    auto over = [](lark::Color32 _dst, lark::Color32 _src) {
        const float a = _src.a / 255.0f, b = _dst.a / 255.0f * (1 - a), outA = a + b;
        // Two fully transparent pixels would otherwise divide by zero in mix.
        if (outA <= 0) return lark::Color32{0, 0, 0, 0};
        auto mix = [&](uint8_t s, uint8_t d) { return static_cast<uint8_t>((s * a + d * b) / outA + 0.5f); };
        return lark::Color32{mix(_src.r, _dst.r), mix(_src.g, _dst.g), mix(_src.b, _dst.b),
                             static_cast<uint8_t>(outA * 255 + 0.5f)};
    };
    for (int y = 0; y < _ink.Height(); ++y)
        for (int x = 0; x < _ink.Width(); ++x) {
            const lark::Color32 c = ink[static_cast<size_t>(x + y * _ink.Width())];
            auto& d = px[static_cast<size_t>(x + _dx + (y + _dy) * w)];
            // The shadow takes its shape from the ink's alpha, so soft edges stay soft: 128 * 110
            // / 255 stores 55.
            d = over(d, {_shadow.r, _shadow.g, _shadow.b, static_cast<uint8_t>(c.a * _shadow.a / 255)});
        }
    // The ink goes on second, at the top left, so it covers the shadow where they overlap.
    for (int y = 0; y < _ink.Height(); ++y)
        for (int x = 0; x < _ink.Width(); ++x) {
            auto& d = px[static_cast<size_t>(x + y * w)];
            d = over(d, ink[static_cast<size_t>(x + y * _ink.Width())]);
        }
    return out;
}

}  // namespace

int main(int _argc, char** _argv) {
    if (_argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR\n", _argv[0]);
        return 2;
    }
    const std::filesystem::path assets = _argv[1];
    const std::vector<std::string> names = TableRow(assets / "CSVs/Loc_Strings.tsv", "GameName");
    // Guards the indexing by language below; extra columns are tolerated.
    if (names.size() < static_cast<size_t>(LocLanguageCount)) {
        std::fprintf(stderr, "%s: no GameName row with a name per language\n", _argv[1]);
        return 1;
    }
    std::filesystem::create_directories(assets / "ui/logo");
    lark::FontLibrary fonts;
    int failures = 0;
    for (LocLanguages language : AllLocLanguages()) {
        const std::string& name = names[static_cast<size_t>(ToIndex(language))];
        // Column 0 is the name compared against, so English must come first in the row.
        if (language != LocLanguages::English && name == names[0]) continue;
        lark::TextStyle style;
        style.role = lark::FontRole::Display;
        style.language = FaceOfFamily(FontFamilyFor(language));
        style.size = 150;
        style.wrap = false;
        style.color = {0.15f, 0.12f, 0.18f, 1};
        const lark::TextLabel& label = fonts.Render(name, style, 0, 0);
        if (!label.texture) {
            std::fprintf(stderr, "%s: no face draws '%s'\n", std::string(LocLanguageName(language)).c_str(),
                         name.c_str());
            // A failed language is counted and skipped, so the rest are still drawn and the exit
            // status becomes 1.
            ++failures;
            continue;
        }
        // The shadow falls 6 pixels right and 8 down, so a 300x150 label becomes a 306x158
        // picture.
        const auto picture = WithShadow(*label.texture, 6, 8, {0, 0, 0, 110});
        const auto file = assets / "ui/logo" / (std::string(LocLanguageName(language)) + ".png");
        if (!picture->WritePng(file.string())) {
            std::fprintf(stderr, "%s: cannot write\n", file.c_str());
            ++failures;
            continue;
        }
        std::printf("%s  %dx%d  %s\n", file.c_str(), picture->Width(), picture->Height(), name.c_str());
    }
    return failures ? 1 : 0;
}
