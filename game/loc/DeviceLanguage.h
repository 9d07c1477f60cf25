#pragma once
// The device language, taken from the POSIX locale of the environment.

#include <functional>
#include <string>
#include <string_view>

#include "game/loc/LocLanguages.h"

namespace Larkmoor {

// Maps a locale name such as "ja_JP.UTF-8", "pt-BR", "zh_Hant_TW" or "sr_RS@latin" to the
// language the game shows; anything unsupported (including "C", "POSIX" and Chinese without
// a script or region) gives the default language.
LocLanguages LocLanguageFromLocale(std::string_view _locale);

// Returns the value of a variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The locale that governs message texts: the first non-empty of LC_ALL, LC_MESSAGES and LANG;
// empty when none is set.
std::string DeviceLocale(const EnvironmentLookup& _getenv);
std::string DeviceLocale();

LocLanguages DeviceLanguage(const EnvironmentLookup& _getenv);
LocLanguages DeviceLanguage();

}  // namespace Larkmoor
