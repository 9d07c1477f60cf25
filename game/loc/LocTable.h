#pragma once
// The text table: a tab-separated resource, one row per string, a key column for the authors
// and then one column per language (LocLanguages order).

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/loc/LocLanguages.h"

namespace Larkmoor {

struct LanguageStrings {
    std::string key;  // the authors' first column; the game addresses rows by number
    std::array<std::string, LocLanguageCount> strings;

    const std::string& Get(LocLanguages _language) const { return strings[ToIndex(_language)]; }
};

// A missing or malformed table: start-up cannot go on without the game's texts.
class LocTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resource path below the asset root (without the file extension).
inline constexpr std::string_view LocTableResource = "CSVs/Loc_Strings";
inline constexpr std::string_view LocTableFileExtension = ".tsv";

// CSVs/Loc_Strings.tsv, and the same below the asset root.
std::string LocTableFile();
std::string LocTablePath(std::string_view _assetRoot);

// Parses the table text. Blank lines are not rows (a line of exactly one space is). Row k of
// the result answers row number k + 1. Throws LocTableError naming the file and the line (from
// 1) of the first row with fewer text columns than there are languages, or when there is no
// row at all.
std::vector<LanguageStrings> ParseLocTable(std::string_view _text,
                                           std::string_view _fileName = "CSVs/Loc_Strings.tsv");

// Reads and parses the table below the asset root; throws LocTableError when it cannot be read.
std::vector<LanguageStrings> LoadLocTable(std::string_view _assetRoot);

}  // namespace Larkmoor
