/*
 * Picks the game's language from the environment's POSIX locale. The first non-empty locale
 * variable is cut into lower-case language, script and region, and the language is looked up in a
 * table; Chinese is settled apart, because its script or region chooses the variant. Whatever
 * finds no match ends at DefaultLocLanguage, so there is no failure result to handle.
 */
#include "game/loc/DeviceLanguage.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace Larkmoor {

namespace {

// Folds ASCII letters only, so the result does not depend on the process's C locale.
std::string Lower(std::string_view _text) {
    std::string out(_text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct LocaleParts {
    std::string language;  // "zh"
    std::string script;    // "hant"
    std::string region;    // "tw"
};

// language[_-]script?[_-]region?[.encoding][@modifier]
LocaleParts Split(std::string_view _locale) {
    const std::size_t end = _locale.find_first_of(".@");
    const std::string_view name = _locale.substr(0, end);

    LocaleParts parts;
    std::size_t start = 0;
    bool first = true;
    // An empty name or a trailing separator gives one last empty piece, which substr allows at
    // start == size; the final pass then moves start to size + 1 and ends the loop.
    while (start <= name.size()) {
        std::size_t stop = name.find_first_of("_-", start);
        if (stop == std::string_view::npos) stop = name.size();
        const std::string piece = Lower(name.substr(start, stop - start));
        if (first) {
            parts.language = piece;
            first = false;
        } else if (piece.size() == 4 && parts.script.empty()) {
            // Length tells a script from a region: "zh_TW" leaves script empty and sets region to
            // "tw".
            parts.script = piece;
        } else if (!piece.empty() && parts.region.empty()) {
            parts.region = piece;
        }
        start = stop + 1;
    }
    return parts;
}

LocLanguages ChineseVariant(const LocaleParts& _parts) {
    // Script outranks region: "zh_Hans_HK" is Simplified, though "hk" alone means Traditional.
    if (_parts.script == "hans") return LocLanguages::Chinese_Simplified;
    if (_parts.script == "hant") return LocLanguages::Chinese_Traditional;
    const std::string& r = _parts.region;
    if (r == "cn" || r == "sg" || r == "my") return LocLanguages::Chinese_Simplified;
    if (r == "tw" || r == "hk" || r == "mo") return LocLanguages::Chinese_Traditional;
    return DefaultLocLanguage;
}

}  // namespace

LocLanguages LocLanguageFromLocale(std::string_view _locale) {
    const LocaleParts parts = Split(_locale);
    static constexpr std::array<std::pair<std::string_view, LocLanguages>, 11> kByCode = {{
        {"ar", LocLanguages::Arabic},
        {"fr", LocLanguages::French},
        {"de", LocLanguages::German},
        {"it", LocLanguages::Italian},
        {"ja", LocLanguages::Japanese},
        {"ko", LocLanguages::Korean},
        {"pt", LocLanguages::Brazilian_Portuguese},
        {"ru", LocLanguages::Russian},
        {"es", LocLanguages::Spanish},
        {"th", LocLanguages::Thai},
        {"en", LocLanguages::English},
    }};
    if (parts.language == "zh") return ChineseVariant(parts);
    // Region plays no part here, so "pt_PT" also gives Brazilian_Portuguese.
    for (const auto& [code, language] : kByCode)
        if (parts.language == code) return language;
    return DefaultLocLanguage;
}

std::string DeviceLocale(const EnvironmentLookup& _getenv) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = _getenv ? _getenv(variable) : nullptr;
        // An empty variable counts as unset. "C" does not, so LC_ALL=C hides LANG and leads to the
        // default language.
        if (value && *value) return value;
    }
    return {};
}

std::string DeviceLocale() {
    return DeviceLocale([](const char* _name) -> const char* { return std::getenv(_name); });
}

LocLanguages DeviceLanguage(const EnvironmentLookup& _getenv) {
    return LocLanguageFromLocale(DeviceLocale(_getenv));
}

LocLanguages DeviceLanguage() {
    return LocLanguageFromLocale(DeviceLocale());
}

}  // namespace Larkmoor
