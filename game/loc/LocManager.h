#pragma once
// The single localisation manager: loads the text table and the font overrides at creation,
// picks the language when the scene starts (the player's saved choice, else the device
// language), answers text lookups and tells labels and listeners when the language changes.

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/loc/FontOverride.h"
#include "game/loc/LocIDs.h"
#include "game/loc/LocLanguages.h"
#include "game/loc/LocTable.h"

namespace lark {
class SettingsStore;
}

namespace Larkmoor {

class LocManager {
public:
    // Settings key of the player's chosen language (an int, a LocLanguages value).
    static constexpr std::string_view CurrentLanguageKey = "CurrentLanguage";

    static LocManager* instance;

    // Creation: throws std::logic_error "Singleton instance already created" when another
    // manager exists, and LocTableError when the table is missing or malformed.
    LocManager(std::string_view _assetRoot, lark::SettingsStore& _store,
               FontOverrideLoader _fontLoader = LoadShippedFontOverride);
    ~LocManager();
    LocManager(const LocManager&) = delete;
    LocManager& operator=(const LocManager&) = delete;

    // The scene has started: choose the language and refresh every label.
    void Start(LocLanguages _deviceLanguage);
    void Start();  // with the language of the environment's locale

    // Row lookups in the current language. Rows are 1-based; 0, negatives and rows past the
    // end have no text.
    bool Get(int _csvLineNo, std::string& _text) const;
    const std::string& Get(int _csvLineNo) const;
    const std::string& Get(LocIDs _id) const;
    const std::string& Get(LocIDs _id, LocLanguages _language) const;
    // _locID is a LocIDs member name ("Play"); unknown names log a warning and give "".
    const std::string& Get(std::string_view _locID) const;
    const std::string& Get(std::string_view _locID, LocLanguages _language) const;
    // Marks developer text that still has to go into the table.
    static std::string_view GetLater(std::string_view _text) { return _text; }

    // The row's text with "[0]", "[1]", … replaced by the given values.
    std::string Format(LocIDs _id, std::initializer_list<std::string_view> _values) const;
    std::string Format(int _csvLineNo, std::initializer_list<std::string_view> _values) const;

    void SetLanguage(LocLanguages _language);
    void SaveLanguageSelection();
    // True once the player picked a language (the device language no longer applies).
    bool HasChosenLanguage() const;
    void RefreshAllLocalizedText();

    // The current language's override; null when it has none.
    const FontOverrideScriptable* GetOverrideFont() const;
    // Its family names; empty when there is no override.
    std::string_view GetLanguageOverrideFont() const;
    std::string_view GetLanguageOverrideTMPFont() const;

    int RowCount() const { return static_cast<int>(allText.size()); }
    // The row whose key (the table's first column) is _key; 0 when there is none.
    int RowOfKey(std::string_view _key) const;

    // Called after every language change (after the labels were refreshed). Returns a handle
    // for RemoveLanguageListener.
    using LanguageListener = std::function<void(LocLanguages)>;
    int AddLanguageListener(LanguageListener _listener);
    void RemoveLanguageListener(int _handle);

    std::array<std::optional<FontOverrideScriptable>, LocLanguageCount> fontOverrides;
    std::vector<LanguageStrings> allText;
    LocLanguages currentLanguage = DefaultLocLanguage;

private:
    void LoadFontOverrides(const FontOverrideLoader& _loader);

    lark::SettingsStore& store_;
    std::vector<std::pair<int, LanguageListener>> listeners_;
    int nextListenerHandle_ = 1;
};

// Replaces every "[i]" by _values[i], for i in index order (so a value may itself be rewritten
// by a later one). A missing value (none) removes its placeholder.
void SubstitutePlaceholders(std::string& _text, const std::vector<std::optional<std::string>>& _values);
void SubstitutePlaceholders(std::string& _text, std::initializer_list<std::string_view> _values);

// Language stepping for the settings screen's arrows: each change is applied and saved.
class LocNotifier {
public:
    void ChangeToNextLanguage() { ChangeLanguage(true); }
    void ChangeToPreviousLanguage() { ChangeLanguage(false); }
    void ChangeLanguage(bool _increase);
    void ChangeLanguage(int _language);
};

}  // namespace Larkmoor
