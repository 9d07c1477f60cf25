// Fonts per language, shaping direction, wrapping, auto-size and the label cache.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "tests/render/RenderTestUtil.h"

namespace lark {
namespace {

using test::kPaper;

// One library for the whole suite: scanning the font folders once keeps the tests fast.
FontLibrary& Fonts() {
    // Built on first use and shared from then on, so its label cache carries over from test to
    // test. Tests about cache counts or particular folders build their own library instead.
    static FontLibrary fonts;
    return fonts;
}

// Counts texels more than half opaque, so faint smoothed edges do not pass for ink. The label must
// have a texture, which is why callers rule out an empty one first.
int OpaqueTexels(const TextLabel& label) {
    int n = 0;
    for (const Color32& p : label.texture->RawTopDown())
        if (p.a > 128) ++n;
    return n;
}

struct Sample {
    const char* name;
    TextLanguage language;
    const char* text;
};

// Runs once per Sample; its name becomes part of the test name.
class Scripts : public ::testing::TestWithParam<Sample> {};

TEST_P(Scripts, RenderWithRealGlyphsInBothRoles) {
    const Sample& s = GetParam();
    for (FontRole role : {FontRole::Display, FontRole::Body}) {
        ASSERT_TRUE(Fonts().HasFont(role, s.language)) << s.name;
        std::vector<char32_t> missing;
        EXPECT_TRUE(Fonts().GlyphsProvided(role, s.language, s.text, &missing))
            << s.name << " misses " << missing.size() << " glyphs";
        TextStyle style;
        style.role = role;
        style.language = s.language;
        style.size = 32;
        // With wrapping off and a box of 0 by 0, the text is drawn as one line at the given size.
        style.wrap = false;
        const TextLabel& label = Fonts().Render(s.text, style, 0, 0);
        ASSERT_FALSE(label.Empty()) << s.name;
        EXPECT_GT(OpaqueTexels(label), 100) << s.name;
    }
}

// Cyrillic and Greek are listed under TextLanguage::Latin because they have no language value of
// their own here and must be covered by what Latin text is drawn with.
INSTANTIATE_TEST_SUITE_P(
    Languages, Scripts,
    ::testing::Values(Sample{"Latin", TextLanguage::Latin, "Level Complete! 123"},
                      Sample{"Cyrillic", TextLanguage::Latin, "Уровень пройден"},
                      Sample{"Greek", TextLanguage::Latin, "Επίπεδο"},
                      Sample{"Japanese", TextLanguage::Japanese, "レベルクリア！鉛筆"},
                      Sample{"ChineseSimplified", TextLanguage::ChineseSimplified, "关卡完成铅笔"},
                      Sample{"ChineseTraditional", TextLanguage::ChineseTraditional, "關卡完成鉛筆"},
                      Sample{"Korean", TextLanguage::Korean, "레벨 완료"},
                      Sample{"Thai", TextLanguage::Thai, "ผ่านด่านแล้ว"},
                      Sample{"Arabic", TextLanguage::Arabic, "اكتمل المستوى"}),
    [](const auto& param) { return std::string(param.param.name); });

// If GlyphsProvided simply answered yes to everything, the checks in Scripts would pass without
// proving anything; this one would then fail.
TEST(Text, LatinFaceLacksThaiGlyphsSoTheCheckMeansSomething) {
    std::vector<char32_t> missing;
    EXPECT_FALSE(Fonts().GlyphsProvided(FontRole::Body, TextLanguage::Latin, "ผ่านด่าน", &missing));
    EXPECT_FALSE(missing.empty());
}

// Column of the tallest ink in a label: alef is a tall stroke, tatweel a low flat one.
int TallestColumn(const TextLabel& label) {
    int best = -1, bestCount = 0;
    const auto& px = label.texture->RawTopDown();
    for (int x = 0; x < label.width; ++x) {
        int count = 0;
        for (int y = 0; y < label.height; ++y)
            if (px[static_cast<size_t>(y) * label.width + x].a > 128) ++count;
        // A strict comparison keeps the leftmost of equally tall columns. A label without ink
        // returns -1.
        if (count > bestCount) {
            bestCount = count;
            best = x;
        }
    }
    return best;
}

TEST(Text, ArabicRunsRightToLeft) {
    TextStyle style;
    style.language = TextLanguage::Arabic;
    style.size = 40;
    style.wrap = false;
    // Alef first in memory, then a long tatweel: read right to left, the alef is on the right.
    const TextLabel& label =
        Fonts().Render("\u0627\u0640\u0640\u0640\u0640\u0640\u0640\u0640\u0640", style, 0, 0);
    ASSERT_FALSE(label.Empty());
    EXPECT_TRUE(label.rightToLeft);
    // The alef must land in the last third: in a label 90 wide, beyond column 60. The mirrored
    // label below is held to the first third, so a layout that ignores direction fails one of the
    // two.
    EXPECT_GT(TallestColumn(label), label.width * 2 / 3);
    // Alef last in memory ends up on the left.
    const TextLabel& mirrored =
        Fonts().Render("\u0640\u0640\u0640\u0640\u0640\u0640\u0640\u0640\u0627", style, 0, 0);
    ASSERT_FALSE(mirrored.Empty());
    EXPECT_LT(TallestColumn(mirrored), mirrored.width / 3);
}

// The whole string is later laid out from right to left, which would show numbers backwards.
// Storing their characters reversed cancels that out: "321" laid out from the right reads 123. The
// same string is reused for output, so each call has to replace what it held.
TEST(Text, NumbersInsideArabicKeepTheirReadingOrder) {
    std::string out;
    ReorderLeftToRightRuns("\u0627 123 \u0628", out);
    EXPECT_EQ(out, "\u0627 321 \u0628");
    ReorderLeftToRightRuns("\u0627 10:45", out);
    // The colon between digits belongs to the number, so "10:45" is reversed as one run. Reversing
    // each half alone would show the minutes before the hours.
    EXPECT_EQ(out, "\u0627 54:01");
    ReorderLeftToRightRuns("\u0627\u0628", out);
    EXPECT_EQ(out, "\u0627\u0628");
    // A sign stays in front of its number: a reward shows "+200", not "200+".
    ReorderLeftToRightRuns("+200", out);
    EXPECT_EQ(out, "002+");
    ReorderLeftToRightRuns("\u0627 -5", out);
    EXPECT_EQ(out, "\u0627 5-");
    ReorderLeftToRightRuns("\u0627 + \u0628", out);
    // A plus with spaces around it belongs to no number and stays where it is.
    EXPECT_EQ(out, "\u0627 + \u0628");
}

struct WrapCase {
    const char* name;
    TextLanguage language;
    const char* text;
    int width;
};

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

// Checks the lines from WrapLines first, then that Render breaks the same text into the same
// number of lines.
TEST_P(Wrapping, EveryLineFitsTheWidthAndNothingIsLost) {
    const WrapCase& c = GetParam();
    std::vector<std::string> lines;
    Fonts().WrapLines(c.text, FontRole::Body, c.language, 24, c.width, lines);
    // A text that fits on one line would pass the rest without being wrapped at all.
    EXPECT_GT(lines.size(), 1u) << c.name;
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(Fonts().MeasureLine(l, FontRole::Body, c.language, 24), c.width) << c.name << ": " << l;
        joined += l;
    }
    std::string expected;
    // Spaces are left out on both sides because a break may swallow them. Going byte by byte is
    // fine for UTF-8, where the byte of a space never occurs inside a longer character.
    for (const char* p = c.text; *p; ++p)
        if (*p != ' ') expected += *p;
    std::string got;
    for (char ch : joined)
        if (ch != ' ') got += ch;
    EXPECT_EQ(got, expected) << c.name;

