#pragma once
// The persistent key-value store that holds all of the player's progress: ints, floats and
// strings under case-sensitive string keys.

#include <string>
#include <string_view>
#include <vector>

namespace lark {

enum class StoreValueType { Int, Float, String };

struct StoreEntry {
    std::string key;
    StoreValueType type;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    // Each getter returns the default when the key is absent or holds another type.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    // A Set replaces the key's value and type.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Every key, sorted by key (byte order).
    virtual std::vector<StoreEntry> Entries() const = 0;
    // Replaces the whole content in one transaction; on failure nothing changes and *error says why.
    virtual bool ReplaceAll(const std::vector<StoreEntry>& entries, std::string* error) = 0;
    // Called by the frame loop at the end of every frame: makes this frame's writes durable.
    virtual void Flush() = 0;
    // True while writes could not be made durable and wait for a retry.
    virtual bool WritesPending() const { return false; }
    // While writes are pending: what is not saved, one "key = value" (or "key deleted") each.
    virtual std::vector<std::string> Unsaved() const { return {}; }
};

}  // namespace lark
