/*
 * Keeps the mute flags and volumes for sound and music in the settings store and passes them on to
 * the audio player's categories. The setters save first and then apply, while SetSoundMute and
 * SetMusicMute apply and publish without saving. RefreshMutes brings the audio back in line with
 * the store. Without an audio player the settings are still saved and mute changes still
 * published.
 */
#include "game/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/SingleInstance.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/CorePublish.h"
#include "game/core/SaveData.h"

namespace Larkmoor {

Settings* Settings::Inst = nullptr;

namespace {
// Sets the mute state of each category, not its level; ApplyLevel does that.
void ApplyVolume(const std::vector<std::string>& _categories, bool _mute) {
    lark::AudioPlayer* audio = CoreContext::Current().audio;
    if (!audio) return;
    for (const auto& category : _categories) audio->SetCategoryMuted(category, _mute);
}

void ApplyLevel(const std::vector<std::string>& _categories, float _level) {
    lark::AudioPlayer* audio = CoreContext::Current().audio;
    if (!audio) return;
    for (const auto& category : _categories) audio->SetCategoryLevel(category, _level);
}

// A level within 0..1; 1 (full) for what is no number.
float Level(float _volume) {
    // The finite test comes first because clamp would hand NaN straight through. So 1.5 becomes 1,
    // -0.2 becomes 0, and NaN or infinity becomes 1.
    return std::isfinite(_volume) ? std::clamp(_volume, 0.0f, 1.0f) : 1.0f;
}

// Limits the value on reading as well as on writing, since a stored level may come from elsewhere,
// such as an imported backup. A missing key reads as full volume.
float ReadLevel(std::string_view _key) {
    return Level(CoreContext::Store().GetFloat(_key, 1.0f));
}
}  // namespace

void Settings::Fields(lark::FieldVisitor& _v) {
    _v.Field("soundCategories", soundCategories);
    _v.Field("musicCategories", musicCategories);
}

void Settings::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void Settings::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

Settings::~Settings() {
    lark::ReleaseSingleInstance(Inst, this);
}

bool Settings::SoundMuted() const {
    return ReadFlag(CoreContext::Store(), SaveKeys::SoundMuted);
}

// Saves the choice and then applies it; use SetSoundMute for a change that must not outlast the
// next RefreshMutes.
void Settings::SetSoundMuted(bool _muted) {
    WriteFlag(CoreContext::Store(), SaveKeys::SoundMuted, _muted);
    SetSoundMute(_muted);
}

bool Settings::MusicMuted() const {
    return ReadFlag(CoreContext::Store(), SaveKeys::MusicMuted);
}

void Settings::SetMusicMuted(bool _muted) {
    WriteFlag(CoreContext::Store(), SaveKeys::MusicMuted, _muted);
    SetMusicMute(_muted);
}

float Settings::SoundVolume() const {
    return ReadLevel(SaveKeys::SoundVolume);
}

void Settings::SetSoundVolume(float _volume) {
    CoreContext::Store().SetFloat(SaveKeys::SoundVolume, Level(_volume));
    // Applies the level as read back from the store, so the player gets the limited value and not
    // the raw argument.
    ApplyLevel(soundCategories, SoundVolume());
}

float Settings::MusicVolume() const {
    return ReadLevel(SaveKeys::MusicVolume);
}

void Settings::SetMusicVolume(float _volume) {
    CoreContext::Store().SetFloat(SaveKeys::MusicVolume, Level(_volume));
    ApplyLevel(musicCategories, MusicVolume());
}

// Leaves the stored flag alone, so SoundMuted may differ from what is heard until the flag is
// applied again.
void Settings::SetSoundMute(bool _mute) {
    ApplyVolume(soundCategories, _mute);
    PublishMuteSound(_mute);
}

void Settings::SetMusicMute(bool _mute) {
    ApplyVolume(musicCategories, _mute);
    PublishMuteMusic(_mute);
}

// Reads everything from the store, so it overrides any unsaved mute. Both mute states are
// published again even if nothing changed, and levels are applied even to muted categories.
void Settings::RefreshMutes() {
    SetSoundMute(SoundMuted());
    SetMusicMute(MusicMuted());
    ApplyLevel(soundCategories, SoundVolume());
    ApplyLevel(musicCategories, MusicVolume());
}

}  // namespace Larkmoor