    TextStyle style;
    style.language = c.language;
    style.size = 24;
    const TextLabel& label = Fonts().Render(c.text, style, static_cast<float>(c.width), 0);
    EXPECT_LE(label.width, c.width) << c.name;
    EXPECT_EQ(label.lineCount, static_cast<int>(lines.size()));
}

// Breaks at spaces cover only part of this: the long word, the Japanese and the Thai text contain
// none, so they have to be broken elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Text, Wrapping,
    ::testing::Values(
        WrapCase{"words", TextLanguage::Latin, "Draw a line to save the little hero from the cannon", 160},
        WrapCase{"one long word", TextLanguage::Latin, "Supercalifragilisticexpialidocious", 120},
        WrapCase{"Japanese", TextLanguage::Japanese, "線を描いてキャラクターを守ろう。大砲に気をつけて！",
                 150},
        WrapCase{"Thai", TextLanguage::Thai, "วาดเส้นเพื่อช่วยตัวละครจากปืนใหญ่", 120},
        WrapCase{"Arabic", TextLanguage::Arabic, "ارسم خطا لإنقاذ البطل الصغير من المدفع", 130}),
    [](const auto& param) {
        std::string n = param.param.name;
        // Test names may not contain spaces, so "one long word" becomes "one_long_word".
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(Text, ExplicitLineBreaksAreKept) {
    std::vector<std::string> lines;
    // Width 0 sets no limit, so only the line breaks in the text split it. Two in a row leave an
    // empty line, which must stay in the list.
    Fonts().WrapLines("one\ntwo\n\nfour", FontRole::Body, TextLanguage::Latin, 20, 0, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "four"}));
}

