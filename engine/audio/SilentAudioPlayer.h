#pragma once
// The backend for headless runs and tests: makes no sound, but keeps the same observable state
// as a real one. A one-shot ends once Advance has fed it game time equal to its sound's length.

#include "engine/audio/AudioPlayer.h"

namespace lark {

class SilentAudioPlayer final : public AudioPlayer {
public:
    explicit SilentAudioPlayer(SoundBank bank) : AudioPlayer(std::move(bank)) {}

protected:
    void StartVoice(int, SoundBank::ItemId, float) override {}
    void StopVoice(int) override {}
    void SetVoiceGain(int, float) override {}
    bool VoiceFinished(int, const AudioItem& item, float elapsed) const override {
        return elapsed >= item.sound->Duration();
    }
};

}  // namespace lark
