// Rich-text markup: the parse into plain text and looked spans, and labels that draw coloured
// runs and keep room for icons in reading order, left to right and right to left.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextCase.h"
#include "engine/render/RichText.h"
#include "engine/render/Text.h"

namespace lark {
namespace {

// Tests rich text from markup to pixels, then upper-casing. Spell flattens a parsed RichText into
// a short string, so the parser cases compare one expected spelling instead of spans, looks and
// icons. The drawing tests render through one shared FontLibrary and inspect the label's size,
// icon boxes and raw pixels. They use RichStyle, whose black base colour means that red ink can
// come only from a colour tag.
FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

// The plain text with each span written as [look:text] or {icon name}.
std::string Spell(const RichText& _r) {
    std::string out;
    for (const RichSpan& s : _r.spans) {
        // An icon index of zero or more marks an icon span; its look is not spelled, so a star
        // inside a colour tag is still written {star}.
        if (s.icon >= 0) {
            out += "{" + _r.icons[static_cast<size_t>(s.icon)] + "}";
            continue;
        }
        const RichLook& l = _r.looks[s.look];
        // Letters come in the fixed order b, i, u, c whatever the nesting of the tags. For colour
        // the red channel alone is spelled, in decimal: #102030 gives c16, since hex 10 is 16.
        std::string tags = std::string(l.bold ? "b" : "") + (l.italic ? "i" : "") + (l.underline ? "u" : "") +
                           (l.colored ? "c" + std::to_string(l.color.r) : "");
        const std::string text = _r.plain.substr(s.begin, s.end - s.begin);
        // Text with the default look gets no brackets, so rejected tags show up as the literal
        // characters they were.
        out += tags.empty() ? text : "[" + tags + ":" + text + "]";
    }
    return out;
}

struct MarkupCase {
    const char* name;
    const char* markup;
    const char* spelled;
};

class RichMarkupTest : public testing::TestWithParam<MarkupCase> {};

TEST_P(RichMarkupTest, ParsesIntoLookedSpans) {
    RichText r;
    ParseRichText(GetParam().markup, r);
    EXPECT_EQ(Spell(r), GetParam().spelled);
}

// Tags need not close in the order they opened: in outer_closed_first, </b> ends bold while italic
// runs on, so z is spelled [i:z]. Markup that can't be understood stays in the plain text instead
// of vanishing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichMarkupTest,
    testing::Values(MarkupCase{"plain", "Play", "Play"},
                    MarkupCase{"bold_word", "a <b>big</b> win", "a [b:big] win"},
                    MarkupCase{"nested", "<b>x<i>y</i></b>z", "[b:x][bi:y]z"},
                    MarkupCase{"outer_closed_first", "<b>x<i>y</b>z</i>", "[b:x][bi:y][i:z]"},
                    MarkupCase{"colour", "<color=#ff0000>red</color>!", "[c255:red]!"},
                    MarkupCase{"quoted_colour_with_alpha", "<color=\"#00ff0080\">g</color>", "[c0:g]"},
                    MarkupCase{"icon_forms", "<sprite name=\"star\"> <sprite=coin>", "{star} {coin}"},
                    MarkupCase{"icon_inside_colour", "<color=#102030>1<sprite=star></color>",
                               "[c16:1]{star}"},
                    MarkupCase{"unknown_tags_stay", "a<blink>b</x>", "a<blink>b</x>"},
                    MarkupCase{"stray_close_stays", "a</b>c", "a</b>c"},
                    MarkupCase{"bad_colour_stays", "<color=red>r</color>", "<color=red>r</color>"},
                    MarkupCase{"unclosed_bracket", "a < b", "a < b"}),
    [](const testing::TestParamInfo<MarkupCase>& _info) { return std::string(_info.param.name); });

TextStyle RichStyle(TextLanguage _language) {
    TextStyle style;
    style.language = _language;
    style.size = 40;
    // Keeps the text on one line for width and icon checks; the wrapping test turns it back on.
    style.wrap = false;
    style.richText = true;
    style.color = {0, 0, 0, 1};
    return style;
}

TEST(RichText, ColouredRunsAreDrawnInTheirColour) {
    const TextLabel& label =
        Fonts().Render("ab <color=#ff0000>RED</color> cd", RichStyle(TextLanguage::Latin), 0, 0);
    ASSERT_FALSE(label.Empty());
    int red = 0, dark = 0;
    for (const Color32& p : label.texture->RawTopDown()) {
        // Skips the faint rims of glyphs, whose colour is a poor guide. Of the rest, a pixel
        // counts as red or dark only when clearly one of them.
        if (p.a < 200) continue;
        if (p.r > 200 && p.g < 60) ++red;
        if (p.r < 60 && p.g < 60) ++dark;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(dark, 20);
}

TEST(RichText, BoldRunsAreWiderThanTheSameTextPlain) {
    const TextLabel& plain = Fonts().Render("Wide words here", RichStyle(TextLanguage::Latin), 0, 0);
    // Copied now so that the comparison doesn't depend on the first reference outliving the second
    // Render call.
    const int plainWidth = plain.width;
    const TextLabel& bold = Fonts().Render("<b>Wide words here</b>", RichStyle(TextLanguage::Latin), 0, 0);
    EXPECT_GT(bold.width, plainWidth);
}

struct IconCase {
    const char* name;
    TextLanguage language;
    const char* markup;
    // Says where the icon must appear, not which way the script runs: true fits an icon written
    // first in Arabic and also one written last in Latin.
    bool iconOnTheRight;
};

class RichIconTest : public testing::TestWithParam<IconCase> {};

// An icon written first is read first: on the left in left-to-right scripts, on the right in
// Arabic; the room kept for it is inside the label and about a line high.
TEST_P(RichIconTest, IconsKeepTheirPlaceInReadingOrder) {
    const TextLabel& label = Fonts().Render(GetParam().markup, RichStyle(GetParam().language), 0, 0);
    ASSERT_FALSE(label.Empty());
    ASSERT_EQ(label.icons.size(), 1u);
    const TextLabel::Icon& icon = label.icons[0];
    EXPECT_EQ(icon.name, "star");
    EXPECT_GE(icon.x, 0);
    EXPECT_LE(icon.x + icon.size, label.width);
    EXPECT_GT(icon.size, label.height / 2);
    const int centre = icon.x + icon.size / 2;
    // The centre must fall in an outer third. For a label 300 wide that means beyond 200 on the
    // right or before 100 on the left, so an icon in the middle fails both ways.
    if (GetParam().iconOnTheRight)
        EXPECT_GT(centre, label.width * 2 / 3);
    else
        EXPECT_LT(centre, label.width / 3);
}

// The Arabic case with a number puts a left-to-right run of digits, in its own bold span, inside a
// right-to-left line; the icon must still end up on the right.
INSTANTIATE_TEST_SUITE_P(
    Scripts, RichIconTest,
    testing::Values(IconCase{"latin", TextLanguage::Latin, "<sprite=star> collect more", false},
                    IconCase{"japanese", TextLanguage::Japanese, "<sprite=star>をもっと集めよう", false},
                    IconCase{"thai", TextLanguage::Thai, "<sprite=star> สะสมเพิ่มอีก", false},
                    IconCase{"arabic", TextLanguage::Arabic, "<sprite=star> اجمع المزيد", true},
                    IconCase{"arabic_with_number", TextLanguage::Arabic, "<sprite=star> <b>12</b> اجمع",
                             true},
                    IconCase{"latin_icon_last", TextLanguage::Latin, "collect more <sprite=star>", true}),
    [](const testing::TestParamInfo<IconCase>& _info) { return std::string(_info.param.name); });

TEST(RichText, WrappedRunsKeepTheirLookOnTheNextLine) {
    TextStyle style = RichStyle(TextLanguage::Latin);
    // With a limit of 200 and size 40 the sentence can't fit on one line, so the colour has to
    // carry across a wrap.
    style.wrap = true;
    const TextLabel& label =
        Fonts().Render("<color=#ff0000>red words that wrap onto a second line</color>", style, 200, 0);
    ASSERT_GT(label.lineCount, 1);
    // Red ink in the bottom half too.
    int redBelow = 0;
    // Rows run from the top, so starting at half the height looks at the later lines. The index y
    // * width + x needs the texture to be exactly label.width wide.
    const auto& px = label.texture->RawTopDown();
    for (int y = label.height / 2; y < label.height; ++y)
        for (int x = 0; x < label.width; ++x) {
            const Color32& p = px[static_cast<size_t>(y) * label.width + x];
            if (p.a > 200 && p.r > 200 && p.g < 60) ++redBelow;
        }
    EXPECT_GT(redBelow, 20);
}

struct CaseCase {
    const char* name;
    const char* text;
    const char* locale;
    const char* upper;
};

class UpperCaseTest : public testing::TestWithParam<CaseCase> {};

// The mapping works on whole strings, not character for character: "ß" becomes the two letters
// "SS", so the result can have more characters than the input.
TEST_P(UpperCaseTest, FullUnicodeCaseMapping) {
    EXPECT_EQ(ToUpperCase(GetParam().text, GetParam().locale), GetParam().upper);
}

// Tags get no special treatment: <b> turns into <B>, while [0] has no letters to change.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpperCaseTest,
    testing::Values(CaseCase{"ascii", "play", "en", "PLAY"},
                    CaseCase{"accent_sharp_s_cyrillic", "éßж", "", "ÉSSЖ"},
                    CaseCase{"german_sharp_s", "Großartig", "de", "GROSSARTIG"},
                    CaseCase{"french", "réussi à l'œuvre", "fr", "RÉUSSI À L'ŒUVRE"},
                    CaseCase{"russian", "нажми, чтобы играть", "ru", "НАЖМИ, ЧТОБЫ ИГРАТЬ"},
                    CaseCase{"portuguese", "ação", "pt_BR", "AÇÃO"},
                    CaseCase{"uncased_scripts_stay", "开始 プレイ เล่น العب", "", "开始 プレイ เล่น العب"},
                    CaseCase{"placeholders_and_tags_stay_readable", "[0] <b>x</b>", "", "[0] <B>X</B>"}),
    [](const testing::TestParamInfo<CaseCase>& _info) { return std::string(_info.param.name); });

}  // namespace
}  // namespace lark
