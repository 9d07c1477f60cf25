// Checks on the text table the game ships: every named row is where code expects it, every
// language has every text, and translations keep the placeholders code fills in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "game/loc/LocIDs.h"
#include "game/loc/LocTable.h"

using namespace Larkmoor;

namespace {

std::string AssetRoot() {
    const char* env = std::getenv("LARKMOOR_ASSETS");
    // A variable that is set but empty counts as not set, so the assets folder below the source
    // directory is used.
    return env && *env ? std::string(env) : std::string(LARKMOOR_SOURCE_DIR) + "/assets";
}

// The table is loaded on the first call and then shared by the tests. If loading throws, the
// static stays uninitialised and the next call tries again. Row numbers start at 1, so row n is at
// index n - 1.
const std::vector<LanguageStrings>& Shipped() {
    static const std::vector<LanguageStrings> rows = LoadLocTable(AssetRoot());
    return rows;
}

// A multiset ignores order but counts repeats. A translation may turn "[0] of [1]" around, but
// losing one of two "[0]" tokens makes a difference.
std::multiset<std::string> Placeholders(const std::string& _text) {
    static const std::regex token(R"(\[\d+\]|\{\d+\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(_text.begin(), _text.end(), token); it != std::sregex_iterator();
         ++it)
        found.insert(it->str());
    return found;
}

bool IsValidUtf8(const std::string& _bytes) {
    std::size_t i = 0;
    while (i < _bytes.size()) {
        const auto c = static_cast<unsigned char>(_bytes[i]);
        // The lead byte tells how many continuation bytes follow, and -1 marks a byte that cannot
        // start a character. For the bytes C3 A9, C3 >> 5 is 6, so one byte must follow, and A9 >>
        // 6 is 2 as required.
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // The character needs extra + 1 bytes. With two bytes left and extra = 2 it is cut off,
        // and returning here keeps the loop below from reading past the end.
        if (extra < 0 || _bytes.size() - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(_bytes[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

// The row is one-based and must exist, since its key is read for the message.
std::string Where(int _row, LocLanguages _language) {
    return "row " + std::to_string(_row) + " (" + Shipped()[_row - 1].key + "), " +
           std::string(LocLanguageName(_language));
}

}  // namespace

TEST(ShippedTable, IsUtf8AndItsColumnsAreInLanguageOrder) {
    // The file is read raw and in binary mode, so the check sees the exact bytes rather than
    // parsed cells.
    std::ifstream file(LocTablePath(AssetRoot()), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_TRUE(IsValidUtf8(bytes.str()));

    ASSERT_FALSE(Shipped().empty());
    // The header row holds the language names, so two swapped columns show up here.
    for (LocLanguages language : AllLocLanguages())
        EXPECT_EQ(Shipped()[0].Get(language), LocLanguageName(language));
}

TEST(ShippedTable, EveryNamedRowIsInItsPlaceAndTranslated) {
    const int rows = static_cast<int>(Shipped().size());
    std::set<std::string> keys;
    // insert reports false in second when the key is already there, which marks a duplicate.
    for (const LanguageStrings& row : Shipped())
        EXPECT_TRUE(keys.insert(row.key).second) << "duplicate " << row.key;

    for (LocIDs id : AllLocIDs()) {
        const int row = ToRow(id);
        // This has to stop the test, because the next check indexes the table with the same row.
        ASSERT_LE(row, rows) << LocIDName(id);
        // The key column names the member, so a row added or lost above shows up here.
        EXPECT_EQ(Shipped()[row - 1].key, LocIDName(id)) << "row " << row;
    }
    for (int row = 1; row <= rows; ++row)
        for (LocLanguages language : AllLocLanguages()) {
            const std::string& text = Shipped()[row - 1].Get(language);
            EXPECT_FALSE(text.empty()) << Where(row, language);
            // Position 0 means the first character is not white space. A cell of nothing but white
            // space gives npos and fails too.
            EXPECT_EQ(text.find_first_not_of(" \t\n"), 0u)
                << Where(row, language) << " starts with white space";
            EXPECT_NE(text.back(), ' ') << Where(row, language) << " ends with a space";
        }
}

TEST(ShippedTable, TranslationsKeepThePlaceholders) {
    const int rows = static_cast<int>(Shipped().size());
    for (int row = 1; row <= rows; ++row) {
        // English is the reference: each translation must hold the same tokens, equally often.
        const auto expected = Placeholders(Shipped()[row - 1].Get(LocLanguages::English));
        for (LocLanguages language : AllLocLanguages())
            EXPECT_EQ(Placeholders(Shipped()[row - 1].Get(language)), expected) << Where(row, language);
    }
}

TEST(ShippedTable, NonLatinScriptsCarryNoLeftOverEnglish) {
    // Only the product name may stay in Latin letters (two-letter marks such as "OK" pass).
    // Rows that hold a link or a picture path, and the rich-text tags inside prose, are not
    // words a player reads.
    static const std::regex word("[A-Za-z]{3,}");
    static const std::regex linkOrPath("\\S+/\\S+");
    static const std::regex tag("<[^>]*>");
    const LocLanguages scripts[] = {LocLanguages::Chinese_Simplified,
                                    LocLanguages::Chinese_Traditional,
                                    LocLanguages::Japanese,
                                    LocLanguages::Korean,
                                    LocLanguages::Russian,
                                    LocLanguages::Thai,
                                    LocLanguages::Arabic};
    const int rows = static_cast<int>(Shipped().size());
    for (int row = 2; row <= rows; ++row)  // row 1 is the column header
        for (LocLanguages language : scripts) {
            const std::string& cell = Shipped()[row - 1].Get(language);
            // The whole cell must match and \S allows no spaces, so a sentence that merely
            // contains a slash is still checked.
            if (std::regex_match(cell, linkOrPath)) continue;
            // A tag becomes a space, not nothing, so the words around it stay apart. Otherwise
            // "OK<b>OK" would join into "OKOK" and count as a word of three or more letters.
            const std::string text = std::regex_replace(cell, tag, " ");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator();
                 ++it)
                EXPECT_EQ(it->str(), "Larkmoor") << Where(row, language) << ": " << text;
        }
}

TEST(ShippedTable, EachLanguageNamesItselfDifferently) {
    std::set<std::string> names;
    for (LocLanguages language : AllLocLanguages())
        names.insert(Shipped()[ToRow(LocIDs::Current_Language_Name) - 1].Get(language));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(LocLanguageCount));
}
