#pragma once
// The round's sounds, by their audio event names; silent where the game has no audio player.

#include "engine/audio/AudioPlayer.h"

namespace Larkmoor::scratchie_sound {

inline void Play(const char* _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play(_name);
}
inline void Stop(const char* _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Stop(_name);
}

}  // namespace Larkmoor::scratchie_sound