TEST(Text, AutoSizePicksTheLargestSizeThatFits) {
    const char* text = "Sketchbook complete";
    struct Box {
        int w, h;
    };
    for (Box b : {Box{300, 60}, Box{120, 200}, Box{80, 30}}) {
        // The search runs from 6 to 120. The result is checked from both sides: this size must
        // fit, and the next one up must not.
        int size = Fonts().FitSize(text, FontRole::Display, TextLanguage::Latin, 6, 120, b.w, b.h);
        auto fits = [&](int s) {
            std::vector<std::string> lines;
            Fonts().WrapLines(text, FontRole::Display, TextLanguage::Latin, s, b.w, lines);
            TextStyle st;
            st.role = FontRole::Display;
            st.size = static_cast<float>(s);
            // The height is passed as 0, so the label grows as tall as it needs and is then
            // compared with the box.
            const TextLabel& l = Fonts().Render(text, st, static_cast<float>(b.w), 0);
            return l.width <= b.w && l.height <= b.h;
        };
        EXPECT_TRUE(fits(size)) << b.w << "x" << b.h << " size " << size;
        // At 120 the range ends, so a larger size that would also fit proves nothing.
        if (size < 120) {
            EXPECT_FALSE(fits(size + 1)) << b.w << "x" << b.h << " size " << size;
        }
    }
}

TEST(TextCache, SameLabelSameTextureAndBounded) {
    // A library of its own with room for four labels, so that the counts below do not depend on
    // other tests.
    FontLibrary fonts(FontLibrary::DefaultSearchRoots(), 4);
    TextStyle style;
    style.size = 20;
    // Holding the texture keeps it alive after the cache drops it. It also makes the pointer
    // comparisons below meaningful, since a new texture cannot get the address of one that still
    // exists.
    auto first = fonts.Render("Coins: 120", style, 200, 0).texture;
    auto again = fonts.Render("Coins: 120", style, 200, 0).texture;
    EXPECT_EQ(first.get(), again.get());
    // A fade changes alpha only and must not re-render.
    TextStyle faded = style;
    faded.color.a = 0.3f;
    EXPECT_EQ(fonts.Render("Coins: 120", faded, 200, 0).texture.get(), first.get());
    // Anything that changes the picture is a different label.
    TextStyle red = style;
    red.color = {1, 0, 0, 1};
    EXPECT_NE(fonts.Render("Coins: 120", red, 200, 0).texture.get(), first.get());
    EXPECT_NE(fonts.Render("Coins: 121", style, 200, 0).texture.get(), first.get());
    // Ten new labels pass through a cache of four, which pushes out everything rendered before
    // them.
    for (int i = 0; i < 10; ++i) fonts.Render("label " + std::to_string(i), style, 200, 0);
    EXPECT_EQ(fonts.CacheSize(), 4u);
    // Long evicted: rendered again, yet the old texture we still hold stays valid.
    EXPECT_NE(fonts.Render("Coins: 120", style, 200, 0).texture.get(), first.get());
    EXPECT_GT(first->Width(), 0);
}

