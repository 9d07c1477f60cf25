#pragma once
// The languages the text table carries. A language's value is its column after the key column,
// so the order here must match the table's header.

#include <array>
#include <optional>
#include <string_view>

namespace Larkmoor {

enum class LocLanguages : int {
    English = 0,
    French = 1,
    Italian = 2,
    German = 3,
    Spanish = 4,
    Chinese_Simplified = 5,
    Chinese_Traditional = 6,
    Japanese = 7,
    Korean = 8,
    Brazilian_Portuguese = 9,
    Russian = 10,
    Thai = 11,
    Arabic = 12,
};

// Member count of LocLanguages; also the fewest text columns a table row may have.
inline constexpr int LocLanguageCount = 13;

inline constexpr LocLanguages DefaultLocLanguage = LocLanguages::English;

// Member name, e.g. "Chinese_Simplified" (also used to name the font override resources).
std::string_view LocLanguageName(LocLanguages _language);
std::optional<LocLanguages> ParseLocLanguage(std::string_view _name);
// Locale code, e.g. "fr" or "pt_BR" (for the language's own case rules).
std::string_view LocLanguageCode(LocLanguages _language);

constexpr bool IsValidLocLanguage(int _value) {
    return _value >= 0 && _value < LocLanguageCount;
}
constexpr int ToIndex(LocLanguages _language) {
    return static_cast<int>(_language);
}

// Every language in value order.
const std::array<LocLanguages, LocLanguageCount>& AllLocLanguages();

}  // namespace Larkmoor
