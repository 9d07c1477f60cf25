/*
 * Turns one flat JSON object into typed values and hands them to readers that bring their own
 * defaults. The file-backed service loads the cache first and the settings file second, so the
 * fresher source replaces the older one. After that EndFrame calls CheckForChanges, which compares
 * the file's stamp, parses the text, writes the cache and then delivers the set to listeners.
 * Parsing fills a separate set, so values_ changes only once a whole text has been accepted.
 */
#include "engine/services/RemoteSettings.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"

namespace lark {

namespace {

// A file that could not be used is renamed to <file>.bad, so it is not read again and stays
// there for whoever wants to see what was wrong with it.
void SetAside(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    // Appends to the name without a separator: settings.json becomes settings.json.bad in the same
    // folder. An older .bad file of that name is replaced.
    aside += ".bad";
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec)
        Log::Warning("Cannot set " + file.string() + " aside: " + ec.message());
    else
        Log::Warning("Set " + file.string() + " aside as " + aside.string());
}

}  // namespace

// One unusable value rejects the whole text: {"A": 1, "B": "x"} returns false and A is not kept.
// An empty object is accepted and gives an empty set.
bool ParseRemoteValueSet(std::string_view text, std::string_view fileName, RemoteValueSet& out,
                         std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = std::string(fileName) + ": " + why;
        return false;
    };
    nlohmann::json doc;
    if (!TryParseJson(text, fileName, doc, error)) return false;
    if (!doc.is_object()) return fail("expected one object of key/value pairs");
    RemoteValueSet values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        RemoteValue v;
        if (it->is_boolean()) {
            v.kind = RemoteValue::Kind::Bool;
            v.boolValue = it->get<bool>();
        } else if (it->is_number()) {
            // Integers and fractions both become a double, which holds every 32-bit int exactly.
            // Whether 4 serves as an int or a float is decided later by the getter.
            v.kind = RemoteValue::Kind::Number;
            v.number = it->get<double>();
        } else {
            return fail("value of \"" + it.key() + "\" is neither a bool nor a number");
        }
        values[it.key()] = v;
    }
    out = std::move(values);
    return true;
}

// --- RemoteSettings --------------------------------------------------------------------------

const RemoteValue* RemoteSettings::Find(std::string_view key) const {
    // The map's transparent comparator looks up the string_view without building a string. The
    // returned pointer is good only until the set is replaced.
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool RemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
    const RemoteValue* v = Find(key);
    if (!v) return defaultValue;
    if (v->kind != RemoteValue::Kind::Bool) {
        Log::Warning("Remote setting " + std::string(key) + " is not a bool; using the default");
        return defaultValue;
    }
    return v->boolValue;
}

float RemoteSettings::GetFloat(std::string_view key, float defaultValue) const {
    const RemoteValue* v = Find(key);
    if (!v) return defaultValue;
    // The range is checked before the cast, because converting a double beyond float's range is
    // undefined. 1e300 therefore gives the default.
    if (v->kind != RemoteValue::Kind::Number || std::abs(v->number) > std::numeric_limits<float>::max()) {
        Log::Warning("Remote setting " + std::string(key) + " is not a float; using the default");
        return defaultValue;
    }
    return static_cast<float>(v->number);
}

int RemoteSettings::GetInt(std::string_view key, int defaultValue) const {
    const RemoteValue* v = Find(key);
    if (!v) return defaultValue;
    // 4.0 passes and reads as 4. 2.5 fails because trunc gives 2, and 3000000000 fails because it
    // exceeds the largest int, where the cast below would be undefined.
    const bool integral = v->kind == RemoteValue::Kind::Number && std::trunc(v->number) == v->number &&
                          v->number >= std::numeric_limits<int>::min() &&
                          v->number <= std::numeric_limits<int>::max();
    if (!integral) {
        Log::Warning("Remote setting " + std::string(key) + " is not an int; using the default");
        return defaultValue;
    }
    return static_cast<int>(v->number);
}

