/*
 * Keeps a sorted map of tagged values in which only the field matching the tag carries meaning.
 * Setters obtain an entry through Slot and overwrite all of its fields, while getters check the
 * tag and never convert. Entries and ReplaceAll move the whole content out and in, and a refused
 * import leaves the store as it was.
 */
#include "engine/store/MemorySettingsStore.h"

namespace lark {

bool MemorySettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int MemorySettingsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    // After SetFloat("x", 2), GetInt("x", 7) gives 7, not 2.
    return it != values_.end() && it->second.type == StoreValueType::Int ? it->second.intValue : defaultValue;
}

float MemorySettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == StoreValueType::Float ? it->second.floatValue
                                                                           : defaultValue;
}

std::string MemorySettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.type == StoreValueType::String) return it->second.stringValue;
    return std::string(defaultValue);
}

MemorySettingsStore::Value& MemorySettingsStore::Slot(std::string_view key) {
    auto it = values_.find(key);
    // The key string is built only for a new key. Map references survive later inserts, so the
    // returned one holds until its entry is erased.
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    return it->second;
}

void MemorySettingsStore::SetInt(std::string_view key, int value) {
    Value& slot = Slot(key);
    // The other fields are reset too, since the key may have held another type and Entries copies
    // every field.
    slot.type = StoreValueType::Int;
    slot.intValue = value;
    slot.floatValue = 0;
    slot.stringValue.clear();
}

void MemorySettingsStore::SetFloat(std::string_view key, float value) {
    Value& slot = Slot(key);
    slot.type = StoreValueType::Float;
    slot.intValue = 0;
    slot.floatValue = value;
    slot.stringValue.clear();
}

void MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
    Value& slot = Slot(key);
    slot.type = StoreValueType::String;
    slot.intValue = 0;
    slot.floatValue = 0;
    slot.stringValue.assign(value);  // reuses the old capacity when a key is rewritten
}

void MemorySettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemorySettingsStore::DeleteAll() {
    values_.clear();
}

std::vector<StoreEntry> MemorySettingsStore::Entries() const {
    std::vector<StoreEntry> out;
    out.reserve(values_.size());
    // Map order supplies the sorted result that SettingsStore promises, and
    // SqliteSettingsStore::Unsaved relies on it to merge two lists.
    for (const auto& [key, value] : values_) {
        out.push_back(StoreEntry{key, value.type, value.intValue, value.floatValue, value.stringValue});
    }
    return out;
}

bool MemorySettingsStore::ValidateEntry(const StoreEntry& entry, std::string* error) {
    // A number cast to the enum that matches no case drops out of the switch to the error below.
    switch (entry.type) {
        case StoreValueType::Int:
        case StoreValueType::Float:
        case StoreValueType::String:
            return true;
    }
    if (error) *error = "key \"" + entry.key + "\" has an unknown value type";
    return false;
}

bool MemorySettingsStore::ReplaceAll(const std::vector<StoreEntry>& entries, std::string* error) {
    // Built apart from values_, so the early returns change nothing. An empty list is valid and
    // empties the store.
    std::map<std::string, Value, std::less<>> next;
    for (const StoreEntry& entry : entries) {
        if (!ValidateEntry(entry, error)) return false;
        Value value{entry.type, 0, 0, {}};
        // Only the field of the entry's own type counts; the others are ignored.
        switch (entry.type) {
            case StoreValueType::Int:
                value.intValue = entry.intValue;
                break;
            case StoreValueType::Float:
                value.floatValue = entry.floatValue;
                break;
            case StoreValueType::String:
                value.stringValue = entry.stringValue;
                break;
        }
        // emplace does not overwrite: a second "a" reports false and refuses the whole list, as
        // the plain inserts in WriteWhole do.
        if (!next.emplace(entry.key, std::move(value)).second) {
            if (error) *error = "duplicate key \"" + entry.key + "\"";
            return false;
        }
    }
    values_.swap(next);
    return true;
}

}  // namespace lark
