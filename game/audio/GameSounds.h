#pragma once
// Every audio item the game plays, each made by a synthesis recipe, in one table.

#include <array>
#include <span>
#include <string_view>

#include "engine/audio/SoundBank.h"

namespace Larkmoor {

using lark::Sound;
using lark::SoundBank;

namespace AudioCategory {
constexpr std::string_view kUi = "UI";
constexpr std::string_view kSfx = "SFX";
constexpr std::string_view kLoopedSfx = "Looped_SFX";      // level loops, stopped whenever a run ends
constexpr std::string_view kBoulder = "SFX_BoulderAudio";  // rolling hazards, ducked during deaths
constexpr std::string_view kMusic = "Music";
}  // namespace AudioCategory

// What the sound and music mute switches of the settings act on.
inline constexpr std::array<std::string_view, 4> kSoundCategories = {
    AudioCategory::kUi, AudioCategory::kSfx, AudioCategory::kLoopedSfx, AudioCategory::kBoulder};
inline constexpr std::array<std::string_view, 1> kMusicCategories = {AudioCategory::kMusic};

struct SoundRecipe {
    std::string_view name;
    std::string_view category;
    bool loop;
    float volume;
    Sound (*make)();
};

std::span<const SoundRecipe> GameSoundTable();

// Renders every recipe of the table. Recipes shared by several names are rendered once.
SoundBank BuildGameSoundBank();

}  // namespace Larkmoor
