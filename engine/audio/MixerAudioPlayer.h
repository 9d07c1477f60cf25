#pragma once
// The backend for window runs, on SDL_mixer. When no sound device opens it falls back to SDL's
// dummy driver, and when even that fails it carries on without a device, ageing sounds by game
// time like the silent backend: a machine without sound hardware never stops the game.
//
// After a fallback the dummy driver stays chosen for the rest of the process.
//
// SDL_mixer's channels are process-wide, so only one instance owns the device at a time; a
// second one runs without a device.

#include <memory>
#include <string>

#include "engine/audio/AudioPlayer.h"

namespace lark {

class MixerAudioPlayer final : public AudioPlayer {
public:
    explicit MixerAudioPlayer(SoundBank bank);
    ~MixerAudioPlayer() override;

    // Whether a mixer device is open (possibly on the dummy driver).
    bool DeviceOpen() const;
    // The SDL audio driver in use ("dummy" after a fallback); empty without a device.
    const std::string& DriverName() const;

protected:
    void StartVoice(int voice, SoundBank::ItemId id, float gain) override;
    void StopVoice(int voice) override;
    void SetVoiceGain(int voice, float gain) override;
    bool VoiceFinished(int voice, const AudioItem& item, float elapsed) const override;
    void PauseVoices(bool paused) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lark
