#pragma once
// Remotely tunable key/value pairs. A delivered set replaces the previous one as a whole;
// readers ask for a key with a default and get the default when the key is absent or holds
// another kind of value. Listeners hear about every new set, on the main thread.
//
// On a desktop the set comes from a JSON file in the data folder,
//
//   { "ScratchieLevelFrequency": 4, "BannerEnabled": true, "CoinBoostDurationHrs": 0.5 }
//
// polled for changes from the frame loop. The last good set is kept in a cache file, so an
// offline start sees the values of the previous run. A malformed settings file or cache is
// logged and set aside as <file>.bad: it changes nothing, and the last good values (or the
// fallbacks) stay.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace lark {

struct RemoteValue {
    enum class Kind { Bool, Number };
    Kind kind = Kind::Number;
    bool boolValue = false;
    double number = 0;
    bool operator==(const RemoteValue&) const = default;
};

using RemoteValueSet = std::map<std::string, RemoteValue, std::less<>>;

// Parses a set from JSON text: one flat object of bools and numbers. On failure returns
// false and *error names the file and, for syntax errors, the line and column.
bool ParseRemoteValueSet(std::string_view text, std::string_view fileName, RemoteValueSet& out,
                         std::string* error);

class RemoteSettings {
public:
    RemoteSettings() = default;
    virtual ~RemoteSettings() = default;
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    bool GetBool(std::string_view key, bool defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    // Integral numbers only; 2.5 under an int key reads as the default.
    int GetInt(std::string_view key, int defaultValue) const;
    const RemoteValueSet& Values() const { return values_; }

    using Listener = std::function<void()>;
    // Returns a handle for RemoveUpdatedListener.
    int AddUpdatedListener(Listener listener);
    void RemoveUpdatedListener(int handle);

protected:
    // Installs a new set and tells the listeners.
    void Deliver(RemoteValueSet values);
    // Installs a set without telling anyone (the cached set at construction).
    void Preload(RemoteValueSet values) { values_ = std::move(values); }

private:
    const RemoteValue* Find(std::string_view key) const;

    RemoteValueSet values_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
};

// A service fed by hand: for tests, and for runs that have no settings file.
class MemoryRemoteSettings final : public RemoteSettings {
public:
    void Set(RemoteValueSet values) { Deliver(std::move(values)); }
};

class FileRemoteSettings final : public RemoteSettings, public RuntimeSystem {
public:
    // Reads the cache, then the settings file, before returning; no listener is told.
    FileRemoteSettings(std::filesystem::path settingsFile, std::filesystem::path cacheFile);

    // The set the service hands an install it has never served (the operator's values, shipped
    // with the game): used while there is neither a cache nor a settings file, so a first start
    // offline plays with them rather than with the bare fallbacks. A malformed file is logged
    // and changes nothing.
    void UseFirstStartValues(const std::filesystem::path& shippedFile);

    // Re-reads the file when its modification time or size changed since the last look.
    // Returns true when a new set was delivered.
    bool CheckForChanges();

    // Seconds of real time between two looks at the file from the frame loop.
    double pollInterval = 1.0;
    void EndFrame(Runtime& runtime) override;

    const std::filesystem::path& settingsFile() const { return settingsFile_; }
    const std::filesystem::path& cacheFile() const { return cacheFile_; }

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp StampOf() const;
    // Reads and parses the settings file; on success fills out and the raw text.
    bool ReadSettingsFile(RemoteValueSet& out, std::string& text) const;
    void WriteCache(const std::string& text) const;

    std::filesystem::path settingsFile_, cacheFile_;
    Stamp lastSeen_;
    double nextPoll_ = 0;
};

// remote_settings.json and remote_settings.cache.json inside the data folder.
std::filesystem::path RemoteSettingsFilePath(const std::filesystem::path& dataDir);
std::filesystem::path RemoteSettingsCachePath(const std::filesystem::path& dataDir);

}  // namespace lark
