/*
 * Keeps items and categories in vectors whose positions are their ids, with maps from name to
 * position for lookup. Nothing is ever removed, so an id stays valid even when its item is
 * replaced.
 */
#include "engine/audio/SoundBank.h"

namespace lark {

SoundBank::ItemId SoundBank::Add(AudioItem item) {
    item.volume = ClampVolume(item.volume);
    // Players use the sound without a null check, so a missing one becomes an empty sound of
    // duration 0.
    if (!item.sound) item.sound = std::make_shared<Sound>();
    const int category = InternCategory(item.category);
    if (auto it = byName_.find(item.name); it != byName_.end()) {
        // A replacement keeps the old id, and both vectors change together because they share that
        // index.
        items_[static_cast<size_t>(it->second)] = std::move(item);
        itemCategory_[static_cast<size_t>(it->second)] = category;
        return it->second;
    }
    const ItemId id = static_cast<ItemId>(items_.size());
    // Copy the name into the map before the item is moved away.
    byName_.emplace(item.name, id);
    items_.push_back(std::move(item));
    itemCategory_.push_back(category);
    return id;
}

SoundBank::ItemId SoundBank::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? kNoItem : it->second;
}

int SoundBank::FindCategory(std::string_view category) const {
    auto it = categoryIndex_.find(category);
    return it == categoryIndex_.end() ? -1 : it->second;
}

int SoundBank::InternCategory(const std::string& category) {
    if (auto it = categoryIndex_.find(category); it != categoryIndex_.end()) return it->second;
    const int index = static_cast<int>(categories_.size());
    categories_.push_back(category);
    categoryIndex_.emplace(category, index);
    return index;
}

}  // namespace lark
