/*
 * Checks the parser that turns tab-separated text into rows of a key and one text per language,
 * and the loader that reads such a table from an asset folder. Most tests build their input with
 * Row, SameRow and Lines and pass it straight to ParseLocTable; the last two go through
 * LoadLocTable and a TempAssets folder. Bad input is reported by throwing LocTableError, and its
 * message is part of what is compared.
 */
#include <gtest/gtest.h>

#include "game/loc/LocTable.h"
#include "tests/loc/LocTestSupport.h"

using namespace Larkmoor;
using namespace LarkmoorTest;

namespace {

// Success is turned into a text as well, so a case that parses against expectation fails the
// comparison with a readable result.
std::string ErrorOf(const std::string& _text) {
    try {
        ParseLocTable(_text);
    } catch (const LocTableError& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(LocTable, EachLanguageReadsItsOwnColumnAndTheKeyColumnIsNotText) {
    const auto rows = ParseLocTable(Lines({Row("KEY", "h"), Row("Play", "p")}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].key, "Play");
    for (LocLanguages language : AllLocLanguages())
        EXPECT_EQ(rows[1].Get(language), std::string("p").append(std::to_string(ToIndex(language))))
            << LocLanguageName(language);
}

TEST(LocTable, CellsAreUnescapedAndLineEndsNormalised) {
    // Windows line ends, an escaped line break, extra columns beyond the languages.
    std::string text = SameRow("a", "one\\ntwo") + "\tspare\textra\r\n" + Row("b", "x") + "\r\n";
    const auto rows = ParseLocTable(text);
    ASSERT_EQ(rows.size(), 2u);
    // Arabic is the last language, so its cell is followed by the spare columns here and must end
    // at the tab. The input holds a backslash and an 'n', which become one line break.
    EXPECT_EQ(rows[0].Get(LocLanguages::Arabic), "one\ntwo");
    EXPECT_EQ(rows[1].Get(LocLanguages::Arabic), "x12");  // no stray '\r' on the last column
    EXPECT_EQ(rows[0].Get(LocLanguages::English), "one\ntwo");
}

TEST(LocTable, EmptyCellsStayEmpty) {
    std::string line = "k\tHello";
    // The line ends in twelve tabs. Each must count as an empty cell, or the row would be too
    // short to be accepted.
    for (int i = 1; i < LocLanguageCount; ++i) line += "\t";
    const auto rows = ParseLocTable(line);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Get(LocLanguages::English), "Hello");
    EXPECT_EQ(rows[0].Get(LocLanguages::French), "");
    EXPECT_EQ(rows[0].Get(LocLanguages::Arabic), "");
}

TEST(LocTable, BlankLinesDoNotTakeRowNumbers) {
    struct Case {
        const char* name;
        std::string between;
    };
    const Case cases[] = {
        {"empty", ""},
        {"spaces", "   "},
        {"tabs", "\t\t\t"},
        {"mixed white space", " \t \r"},
    };
    for (const Case& c : cases) {
        const auto rows = ParseLocTable(Lines({Row("a", "a"), c.between, Row("b", "b")}));
        ASSERT_EQ(rows.size(), 2u) << c.name;
        // Texts are looked up by row number, so a blank line that produced a row would shift each
        // text after it.
        EXPECT_EQ(rows[1].Get(LocLanguages::English), "b0") << c.name;
    }
}

TEST(LocTable, MalformedRowsNameTheirLineAndShowIt) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string shortRow = Row("short", "s", 12);
    const Case cases[] = {
        {"a row one column short, after a blank line", Lines({Row("a", "a"), "", shortRow}),
         "Error parsing 'CSVs/Loc_Strings.tsv' line 3: Incorrect number of columns (has 12, expected 13\n" +
             shortRow},
        // A line of exactly one space is a row, so it is checked like one.
        {"a single space", Lines({Row("a", "a"), " "}),
         "Error parsing 'CSVs/Loc_Strings.tsv' line 2: Incorrect number of columns (has 1, expected 13\n "},
        // Without a tab the whole line is taken as the text columns.
        {"no key column", "alone",
         "Error parsing 'CSVs/Loc_Strings.tsv' line 1: Incorrect number of columns (has 1, expected "
         "13\nalone"},
        // A game without texts cannot start.
        {"no rows at all", "\n  \n\t\n", "CSVs/Loc_Strings.tsv: the table has no rows"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.expected) << c.name;
}

TEST(LocTable, MissingTableFileIsAStartUpError) {
    TempAssets assets;  // no table written
    try {
        LoadLocTable(assets.Root());
        FAIL() << "expected an error";
    } catch (const LocTableError& e) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the rest open.
        EXPECT_EQ(std::string(e.what()).rfind("Could not open CSV file Resources/CSVs/Loc_Strings", 0), 0u)
            << e.what();
    }
}

TEST(LocTable, LoadsTheTableBelowTheAssetRoot) {
    TempAssets assets;
    assets.WriteTable(Lines({Row("KEY", "h"), Row("Yes", "y")}));
    // The extra slash checks that a root ending in a separator works too.
    const auto rows = LoadLocTable(assets.Root() + "/");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Get(LocLanguages::Japanese), "y7");
}