TEST(Fonts, MissingFontsNameWhatToInstall) {
    auto empty = test::TempDir("no-fonts");
    // Set up before the library, so messages logged while it is being built are caught too.
    ScopedLogCapture log;
    FontLibrary fonts({empty}, 8);
    EXPECT_FALSE(fonts.HasFont(FontRole::Body, TextLanguage::Thai));
    EXPECT_TRUE(log.Contains("fonts-noto-core"));
    EXPECT_TRUE(log.Contains("NotoSansThai-Regular.ttf"));
    TextStyle style;
    style.language = TextLanguage::Thai;
    // Without a font the result is an empty label, which callers can test for.
    EXPECT_TRUE(fonts.Render("ผ่าน", style, 100, 0).Empty());
}

// Needs the DejaVu fonts installed in this folder. The log capture starts after the library is
// built, so the expected message has to come from the lookups.
TEST(Fonts, FallsBackToLatinWhenOnlyDejaVuIsThere) {
    FontLibrary fonts({"/usr/share/fonts/truetype/dejavu"}, 8);
    ScopedLogCapture log;
    EXPECT_FALSE(fonts.HasFont(FontRole::Display, TextLanguage::Japanese));
    // FontPath names the face used instead, while HasFont stays false because it is not a Japanese
    // one. The display role gets the bold cut.
    EXPECT_NE(fonts.FontPath(FontRole::Display, TextLanguage::Japanese).find("DejaVuSans-Bold"),
              std::string::npos);
    EXPECT_TRUE(log.Contains("fonts-noto-cjk"));
}

// The box is 300 wide, so each alignment is given its own third of 100 pixels. Both the returned
// rectangle and the pixels actually drawn are checked against it.
TEST(TextDrawing, AlignmentPlacesTheLabelInTheBox) {
    SoftwareRenderer r(300, 100);
    struct Case {
        HAlign h;
        int minX, maxX;
    };
    for (Case c :
         {Case{HAlign::Left, 0, 100}, Case{HAlign::Center, 100, 200}, Case{HAlign::Right, 200, 300}}) {
        r.BeginFrame(kPaper);
        r.SetSpace(DrawSpace::Screen);
        TextStyle style;
        style.size = 30;
        style.hAlign = c.h;
        style.vAlign = VAlign::Top;
        Rect drawn = r.DrawText(Fonts(), "Hi", style, {0, 0, 300, 100});
        r.EndFrame();
        // One pixel of slack on either side allows for rounding of the label's position.
        EXPECT_GE(drawn.x, c.minX - 1);
        EXPECT_LE(drawn.xMax(), c.maxX + 1);
        EXPECT_LE(drawn.y, 1);
        Image img;
        ASSERT_TRUE(r.ReadPixels(img));
        int inked = 0, outside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x) {
                // Pixels within 16 of the paper colour count as paper, so the faintest edges of
                // the letters are ignored.
                if (test::Near(img.At(x, y), Color32::From(kPaper), 16)) continue;
                ++inked;
                // Top alignment is checked here as well: ink below row 50 is outside, even in the
                // right third.
                if (x < c.minX || x >= c.maxX || y > 50) ++outside;
            }
        // An empty frame has no ink outside the third either, so some ink is required.
        EXPECT_GT(inked, 50);
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace
}  // namespace lark
