#pragma once
// Where the game keeps the player's files on a desktop.

#include <string>
#include <string_view>

namespace lark {

// The settings file inside the data folder.
inline constexpr std::string_view kSettingsFileName = "settings.db";

// $XDG_DATA_HOME/larkmoor, else $HOME/.local/share/larkmoor. Relative or empty values are
// ignored, as XDG asks; with no usable home at all, the account's home from the password
// database, and as a last resort "larkmoor" in the working folder.
std::string DefaultDataDir();

// dataDir/settings.db
std::string SettingsFilePath(const std::string& dataDir);

}  // namespace lark
