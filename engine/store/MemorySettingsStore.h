#pragma once
// A settings store that lives in memory only: for unit tests, and the last resort when no
// settings file can be written. Also serves as the read cache of the file-backed store.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace lark {

class MemorySettingsStore final : public SettingsStore {
public:
    MemorySettingsStore() = default;

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<StoreEntry> Entries() const override;
    bool ReplaceAll(const std::vector<StoreEntry>& entries, std::string* error) override;
    void Flush() override {}

    size_t Size() const { return values_.size(); }

    // True when the entry's value type is a known one; otherwise *error says which key. Shared
    // with the file-backed store so that both refuse the same input.
    static bool ValidateEntry(const StoreEntry& entry, std::string* error);

private:
    struct Value {
        StoreValueType type = StoreValueType::Int;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };
    // Transparent comparator: lookups by string_view without building a std::string.
    std::map<std::string, Value, std::less<>> values_;

    Value& Slot(std::string_view key);
};

}  // namespace lark
