/*
 * Holds the shipped font overrides as one constant table and answers two questions from it: which
 * family draws a language, and which override a resource name stands for. Resource names are built
 * from LocLanguageName, so renaming a language there also changes the name its override is found
 * under.
 */
#include "game/loc/FontOverride.h"

#include <array>

namespace Larkmoor {

namespace {

struct ShippedOverride {
    LocLanguages language;
    std::string_view family;
    float sizePercentage;  // CJK and Thai glyphs look large next to Latin ones at equal size
};

// One row for each language but English, in any order, since lookups compare the language field. A
// surplus row fails to compile; a missing one leaves a zeroed entry with an empty family.
constexpr std::array<ShippedOverride, LocLanguageCount - 1> kShipped = {{
    {LocLanguages::French, FontFamilies::Latin, 1.0f},
    {LocLanguages::Italian, FontFamilies::Latin, 1.0f},
    {LocLanguages::German, FontFamilies::Latin, 1.0f},
    {LocLanguages::Spanish, FontFamilies::Latin, 1.0f},
    {LocLanguages::Chinese_Simplified, FontFamilies::ChineseSimplified, 0.9f},
    {LocLanguages::Chinese_Traditional, FontFamilies::ChineseTraditional, 0.9f},
    {LocLanguages::Japanese, FontFamilies::Japanese, 0.9f},
    {LocLanguages::Korean, FontFamilies::Korean, 0.9f},
    {LocLanguages::Brazilian_Portuguese, FontFamilies::Latin, 1.0f},
    {LocLanguages::Russian, FontFamilies::Latin, 1.0f},
    {LocLanguages::Thai, FontFamilies::Thai, 0.9f},
    {LocLanguages::Arabic, FontFamilies::Arabic, 1.0f},
}};

}  // namespace

std::string FontOverrideResourceName(LocLanguages _language) {
    return "Localisation/" + std::string(LocLanguageName(_language)) + "_FontOverride";
}

std::string_view FontFamilyFor(LocLanguages _language) {
    for (const ShippedOverride& s : kShipped)
        if (s.language == _language) return s.family;
    return FontFamilies::Latin;
}

std::optional<FontOverrideScriptable> LoadShippedFontOverride(std::string_view _resourceName) {
    for (const ShippedOverride& s : kShipped) {
        // Compares whole names, case included: "Localisation/Thai_FontOverride" gives family
        // "thai" at 0.9 for both label kinds, while English's name matches no row.
        if (FontOverrideResourceName(s.language) != _resourceName) continue;
        FontOverrideScriptable o;
        o.font = std::string(s.family);
        o.tmpFont = std::string(s.family);
        o.fontSizePercentage = s.sizePercentage;
        o.tmpFontSizePercentage = s.sizePercentage;
        return o;
    }
    return std::nullopt;
}

}  // namespace Larkmoor
