// Mixed-script labels: characters a language's face lacks are drawn and measured with the
// next face of its chain, runs keep their reading order, and wrapped or fitted text stays in
// its box.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Text.h"

namespace lark {
namespace {

FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

constexpr int kSize = 40;

// Inked texels per column: independent of where a face puts its baseline in the label, so
// a run drawn inside a label can be compared with the same run drawn on its own.
std::vector<int> Columns(const TextLabel& label) {
    std::vector<int> columns(static_cast<size_t>(label.width), 0);
    if (label.Empty()) return columns;
    const auto& px = label.texture->RawTopDown();
    for (int y = 0; y < label.height; ++y)
        for (int x = 0; x < label.width; ++x)
            if (px[static_cast<size_t>(y) * label.width + x].a > 128) ++columns[static_cast<size_t>(x)];
    return columns;
}

const TextLabel& Line(std::string_view text, TextLanguage language, FontRole role = FontRole::Body) {
    TextStyle style;
    style.role = role;
    style.language = language;
    style.size = kSize;
    style.wrap = false;
    return Fonts().Render(text, style, 0, 0);
}

std::vector<int> Columns(std::string_view text, TextLanguage language, FontRole role = FontRole::Body) {
    return Columns(Line(text, language, role));
}

std::vector<int> Trimmed(std::vector<int> columns) {
    while (!columns.empty() && columns.back() == 0) columns.pop_back();
    size_t first = 0;
    while (first < columns.size() && columns[first] == 0) ++first;
    columns.erase(columns.begin(), columns.begin() + static_cast<long>(first));
    return columns;
}

std::vector<int> Joined(const std::vector<std::vector<int>>& parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct Piece {
    const char* text;
    TextLanguage face;  // the language whose own face should draw this piece
};

struct MixedCase {
    const char* name;
    TextLanguage language;
    const char* text;
    std::vector<Piece> pieces;  // left to right as shown
};

class MixedScripts : public ::testing::TestWithParam<MixedCase> {};

// Each piece must look exactly as its own face draws it: a missing-glyph box or a piece
// drawn by the wrong face or in the wrong place changes the columns.
TEST_P(MixedScripts, EveryCharacterIsDrawnByAFaceThatHasIt) {
    const MixedCase& c = GetParam();
    for (FontRole role : {FontRole::Body, FontRole::Display}) {
        std::vector<char32_t> missing;
        EXPECT_TRUE(Fonts().GlyphsProvided(role, c.language, c.text, &missing))
            << c.name << " misses " << missing.size() << " characters";
        std::vector<std::vector<int>> parts;
        int pieceWidths = 0;
        for (const Piece& p : c.pieces) {
            ASSERT_TRUE(Fonts().GlyphsProvided(role, p.face, p.text)) << c.name << ": " << p.text;
            parts.push_back(Columns(p.text, p.face, role));
            pieceWidths += Fonts().MeasureLine(p.text, role, p.face, kSize);
        }
        const TextLabel& label = Line(c.text, c.language, role);
        EXPECT_EQ(Columns(label), Joined(parts)) << c.name;
        // The line is as tall as the tallest face on it, so no borrowed glyph is cut off.
        for (const Piece& p : c.pieces) EXPECT_GE(label.height, Line(p.text, p.face, role).height) << c.name;
        EXPECT_EQ(Fonts().MeasureLine(c.text, role, c.language, kSize), pieceWidths) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Text, MixedScripts,
    ::testing::Values(MixedCase{"ThaiSeasonNumber",
                                TextLanguage::Thai,
                                "ซีซัน 1!",
                                {{"ซีซัน ", TextLanguage::Thai}, {"1!", TextLanguage::Latin}}},
                      MixedCase{"ThaiComingSoon",
                                TextLanguage::Thai,
                                "เร็วๆ นี้!",
                                {{"เร็วๆ นี้", TextLanguage::Thai}, {"!", TextLanguage::Latin}}},
                      MixedCase{"ThaiWithLatinWord",
                                TextLanguage::Thai,
                                "Level 12 ผ่าน",
                                {{"Level 12 ", TextLanguage::Latin}, {"ผ่าน", TextLanguage::Thai}}},
                      // Digits and the point are the Arabic face's own; only the "k" is borrowed.
                      MixedCase{"ArabicAmount",
                                TextLanguage::Arabic,
                                "12.50k",
                                {{"12.50", TextLanguage::Arabic}, {"k", TextLanguage::Latin}}},
                      MixedCase{"JapaneseSeason",
                                TextLanguage::Japanese,
                                "シーズン1",
                                {{"シーズン1", TextLanguage::Japanese}}},
                      MixedCase{"LatinWithJapaneseName",
                                TextLanguage::Latin,
                                "Player 田中",
                                {{"Player ", TextLanguage::Latin}, {"田中", TextLanguage::Japanese}}},
                      MixedCase{"LatinWithKoreanName",
                                TextLanguage::Latin,
                                "민수 wins",
                                {{"민수 ", TextLanguage::Japanese}, {"wins", TextLanguage::Latin}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextFallback, TheChainCoversOnlyWhatItsFacesHave) {
    struct Case {
        const char* name;
        TextLanguage language;
        const char* text;
        std::vector<char32_t> missing;
    };
    const Case cases[] = {
        {"Thai with Latin and digits", TextLanguage::Thai, "ซีซัน 1! Go", {}},
        {"Arabic with Latin", TextLanguage::Arabic, "العب Play 3", {}},
        {"Korean with Latin", TextLanguage::Korean, "레벨 Boss 7", {}},
        {"spaces and line breaks need no glyph", TextLanguage::Thai, "ผ่าน\n\u3000ผ่าน", {}},
        {"no Arabic face behind Thai", TextLanguage::Thai, "ผ่าน \u0628", {0x0628}},
        {"no Thai face behind Arabic", TextLanguage::Arabic, "\u0627 \u0E01", {0x0E01}},
        {"no Thai face behind Latin", TextLanguage::Latin, "Go \u0E01\u0E02", {0x0E01, 0x0E02}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> missing;
        EXPECT_EQ(Fonts().GlyphsProvided(FontRole::Body, c.language, c.text, &missing), c.missing.empty())
            << c.name;
        EXPECT_EQ(missing, c.missing) << c.name;
    }
}

// Alef is a lone tall stroke: where it lands shows which end of the label a run went to.
TEST(TextFallback, ArabicRunsGoRightToLeftAndNumbersReadLeftToRight) {
    const char* word = "\u0627\u0644\u0633\u0639\u0631 ";  // "price "
    std::string line = std::string(word) + "12.50k";
    // The amount, in reading order, sits left of the word that comes before it.
    std::vector<int> amount = Columns("12.50k", TextLanguage::Arabic);
    EXPECT_EQ(Columns(line, TextLanguage::Arabic), Joined({amount, Columns(word, TextLanguage::Arabic)}));
    // Inside the amount: "1" first, "0" last before the borrowed "k" (ink only: a glyph's
    // blank edge depends on where its pen position rounds).
    auto starts = [](std::vector<int> all, std::vector<int> part) {
        all = Trimmed(all), part = Trimmed(part);
        return all.size() >= part.size() && std::equal(part.begin(), part.end(), all.begin());
    };
    auto ends = [](std::vector<int> all, std::vector<int> part) {
        all = Trimmed(all), part = Trimmed(part);
        return all.size() >= part.size() && std::equal(part.rbegin(), part.rend(), all.rbegin());
    };
    EXPECT_TRUE(starts(amount, Columns("1", TextLanguage::Arabic)));
    EXPECT_TRUE(ends(amount, Columns("k", TextLanguage::Latin)));
    EXPECT_TRUE(ends(Columns("12.50", TextLanguage::Arabic), Columns("0", TextLanguage::Arabic)));
    EXPECT_FALSE(starts(amount, Columns("0", TextLanguage::Arabic)));

    // A Latin word between two Arabic ones: the first Arabic word is on the right.
    EXPECT_EQ(Columns("\u0627\u0627Coins\u0628\u0628", TextLanguage::Arabic),
              Joined({Columns("\u0628\u0628", TextLanguage::Arabic), Columns("Coins", TextLanguage::Latin),
                      Columns("\u0627\u0627", TextLanguage::Arabic)}));
}

struct BoxCase {
    const char* name;
    TextLanguage language;
    const char* text;
    int width, height;
};

class MixedBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MixedBoxes, WrappedAndFittedTextStaysInsideTheBox) {
    const BoxCase& c = GetParam();
    std::vector<std::string> lines;
    Fonts().WrapLines(c.text, FontRole::Body, c.language, 24, c.width, lines);
    EXPECT_GT(lines.size(), 1u) << c.name;
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(Fonts().MeasureLine(l, FontRole::Body, c.language, 24), c.width) << c.name << ": " << l;
        for (char ch : l)
            if (ch != ' ') joined += ch;
    }
    std::string expected;
    for (const char* p = c.text; *p; ++p)
        if (*p != ' ') expected += *p;
    EXPECT_EQ(joined, expected) << c.name;

    TextStyle style;
    style.language = c.language;
    style.size = 24;
    const TextLabel& wrapped = Fonts().Render(c.text, style, static_cast<float>(c.width), 0);
    EXPECT_LE(wrapped.width, c.width) << c.name;
    EXPECT_EQ(wrapped.lineCount, static_cast<int>(lines.size())) << c.name;

    style.autoSize = true;
    style.minSize = 6;
    style.maxSize = 80;
    const TextLabel& fitted =
        Fonts().Render(c.text, style, static_cast<float>(c.width), static_cast<float>(c.height));
    ASSERT_FALSE(fitted.Empty()) << c.name;
    EXPECT_LE(fitted.width, c.width) << c.name;
    EXPECT_LE(fitted.height, c.height) << c.name;
    EXPECT_GT(fitted.pixelSize, 6) << c.name;
    // One size up would no longer fit: the fit is measured with the faces really used.
    TextStyle bigger = style;
    bigger.autoSize = false;
    bigger.size = static_cast<float>(fitted.pixelSize + 1);
    const TextLabel& over = Fonts().Render(c.text, bigger, static_cast<float>(c.width), 0);
    EXPECT_TRUE(over.width > c.width || over.height > c.height) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Text, MixedBoxes,
    ::testing::Values(BoxCase{"ThaiAndLatin", TextLanguage::Thai,
                              "วาดเส้น WOW MEGA 12 เพื่อช่วย MAXIMUM จากปืนใหญ่ 100%!", 150, 120},
                      BoxCase{"LatinWithNames", TextLanguage::Latin, "Best time by 田中 and 민수 on level 12",
                              140, 90},
                      BoxCase{"ArabicAndLatin", TextLanguage::Arabic,
                              "ارسم خطا WOW MEGA 12 لإنقاذ MAXIMUM من المدفع", 140, 110}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextFallback, MixedLabelIsRenderedOnce) {
    FontLibrary fonts(FontLibrary::DefaultSearchRoots(), 8);
    TextStyle style;
    style.language = TextLanguage::Thai;
    style.outlineWidth = 2;
    auto first = fonts.Render("ซีซัน 1!", style, 200, 0).texture;
    uint64_t misses = fonts.CacheMisses();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fonts.Render("ซีซัน 1!", style, 200, 0).texture.get(), first.get());
    EXPECT_EQ(fonts.CacheMisses(), misses);
}

// A word too long for the box at the largest size: auto-size shrinks it onto one line rather
// than break it between its letters.
TEST(TextFit, ShrinksRatherThanBreakAWord) {
    TextStyle style;
    style.role = FontRole::Display;
    style.autoSize = true;
    style.minSize = 6;
    style.maxSize = 60;
    const TextLabel& fitted = Fonts().Render("Gratis-Stift", style, 120, 200);
    ASSERT_FALSE(fitted.Empty());
    EXPECT_EQ(fitted.lineCount, 1);
    EXPECT_LE(fitted.width, 120);
}

}  // namespace
}  // namespace lark