int RemoteSettings::AddUpdatedListener(Listener listener) {
    // Handles count up from 1 and removal does not free them, so an old handle cannot hit a newer
    // listener.
    const int handle = nextHandle_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void RemoteSettings::RemoveUpdatedListener(int handle) {
    std::erase_if(listeners_, [handle](const auto& l) { return l.first == handle; });
}

void RemoteSettings::Deliver(RemoteValueSet values) {
    // The new set is in place before the first listener runs, so a listener that reads a setting
    // sees the new value.
    values_ = std::move(values);
    // A copy: a listener may unsubscribe while being told.
    auto listeners = listeners_;
    // A listener added during this round is first told at the next delivery. Empty functions are
    // skipped because calling one throws.
    for (auto& [handle, listener] : listeners)
        if (listener) listener();
}

// --- FileRemoteSettings ----------------------------------------------------------------------

FileRemoteSettings::FileRemoteSettings(std::filesystem::path settingsFile, std::filesystem::path cacheFile)
    : settingsFile_(std::move(settingsFile)), cacheFile_(std::move(cacheFile)) {
    RemoteValueSet cached;
    std::string text, error;
    if (!cacheFile_.empty() && ReadWholeFile(cacheFile_, text)) {
        if (ParseRemoteValueSet(text, cacheFile_.string(), cached, &error)) {
            Preload(std::move(cached));
        } else {
            Log::Warning("Ignoring the remote settings cache: " + error);
            SetAside(cacheFile_);
        }
    }
    // The stamp is taken before the file is read, so a later write that changes time or size is
    // noticed by the next check.
    lastSeen_ = StampOf();
    if (!lastSeen_.exists) return;
    RemoteValueSet fresh;
    if (ReadSettingsFile(fresh, text)) {
        Preload(std::move(fresh));
        WriteCache(text);
    }
}

void FileRemoteSettings::UseFirstStartValues(const std::filesystem::path& shippedFile) {
    std::error_code ec;
    // lastSeen_ comes from the constructor or the latest check, so this belongs after
    // construction. The shipped values are only preloaded, not written to the cache.
    if (lastSeen_.exists || (!cacheFile_.empty() && std::filesystem::exists(cacheFile_, ec))) return;
    std::string text, error;
    if (!ReadWholeFile(shippedFile, text)) {
        Log::Warning("No first-start remote settings at " + shippedFile.string() + "; using the fallbacks");
        return;
    }
    RemoteValueSet shipped;
    if (!ParseRemoteValueSet(text, shippedFile.string(), shipped, &error)) {
        Log::Warning("Ignoring the first-start remote settings: " + error);
        return;
    }
    Preload(std::move(shipped));
}

// exists is set last, after both queries succeed. A file that vanishes between the calls therefore
// counts as absent instead of throwing.
FileRemoteSettings::Stamp FileRemoteSettings::StampOf() const {
    Stamp s;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(settingsFile_, ec)) return s;
    s.time = std::filesystem::last_write_time(settingsFile_, ec);
    if (ec) return s;
    s.size = std::filesystem::file_size(settingsFile_, ec);
    if (ec) return s;
    s.exists = true;
    return s;
}

// A file that cannot be read stays where it is, while one that does not parse is renamed. Neither
// case touches values_.
bool FileRemoteSettings::ReadSettingsFile(RemoteValueSet& out, std::string& text) const {
    if (!ReadWholeFile(settingsFile_, text)) {
        Log::Warning("Cannot read remote settings file " + settingsFile_.string() +
                     "; keeping the last good values");
        return false;
    }
    std::string error;
    if (!ParseRemoteValueSet(text, settingsFile_.string(), out, &error)) {
        Log::Error(error + "; keeping the last good values");
        SetAside(settingsFile_);
        return false;
    }
    return true;
}

void FileRemoteSettings::WriteCache(const std::string& text) const {
    if (cacheFile_.empty()) return;
    std::error_code ec;
    if (cacheFile_.has_parent_path()) std::filesystem::create_directories(cacheFile_.parent_path(), ec);
    // Written aside and moved over, so a crash mid-write never leaves a half cache.
    std::filesystem::path temp = cacheFile_;
    // The temporary file sits beside the cache, which keeps the rename within one folder.
    temp += ".tmp";
    {
        // The block destroys the stream before the rename, so no text is still waiting in its
        // buffer when the file is moved.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            Log::Warning("Cannot write the remote settings cache " + temp.string());
            return;
        }
    }
    std::filesystem::rename(temp, cacheFile_, ec);
    if (ec)
        Log::Warning("Cannot write the remote settings cache " + cacheFile_.string() + ": " + ec.message());
}

bool FileRemoteSettings::CheckForChanges() {
    const Stamp now = StampOf();
    if (now == lastSeen_) return false;
    // Remembered before reading, so a file that fails is not retried at each poll but only when
    // its stamp changes again.
    lastSeen_ = now;
    // A file that went away leaves the values as they are.
    if (!now.exists) return false;
    RemoteValueSet fresh;
    std::string text;
    if (!ReadSettingsFile(fresh, text)) return false;
    Log::Info("Remote settings updated from " + settingsFile_.string());
    WriteCache(text);
    Deliver(std::move(fresh));
    return true;
}

void FileRemoteSettings::EndFrame(Runtime& runtime) {
    const double now = runtime.time().realtimeAsDouble();
    // nextPoll_ starts at 0, so the first frame looks at once. With an interval of 1.0, a look at
    // 5.0 makes a frame at 5.99 return and one at 6.02 look, moving the next to 7.02. The tiny
    // tolerance absorbs rounding in the sum.
    if (now + 1e-9 < nextPoll_) return;
    nextPoll_ = now + pollInterval;
    CheckForChanges();
}

std::filesystem::path RemoteSettingsFilePath(const std::filesystem::path& dataDir) {
    return dataDir / "remote_settings.json";
}

std::filesystem::path RemoteSettingsCachePath(const std::filesystem::path& dataDir) {
    return dataDir / "remote_settings.cache.json";
}

}  // namespace lark
