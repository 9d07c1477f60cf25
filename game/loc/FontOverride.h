#pragma once
// Per-language font overrides: scripts the default (Latin) fonts cannot show get their own font
// family and a size scale. The renderer resolves a family name to an actual font file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/loc/LocLanguages.h"

namespace Larkmoor {

struct FontOverrideScriptable {
    std::string font;     // family for ordinary text labels
    std::string tmpFont;  // family for rich text labels
    float fontSizePercentage = 1.0f;
    float tmpFontSizePercentage = 1.0f;
};

// Font families the renderer knows.
namespace FontFamilies {
inline constexpr std::string_view Latin = "latin";  // Latin and Cyrillic
inline constexpr std::string_view ChineseSimplified = "cjk-sc";
inline constexpr std::string_view ChineseTraditional = "cjk-tc";
inline constexpr std::string_view Japanese = "cjk-jp";
inline constexpr std::string_view Korean = "cjk-kr";
inline constexpr std::string_view Thai = "thai";
inline constexpr std::string_view Arabic = "arabic";
}  // namespace FontFamilies

// "Localisation/<member name>_FontOverride", e.g. "Localisation/Japanese_FontOverride".
std::string FontOverrideResourceName(LocLanguages _language);

// Family a language's text is drawn with.
std::string_view FontFamilyFor(LocLanguages _language);

// Finds an override resource by name; none when there is no such resource.
using FontOverrideLoader = std::function<std::optional<FontOverrideScriptable>(std::string_view)>;

// The override resources shipped with the game. English uses the default fonts and has none.
std::optional<FontOverrideScriptable> LoadShippedFontOverride(std::string_view _resourceName);

}  // namespace Larkmoor
