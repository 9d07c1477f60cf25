// Where lines may break, per language, and that wrapped labels break only there.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/LineBreaks.h"
#include "engine/render/Text.h"

namespace lark {
namespace {

// Checks line breaking at two levels: the raw break offsets from FindLineBreaks, and the lines
// FontLibrary makes when it wraps a label. Pieces cuts the text at those offsets so the first
// suite can compare readable strings; whatever follows the last offset is dropped, so a non-empty
// case passes just when the end of the text is itself reported as a break. The second suite maps
// wrapped lines back to byte offsets in the source and looks those up among the same breaks.
std::vector<std::string> Pieces(std::string_view text, std::string_view locale) {
    std::vector<uint32_t> breaks;
    FindLineBreaks(text, locale, breaks);
    std::vector<std::string> pieces;
    uint32_t from = 0;
    for (uint32_t at : breaks) {
        pieces.emplace_back(text.substr(from, at - from));
        from = at;
    }
    return pieces;
}

struct BreakCase {
    const char* name;
    const char* locale;
    const char* text;
    // Joined in order, these give back the whole text; spaces stay at the end of the piece before
    // them.
    std::vector<std::string> pieces;
};

class LineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, PiecesEndWhereALineMayBreak) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(Pieces(c.text, c.locale), c.pieces) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Text, LineBreaks,
    ::testing::Values(BreakCase{"English words keep their spaces, hyphenated ones stay whole",
                                "",
                                "Save the well-known hero - now!",
                                {"Save ", "the ", "well-known ", "hero ", "- ", "now!"}},
                      // Thai has no spaces: the dictionary finds the words.
                      BreakCase{"Thai words",
                                "th",
                                "คุณแน่ใจหรือไม่ว่าต้องการออกจากเกม?",
                                {"คุณ", "แน่ใจ", "หรือ", "ไม่", "ว่า", "ต้องการ", "ออก", "จาก", "เกม?"}},
                      // Between any two characters, but never before small kana, the
                      // long-vowel mark or closing punctuation.
                      BreakCase{"Japanese",
                                "ja@lb=strict",
                                "キャラクターを守ろう。",
                                {"キャ", "ラ", "ク", "ター", "を", "守", "ろ", "う。"}},
                      BreakCase{"Korean words stay whole",
                                "ko",
                                "선을 그려서 구하세요.",
                                {"선을 ", "그려서 ", "구하세요."}},
                      BreakCase{"empty", "th", "", {}}),
    [](const auto& param) {
        // gtest wants letters, digits and underscores in a parameter name, so the other characters
        // these names use are replaced. A new name with different punctuation needs it added here.
        std::string n = param.param.name;
        for (char& ch : n)
            if (ch == ' ' || ch == '-' || ch == ',') ch = '_';
        return n;
    });

struct WrapCase {
    const char* name;
    TextLanguage language;
    // Given to FindLineBreaks while language goes to WrapLines, so the two must stand for the same
    // language or the comparison means nothing.
    const char* locale;
    const char* text;
    int width;
};

class WrapsAtBreaks : public ::testing::TestWithParam<WrapCase> {};

// A line of a wrapped label starts only where the language allows a break, so no Thai word
// is cut between its letters.
TEST_P(WrapsAtBreaks, EveryLineStartsAtABreak) {
    const WrapCase& c = GetParam();
    static FontLibrary fonts;
    std::vector<std::string> lines;
    fonts.WrapLines(c.text, FontRole::Body, c.language, 24, c.width, lines);
    ASSERT_GT(lines.size(), 2u) << c.name << ": the width should force several lines";
    std::vector<uint32_t> breaks;
    const std::string text = c.text;
    FindLineBreaks(text, c.locale, breaks);
    size_t from = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // Searching from the end of the previous line keeps repeated text from matching too early.
        const size_t at = text.find(lines[i], from);
        ASSERT_NE(at, std::string::npos) << c.name << ": line " << i << " not in the text";
        // A break offset lies after the spaces, but a wrapped line may come back without them. If
        // the first line is "Draw a", it ends at 6 and the skip moves on to 7, where "line"
        // starts.
        size_t next = at + lines[i].size();
        while (next < text.size() && text[next] == ' ') ++next;
        EXPECT_NE(std::find(breaks.begin(), breaks.end(), next), breaks.end())
            << c.name << ": line " << i + 1 << " starts mid-word after \"" << lines[i] << "\"";
        from = next;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Text, WrapsAtBreaks,
    ::testing::Values(WrapCase{"Thai", TextLanguage::Thai, "th",
                               "คุณแน่ใจหรือไม่ว่าต้องการออกจากเกม? ความคืบหน้าของคุณจะถูกบันทึกไว้", 140},
                      WrapCase{"Japanese", TextLanguage::Japanese, "ja@lb=strict",
                               "線を描いてキャラクターを守ろう。大砲に気をつけて！", 150},
                      WrapCase{"English", TextLanguage::Latin, "",
                               "Draw a line to save the little hero from the well-aimed cannon", 160}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace lark
