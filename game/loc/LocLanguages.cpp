/*
 * Keeps the names and locale codes of the languages in arrays indexed by enum value, so both must
 * follow the enum's order. Lookups by language check the index first and give an empty view when
 * it is out of range.
 */
#include "game/loc/LocLanguages.h"

namespace Larkmoor {

namespace {
constexpr std::array<std::string_view, LocLanguageCount> kNames = {
    "English",
    "French",
    "Italian",
    "German",
    "Spanish",
    "Chinese_Simplified",
    "Chinese_Traditional",
    "Japanese",
    "Korean",
    "Brazilian_Portuguese",
    "Russian",
    "Thai",
    "Arabic",
};

// Casting each index relies on the enum values running from 0 without gaps.
constexpr std::array<LocLanguages, LocLanguageCount> MakeAll() {
    std::array<LocLanguages, LocLanguageCount> all{};
    for (int i = 0; i < LocLanguageCount; ++i) all[i] = static_cast<LocLanguages>(i);
    return all;
}
constexpr std::array<LocLanguages, LocLanguageCount> kAll = MakeAll();
}  // namespace

std::string_view LocLanguageName(LocLanguages _language) {
    const int index = ToIndex(_language);
    return IsValidLocLanguage(index) ? kNames[index] : std::string_view{};
}

// Matches the exact member name: "Thai" is found, "thai" and the code "th" are not.
std::optional<LocLanguages> ParseLocLanguage(std::string_view _name) {
    for (int i = 0; i < LocLanguageCount; ++i)
        if (kNames[i] == _name) return static_cast<LocLanguages>(i);
    return std::nullopt;
}

std::string_view LocLanguageCode(LocLanguages _language) {
    // Each code maps back to its own language through LocLanguageFromLocale.
    static constexpr std::array<std::string_view, LocLanguageCount> kCodes = {
        "en", "fr", "it", "de", "es", "zh_Hans", "zh_Hant", "ja", "ko", "pt_BR", "ru", "th", "ar"};
    const int index = ToIndex(_language);
    return IsValidLocLanguage(index) ? kCodes[index] : std::string_view{};
}

const std::array<LocLanguages, LocLanguageCount>& AllLocLanguages() {
    return kAll;
}

}  // namespace Larkmoor
