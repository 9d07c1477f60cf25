#pragma once
// Plays named audio items and controls named categories. The game only ever talks to this
// interface; the backend (SDL_mixer in a window, silent in headless runs) is picked at start-up.
//
// Rules every backend shares:
// - An unknown name logs one warning per name and does nothing. An empty name is "none" and is
//   ignored quietly.
// - A looped item plays until stopped; playing it again while it plays leaves it running.
// - A one-shot may overlap itself up to kMaxVoicesPerItem times; one more restarts the oldest.
// - An item sounds at its own volume times its category's volume (1 until set); changing a
//   category's volume reaches the items already playing. A muted item still counts as playing.
// - The player's own level of a category (the settings' sliders) multiplies on top, apart
//   from the volume the game sets (ducking) and from muting.
// - Advance(dt) feeds game time: it ends one-shots whose sound is over and ages what plays.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/SoundBank.h"

namespace lark {

class AudioPlayer {
public:
    static constexpr int kMaxVoices = 32;
    static constexpr int kMaxVoicesPerItem = 3;
    static constexpr int kPlayLogCapacity = 256;

    explicit AudioPlayer(SoundBank bank);
    virtual ~AudioPlayer() = default;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void Play(std::string_view name);
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;

    void SetCategoryVolume(std::string_view category, float volume);
    float CategoryVolume(std::string_view category) const;
    // (CategoryVolume is what is heard: 0 while the category is muted.)
    // The player's mute switch of a category, apart from its volume: a muted category stays
    // silent whatever volume the game sets (ducking, restoring) until it is unmuted.
    void SetCategoryMuted(std::string_view category, bool muted);
    bool CategoryMuted(std::string_view category) const;
    // The player's level of a category, 0..1 (1 until set).
    void SetCategoryLevel(std::string_view category, float level);
    float CategoryLevel(std::string_view category) const;
    void StopCategory(std::string_view category);
    void StopAll();

    // Holds every sound where it is (the game's window lost focus) and lets it go on again.
    void SetPaused(bool paused) {
        if (paused_ == paused) return;
        paused_ = paused;
        PauseVoices(paused);
    }
    bool Paused() const { return paused_; }

    void Advance(float dt);

    // The player of the running game (null in unit tests that make none).
    static AudioPlayer* Current();
    static void SetCurrent(AudioPlayer* player);

    const SoundBank& Bank() const { return bank_; }
    bool HasItem(std::string_view name) const { return bank_.Find(name) != SoundBank::kNoItem; }

    // Observable state, for tests and the run report.
    struct PlayingItem {
        std::string_view name;
        std::string_view category;
        float elapsed;  // game seconds since it started
        float gain;     // item volume times category volume
        bool loop;
    };
    // What plays now, one entry per sounding voice, oldest first.
    std::vector<PlayingItem> Playing() const;
    // Game seconds the newest voice of `name` has played; negative when it is not playing.
    float PlayTime(std::string_view name) const;
    // Game time fed so far through Advance.
    double Time() const { return time_; }

    struct PlayRecord {
        std::string_view name;
        double time;  // game time of the play
    };
    // The latest plays (at most kPlayLogCapacity), oldest first. Only plays that started a
    // sound are listed: unknown names and re-plays of a running loop are not.
    std::vector<PlayRecord> PlayLog() const;
    // Plays of `name` since construction.
    int PlayCount(std::string_view name) const;
    // Plays of every item together.
    int TotalPlayCount() const;

protected:
    // Backend hooks. Voice numbers are 0..kMaxVoices-1.
    virtual void StartVoice(int voice, SoundBank::ItemId id, float gain) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual void SetVoiceGain(int voice, float gain) = 0;
    // Whether a one-shot voice has finished, asked during Advance after its age moved on.
    virtual bool VoiceFinished(int voice, const AudioItem& item, float elapsed) const = 0;
    // Every voice holds or goes on (a backend without a device of its own does nothing).
    virtual void PauseVoices(bool paused) { (void)paused; }

private:
    bool paused_ = false;
    struct Voice {
        SoundBank::ItemId item = SoundBank::kNoItem;
        float elapsed = 0.0f;
        uint64_t order = 0;  // start order, to find the oldest
    };

    SoundBank::ItemId Resolve(std::string_view name) const;
    float GainOf(SoundBank::ItemId item) const;
    void RegainCategory(int category);  // playing voices follow a change of their category
    int PickVoice(SoundBank::ItemId item);
    void EndVoice(int voice);
    int NewestVoice(SoundBank::ItemId item) const;

    SoundBank bank_;
    std::array<Voice, kMaxVoices> voices_{};
    uint64_t nextOrder_ = 1;
    double time_ = 0.0;

    std::vector<float> categoryVolume_;            // per bank category
    std::vector<char> categoryMuted_;              // per bank category
    std::vector<float> categoryLevel_;             // per bank category
    std::vector<std::string> otherCategoryMuted_;  // muted categories with no items (yet)
    std::unordered_map<std::string, float, StringViewHash, std::equal_to<>> otherCategoryVolume_;
    std::unordered_map<std::string, float, StringViewHash, std::equal_to<>> otherCategoryLevel_;
    mutable std::unordered_set<std::string, StringViewHash, std::equal_to<>> warned_;

    struct LogEntry {
        SoundBank::ItemId item;
        double time;
    };
    std::array<LogEntry, kPlayLogCapacity> log_{};
    int logHead_ = 0;  // next slot to write
    int logSize_ = 0;
    std::vector<int> playCount_;
};

}  // namespace lark
