/*
 * Plays sound bank items on a fixed set of voices and keeps the books on them: which item each
 * voice holds, its age, its gain and a log of plays. Play resolves a name, picks a voice, and
 * hands the sound itself to StartVoice; EndVoice is the one way a voice is freed. Gain combines
 * item volume with category volume, level and mute, and changing any category setting updates the
 * voices already sounding. Advance must be called regularly, since it moves the clock and frees
 * one-shots that have finished.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace lark {

// The arrays are sized from bank_, not from the parameter, which has been moved from by then. They
// are indexed by category and item id.
AudioPlayer::AudioPlayer(SoundBank bank)
    : bank_(std::move(bank)),
      categoryVolume_(bank_.Categories().size(), 1.0f),
      categoryMuted_(bank_.Categories().size(), 0),
      categoryLevel_(bank_.Categories().size(), 1.0f),
      playCount_(static_cast<size_t>(bank_.Count()), 0) {}

SoundBank::ItemId AudioPlayer::Resolve(std::string_view name) const {
    // An empty name means no sound and passes silently; an unknown one is warned about once per
    // name, so a call repeated each frame doesn't flood the log.
    if (name.empty()) return SoundBank::kNoItem;
    const SoundBank::ItemId id = bank_.Find(name);
    if (id == SoundBank::kNoItem && warned_.find(name) == warned_.end()) {
        warned_.emplace(name);
        Log::Warning("Audio item \"" + std::string(name) + "\" is not in the sound bank");
    }
    return id;
}

float AudioPlayer::GainOf(SoundBank::ItemId item) const {
    const auto c = static_cast<size_t>(bank_.CategoryOf(item));
    // Item volume 0.8, category volume 0.5 and level 0.5 give 0.2. Mute is kept apart from the
    // factors, so unmuting brings back the earlier gain.
    return categoryMuted_[c] ? 0.0f : bank_.Item(item).volume * categoryVolume_[c] * categoryLevel_[c];
}

// Sends new gains to voices already sounding; voices started later take theirs in Play.
void AudioPlayer::RegainCategory(int category) {
    for (int v = 0; v < kMaxVoices; ++v) {
        const SoundBank::ItemId id = voices_[static_cast<size_t>(v)].item;
        if (id != SoundBank::kNoItem && bank_.CategoryOf(id) == category) SetVoiceGain(v, GainOf(id));
    }
}

int AudioPlayer::NewestVoice(SoundBank::ItemId item) const {
    int newest = -1;
    for (int v = 0; v < kMaxVoices; ++v) {
        const Voice& voice = voices_[static_cast<size_t>(v)];
        // Order numbers grow with each Play, so the highest marks the newest voice whatever slot
        // it sits in.
        if (voice.item == item && (newest < 0 || voice.order > voices_[static_cast<size_t>(newest)].order))
            newest = v;
    }
    return newest;
}

int AudioPlayer::PickVoice(SoundBank::ItemId item) {
    // Past the per-item limit, the oldest voice of this item makes room.
    int sameCount = 0, oldestSame = -1, freeVoice = -1, oldestShot = -1, oldestAny = -1;
    // A negative b means no candidate yet, so the first voice examined is taken.
    auto older = [this](int a, int b) {
        return b < 0 || voices_[static_cast<size_t>(a)].order < voices_[static_cast<size_t>(b)].order;
    };
    for (int v = 0; v < kMaxVoices; ++v) {
        const Voice& voice = voices_[static_cast<size_t>(v)];
        if (voice.item == SoundBank::kNoItem) {
            if (freeVoice < 0) freeVoice = v;
            continue;
        }
        if (voice.item == item) {
            ++sameCount;
            if (older(v, oldestSame)) oldestSame = v;
        }
        if (!bank_.Item(voice.item).loop && older(v, oldestShot)) oldestShot = v;
        if (older(v, oldestAny)) oldestAny = v;
    }
    // Checked before free voices, so an item at its limit replaces its own oldest voice even when
    // other slots are empty.
    if (sameCount >= kMaxVoicesPerItem) return oldestSame;
    if (freeVoice >= 0) return freeVoice;
    // All voices busy: a one-shot is cut before any loop is.
    return oldestShot >= 0 ? oldestShot : oldestAny;
}

void AudioPlayer::EndVoice(int voice) {
    // The voice is stopped while its slot still names the item; only then is the slot marked free.
    StopVoice(voice);
    voices_[static_cast<size_t>(voice)] = Voice{};
}

void AudioPlayer::Play(std::string_view name) {
    const SoundBank::ItemId id = Resolve(name);
    if (id == SoundBank::kNoItem) return;
    const AudioItem& item = bank_.Item(id);
    // A loop that is already sounding carries on untouched, and the repeated call is neither
    // logged nor counted.
    if (item.loop && NewestVoice(id) >= 0) return;

    const int v = PickVoice(id);
    // PickVoice may return a busy voice, which has to be ended before its slot is overwritten.
    if (voices_[static_cast<size_t>(v)].item != SoundBank::kNoItem) EndVoice(v);
    voices_[static_cast<size_t>(v)] = Voice{id, 0.0f, nextOrder_++};
    StartVoice(v, id, GainOf(id));

    // The log is a ring: once full, each play overwrites the oldest entry. The counts below are
    // not limited by its capacity.
    log_[static_cast<size_t>(logHead_)] = LogEntry{id, time_};
    logHead_ = (logHead_ + 1) % kPlayLogCapacity;
    logSize_ = std::min(logSize_ + 1, kPlayLogCapacity);
    ++playCount_[static_cast<size_t>(id)];
}

void AudioPlayer::Stop(std::string_view name) {
    const SoundBank::ItemId id = Resolve(name);
    if (id == SoundBank::kNoItem) return;
    for (int v = 0; v < kMaxVoices; ++v)
        if (voices_[static_cast<size_t>(v)].item == id) EndVoice(v);
}

bool AudioPlayer::IsPlaying(std::string_view name) const {
    const SoundBank::ItemId id = Resolve(name);
    return id != SoundBank::kNoItem && NewestVoice(id) >= 0;
}

void AudioPlayer::SetCategoryVolume(std::string_view category, float volume) {
    volume = ClampVolume(volume);
    const int c = bank_.FindCategory(category);
    if (c < 0) {
        // A category with no items yet (settings may list one): remember it for CategoryVolume.
        if (auto it = otherCategoryVolume_.find(category); it != otherCategoryVolume_.end())
            it->second = volume;
        else
            otherCategoryVolume_.emplace(std::string(category), volume);
        return;
    }
    // An unchanged volume skips the pass over the voices.
    if (categoryVolume_[static_cast<size_t>(c)] == volume) return;
    categoryVolume_[static_cast<size_t>(c)] = volume;
    RegainCategory(c);
}

// Returns the volume as heard, not as set: after setting volume 0.5 and level 0.5 it gives 0.25,
// and 0 while muted. Categories without items follow the same rule from the remembered values,
// with 1 for whatever was never set.
float AudioPlayer::CategoryVolume(std::string_view category) const {
    const int c = bank_.FindCategory(category);
    if (c >= 0)
        return categoryMuted_[static_cast<size_t>(c)]
                   ? 0.0f
                   : categoryVolume_[static_cast<size_t>(c)] * categoryLevel_[static_cast<size_t>(c)];
    if (CategoryMuted(category)) return 0.0f;
    auto it = otherCategoryVolume_.find(category);
    return (it == otherCategoryVolume_.end() ? 1.0f : it->second) * CategoryLevel(category);
}

void AudioPlayer::SetCategoryLevel(std::string_view category, float level) {
    level = ClampVolume(level);
    const int c = bank_.FindCategory(category);
    if (c < 0) {
        if (auto it = otherCategoryLevel_.find(category); it != otherCategoryLevel_.end())
            it->second = level;
        else
            otherCategoryLevel_.emplace(std::string(category), level);
        return;
    }
    if (categoryLevel_[static_cast<size_t>(c)] == level) return;
    categoryLevel_[static_cast<size_t>(c)] = level;
    RegainCategory(c);
}

float AudioPlayer::CategoryLevel(std::string_view category) const {
    const int c = bank_.FindCategory(category);
    if (c >= 0) return categoryLevel_[static_cast<size_t>(c)];
    auto it = otherCategoryLevel_.find(category);
    return it == otherCategoryLevel_.end() ? 1.0f : it->second;
}

void AudioPlayer::SetCategoryMuted(std::string_view category, bool muted) {
    const int c = bank_.FindCategory(category);
    if (c < 0) {
        // Removing the name first keeps it in the list at most once, however often it is muted.
        std::erase(otherCategoryMuted_, category);
        if (muted) otherCategoryMuted_.emplace_back(category);
        return;
    }
    if ((categoryMuted_[static_cast<size_t>(c)] != 0) == muted) return;
    categoryMuted_[static_cast<size_t>(c)] = muted ? 1 : 0;
    RegainCategory(c);
}

bool AudioPlayer::CategoryMuted(std::string_view category) const {
    const int c = bank_.FindCategory(category);
    if (c < 0)
        return std::find(otherCategoryMuted_.begin(), otherCategoryMuted_.end(), category) !=
               otherCategoryMuted_.end();
    return categoryMuted_[static_cast<size_t>(c)] != 0;
}

void AudioPlayer::StopCategory(std::string_view category) {
    const int c = bank_.FindCategory(category);
    if (c < 0) return;
    for (int v = 0; v < kMaxVoices; ++v) {
        const SoundBank::ItemId id = voices_[static_cast<size_t>(v)].item;
        if (id != SoundBank::kNoItem && bank_.CategoryOf(id) == c) EndVoice(v);
    }
}

void AudioPlayer::StopAll() {
    for (int v = 0; v < kMaxVoices; ++v)
        if (voices_[static_cast<size_t>(v)].item != SoundBank::kNoItem) EndVoice(v);
}

void AudioPlayer::Advance(float dt) {
    // The negated comparison rejects NaN as well as negative steps. One NaN or infinite step would
    // otherwise spoil time_ and the voices' elapsed times for good.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) return;
    time_ += dt;
    for (int v = 0; v < kMaxVoices; ++v) {
        Voice& voice = voices_[static_cast<size_t>(v)];
        if (voice.item == SoundBank::kNoItem) continue;
        voice.elapsed += dt;
        const AudioItem& item = bank_.Item(voice.item);
        // Loops never finish here; they end through a stop call or when PickVoice gives their slot
        // away.
        if (!item.loop && VoiceFinished(v, item, voice.elapsed)) EndVoice(v);
    }
}

std::vector<AudioPlayer::PlayingItem> AudioPlayer::Playing() const {
    std::vector<int> order;
    for (int v = 0; v < kMaxVoices; ++v)
        if (voices_[static_cast<size_t>(v)].item != SoundBank::kNoItem) order.push_back(v);
    // Slots are reused, so slot order says nothing about age; sorting by order lists the oldest
    // play first.
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return voices_[static_cast<size_t>(a)].order < voices_[static_cast<size_t>(b)].order;
    });
    std::vector<PlayingItem> out;
    out.reserve(order.size());
    for (int v : order) {
        const Voice& voice = voices_[static_cast<size_t>(v)];
        const AudioItem& item = bank_.Item(voice.item);
        out.push_back({item.name, item.category, voice.elapsed, GainOf(voice.item), item.loop});
    }
    return out;
}

// Reports the newest voice when several play the item. -1 stands for an unknown or silent item,
// since 0 is a valid time for one just started.
float AudioPlayer::PlayTime(std::string_view name) const {
    const SoundBank::ItemId id = Resolve(name);
    if (id == SoundBank::kNoItem) return -1.0f;
    const int v = NewestVoice(id);
    return v < 0 ? -1.0f : voices_[static_cast<size_t>(v)].elapsed;
}

std::vector<AudioPlayer::PlayRecord> AudioPlayer::PlayLog() const {
    std::vector<PlayRecord> out;
    out.reserve(static_cast<size_t>(logSize_));
    // Steps back from the next write position to the oldest entry. With head 3 and size 3 that is
    // slot 0; when the log is full it is the head itself. Adding the capacity keeps the left side
    // of % from going negative.
    const int first = (logHead_ - logSize_ + kPlayLogCapacity) % kPlayLogCapacity;
    for (int i = 0; i < logSize_; ++i) {
        const LogEntry& e = log_[static_cast<size_t>((first + i) % kPlayLogCapacity)];
        out.push_back({bank_.Item(e.item).name, e.time});
    }
    return out;
}

int AudioPlayer::TotalPlayCount() const {
    int total = 0;
    for (const int n : playCount_) total += n;
    return total;
}

int AudioPlayer::PlayCount(std::string_view name) const {
    // Looks the name up directly instead of through Resolve, so asking about an unknown item gives
    // 0 without a warning.
    const SoundBank::ItemId id = bank_.Find(name);
    return id == SoundBank::kNoItem ? 0 : playCount_[static_cast<size_t>(id)];
}

namespace {
AudioPlayer* g_currentPlayer = nullptr;
}

AudioPlayer* AudioPlayer::Current() {
    return g_currentPlayer;
}
// Only stores the pointer: it takes no ownership and leaves the previous player's voices running.
void AudioPlayer::SetCurrent(AudioPlayer* player) {
    g_currentPlayer = player;
}

}  // namespace lark
