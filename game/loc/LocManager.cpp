/*
 * Holds the game's texts and serves them by row, id or name in the current language. The
 * constructor loads fonts and table, Start picks the language, and lookups index the table with
 * currentLanguage as it stands at the call. SetLanguage switches that field, refreshes the labels,
 * then calls the listeners; saving the choice is a separate step, which LocNotifier adds. Rows
 * count from 1 for callers but from 0 in allText, so lookups check the range and subtract one.
 */
#include "game/loc/LocManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/store/SettingsStore.h"
#include "game/loc/DeviceLanguage.h"
#include "game/loc/UILocLabelBase.h"

namespace Larkmoor {

LocManager* LocManager::instance = nullptr;

namespace {
const std::string kEmpty;

// _token must not be empty: an empty one matches everywhere and the loop would not end. With an
// empty value "[[0]0]" becomes "[0]", which stays, because the search resumes at index 1.
void ReplaceAll(std::string& _text, std::string_view _token, std::string_view _value) {
    std::size_t at = 0;
    while ((at = _text.find(_token, at)) != std::string::npos) {
        _text.replace(at, _token.size(), _value);
        at += _value.size();  // never rescan the inserted value, so "[0]" -> "[0]" terminates
    }
}

// The closing bracket keeps index 1 from matching inside "[12]".
std::string Token(std::size_t _index) {
    std::string token = "[";
    token += std::to_string(_index);
    token += ']';
    return token;
}
}  // namespace

// Each pass works on the result of the one before: "[0]" with values "[1]" and "x" ends as "x",
// while "[1]" with "x" and "[0]" ends as "[0]". Placeholders numbered past the last value stay in
// the text.
void SubstitutePlaceholders(std::string& _text, const std::vector<std::optional<std::string>>& _values) {
    for (std::size_t i = 0; i < _values.size(); ++i)
        ReplaceAll(_text, Token(i), _values[i] ? std::string_view(*_values[i]) : std::string_view{});
}

void SubstitutePlaceholders(std::string& _text, std::initializer_list<std::string_view> _values) {
    std::size_t i = 0;
    for (std::string_view value : _values) ReplaceAll(_text, Token(i++), value);
}

LocManager::LocManager(std::string_view _assetRoot, lark::SettingsStore& _store,
                       FontOverrideLoader _fontLoader)
    : store_(_store) {
    // Checked before loading, so a second manager is turned away without reading any resources.
    lark::CheckSingleInstance(instance, this, "LocManager");
    LoadFontOverrides(_fontLoader);
    allText = LoadLocTable(_assetRoot);
    // Registered only once fully loaded: a failed start-up leaves no half-made instance behind.
    lark::ClaimSingleInstance(instance, this, "LocManager");
}

LocManager::~LocManager() {
    lark::ReleaseSingleInstance(instance, this);
}

// An empty loader leaves every slot empty. Missing overrides only log a warning, whereas a bad
// table stops construction.
void LocManager::LoadFontOverrides(const FontOverrideLoader& _loader) {
    std::string missing;
    for (LocLanguages language : AllLocLanguages()) {
        auto& slot = fontOverrides[ToIndex(language)];
        slot = _loader ? _loader(FontOverrideResourceName(language)) : std::nullopt;
        // English is drawn with the default fonts and needs no override.
        if (!slot && language != LocLanguages::English)
            missing += ", " + std::string(LocLanguageName(language));
    }
    if (!missing.empty()) lark::Log::Warning("No FontOverride found for " + missing);
}

void LocManager::Start(LocLanguages _deviceLanguage) {
    LocLanguages language = _deviceLanguage;
    if (store_.HasKey(CurrentLanguageKey)) {
        const int stored = store_.GetInt(CurrentLanguageKey, ToIndex(_deviceLanguage));
        if (IsValidLocLanguage(stored))
            language = static_cast<LocLanguages>(stored);
        else
            lark::Log::Warning("Stored language " + std::to_string(stored) +
                               " is unknown; using the device language");
    }
    // Catches a bad _deviceLanguage, since a stored value was checked above; lookups index arrays
    // with this value unchecked.
    if (!IsValidLocLanguage(ToIndex(language))) language = DefaultLocLanguage;
    currentLanguage = language;
    // Listeners are not called and nothing is saved here, so starting in the device language does
    // not count as the player's choice.
    RefreshAllLocalizedText();
}

void LocManager::Start() {
    Start(DeviceLanguage());
}

bool LocManager::Get(int _csvLineNo, std::string& _text) const {
    if (_csvLineNo < 1 || _csvLineNo > RowCount()) {
        _text.clear();
        return false;
    }
    _text = allText[_csvLineNo - 1].Get(currentLanguage);
    return true;
}

// The reference points into allText and keeps to the language of the call, so fetch the text again
// after a switch.
const std::string& LocManager::Get(int _csvLineNo) const {
    if (_csvLineNo < 1 || _csvLineNo > RowCount()) return kEmpty;
    return allText[_csvLineNo - 1].Get(currentLanguage);
}

const std::string& LocManager::Get(LocIDs _id) const {
    return Get(ToRow(_id));
}

const std::string& LocManager::Get(LocIDs _id, LocLanguages _language) const {
    const int row = ToRow(_id);
    // Checked although callers pass known ids: a short table must not read past its end.
    if (row < 1 || row > RowCount() || !IsValidLocLanguage(ToIndex(_language))) return kEmpty;
    return allText[row - 1].Get(_language);
}

const std::string& LocManager::Get(std::string_view _locID) const {
    return Get(_locID, currentLanguage);
}

// Only an unknown name is logged; a known id whose row lies past the table's end silently gives
// the empty string.
const std::string& LocManager::Get(std::string_view _locID, LocLanguages _language) const {
    const std::optional<LocIDs> id = ParseLocID(_locID);
    if (!id) {
        lark::Log::Warning("Unknown loc id '" + std::string(_locID) + "'");
        return kEmpty;
    }
    return Get(*id, _language);
}

std::string LocManager::Format(LocIDs _id, std::initializer_list<std::string_view> _values) const {
    return Format(ToRow(_id), _values);
}

std::string LocManager::Format(int _csvLineNo, std::initializer_list<std::string_view> _values) const {
    std::string text = Get(_csvLineNo);
    SubstitutePlaceholders(text, _values);
    return text;
}

void LocManager::SetLanguage(LocLanguages _language) {
    if (!IsValidLocLanguage(ToIndex(_language))) {
        lark::Log::Warning("Ignoring unknown language " + std::to_string(ToIndex(_language)));
        return;
    }
    // Set before the refresh, because lookups without an explicit language read this field.
    // Choosing the language already current still refreshes and notifies.
    currentLanguage = _language;
    RefreshAllLocalizedText();
    const auto listeners = listeners_;  // a listener may remove itself
    // A listener removed during this round is still called from the copy, and one added waits for
    // the next change.
    for (const auto& [handle, listener] : listeners)
        if (listener) listener(currentLanguage);
}

void LocManager::SaveLanguageSelection() {
    store_.SetInt(CurrentLanguageKey, ToIndex(currentLanguage));
    store_.Flush();
}

bool LocManager::HasChosenLanguage() const {
    return store_.HasKey(CurrentLanguageKey);
}

void LocManager::RefreshAllLocalizedText() {
    // A copy: refreshing a label may create or destroy others.
    const std::vector<UILocLabelBase*> labels = UILocLabelBase::AllLabels();
    for (UILocLabelBase* label : labels) label->Refresh();
}

// Returns index + 1, which leaves 0 free for "none". The first of several equal keys wins, and an
// empty _key never matches rows whose key cell is empty.
int LocManager::RowOfKey(std::string_view _key) const {
    if (_key.empty()) return 0;
    for (size_t i = 0; i < allText.size(); ++i)
        if (allText[i].key == _key) return static_cast<int>(i) + 1;
    return 0;
}

const FontOverrideScriptable* LocManager::GetOverrideFont() const {
    const auto& slot = fontOverrides[ToIndex(currentLanguage)];
    return slot ? &*slot : nullptr;
}

std::string_view LocManager::GetLanguageOverrideFont() const {
    const FontOverrideScriptable* o = GetOverrideFont();
    return o ? std::string_view(o->font) : std::string_view{};
}

std::string_view LocManager::GetLanguageOverrideTMPFont() const {
    const FontOverrideScriptable* o = GetOverrideFont();
    return o ? std::string_view(o->tmpFont) : std::string_view{};
}

int LocManager::AddLanguageListener(LanguageListener _listener) {
    // Handles are not reused after removal, so an old one cannot remove a newer listener.
    const int handle = nextListenerHandle_++;
    listeners_.emplace_back(handle, std::move(_listener));
    return handle;
}

void LocManager::RemoveLanguageListener(int _handle) {
    std::erase_if(listeners_, [_handle](const auto& entry) { return entry.first == _handle; });
}

void LocNotifier::ChangeLanguage(bool _increase) {
    LocManager* manager = LocManager::instance;
    if (!manager) return;
    // Steps wrap at both ends: from Arabic (12) up gives 13, which becomes 0, and from English (0)
    // down gives -1, which becomes 12.
    int next = ToIndex(manager->currentLanguage) + (_increase ? 1 : -1);
    if (next >= LocLanguageCount) next = 0;
    if (next < 0) next = LocLanguageCount - 1;
    manager->SetLanguage(static_cast<LocLanguages>(next));
    manager->SaveLanguageSelection();
}

void LocNotifier::ChangeLanguage(int _language) {
    LocManager* manager = LocManager::instance;
    if (!manager) return;
    // SetLanguage would also refuse the value, but the save after it would still record the
    // current language as the player's choice.
    if (!IsValidLocLanguage(_language)) {
        lark::Log::Warning("Ignoring unknown language " + std::to_string(_language));
        return;
    }
    manager->SetLanguage(static_cast<LocLanguages>(_language));
    manager->SaveLanguageSelection();
}

}  // namespace Larkmoor
