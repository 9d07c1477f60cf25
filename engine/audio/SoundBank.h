#pragma once
// The registry of audio items: what a name plays, in which category, looped or not, how loud.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/Sound.h"

namespace lark {

struct AudioItem {
    std::string name;
    std::string category;
    bool loop = false;
    float volume = 1.0f;  // the item's own level, 0..1, before its category's volume
    std::shared_ptr<const Sound> sound;
};

// Volumes are 0..1; anything else (NaN included) is brought into range.
inline float ClampVolume(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Hash that lets string-keyed maps be searched with a string_view without building a string.
struct StringViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class SoundBank {
public:
    using ItemId = int;
    static constexpr ItemId kNoItem = -1;

    // Adds an item, or replaces the one of the same name. Returns its id.
    ItemId Add(AudioItem item);

    ItemId Find(std::string_view name) const;
    const AudioItem& Item(ItemId id) const { return items_[static_cast<size_t>(id)]; }
    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<AudioItem>& Items() const { return items_; }

    // Category of an item, as an index into Categories().
    int CategoryOf(ItemId id) const { return itemCategory_[static_cast<size_t>(id)]; }
    int FindCategory(std::string_view category) const;
    const std::vector<std::string>& Categories() const { return categories_; }

private:
    int InternCategory(const std::string& category);

    std::vector<AudioItem> items_;
    std::vector<int> itemCategory_;
    std::unordered_map<std::string, ItemId, StringViewHash, std::equal_to<>> byName_;
    std::vector<std::string> categories_;
    std::unordered_map<std::string, int, StringViewHash, std::equal_to<>> categoryIndex_;
};

}  // namespace lark
