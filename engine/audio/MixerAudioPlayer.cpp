/*
 * Plays each voice on the SDL_mixer channel of the same number, so the base class's voice numbers
 * serve directly as channel numbers. The constructor claims the process-wide device and wraps the
 * bank's samples in chunks, which StartVoice later looks up by item id. The hooks test `open`
 * first; without a device only VoiceFinished still has work to do, judging by age instead of
 * asking the mixer.
 */
#include "engine/audio/MixerAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace lark {

namespace {
// Raised only after a successful open and lowered by the owning player's destructor, so a later
// player can open the device again.
bool g_deviceTaken = false;

bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No format changes allowed: SDL converts to whatever the hardware wants, so the chunks can
    // point straight at the synthesised mono samples.
    if (Mix_OpenAudioDevice(kSynthSampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        // Undo the init, so that a second attempt initialises audio afresh. SDL picks its driver
        // at that moment, which is when the dummy hint takes effect.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

struct MixerAudioPlayer::Impl {
    bool open = false;
    std::string driver;
    std::vector<Mix_Chunk*> chunks;  // per item id; null for an empty sound
};

MixerAudioPlayer::MixerAudioPlayer(SoundBank bank)
    : AudioPlayer(std::move(bank)), impl_(std::make_unique<Impl>()) {
    if (g_deviceTaken) {
        Log::Warning("Audio device already in use; this player runs without sound");
        return;
    }
    if (!OpenDevice()) {
        Log::Warning(std::string("Couldn't open audio device (") + SDL_GetError() +
                     "); falling back to the dummy audio driver");
        // Override so an SDL_AUDIODRIVER in the environment does not win over the fallback.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!OpenDevice()) {
            Log::Warning(std::string("No audio at all (") + SDL_GetError() + "); running without sound");
            return;
        }
    }
    g_deviceTaken = true;
    impl_->open = true;
    if (const char* name = SDL_GetCurrentAudioDriver()) impl_->driver = name;
    // One channel per voice number; SDL_mixer's default of 8 would leave the higher voices nowhere
    // to play.
    Mix_AllocateChannels(kMaxVoices);

    const SoundBank& b = Bank();
    impl_->chunks.assign(static_cast<size_t>(b.Count()), nullptr);
    for (int id = 0; id < b.Count(); ++id) {
        const Sound& sound = *b.Item(id).sound;
        if (sound.samples.empty()) continue;
        // The bank keeps the samples alive and unchanged for the player's lifetime; the mixer
        // only reads them.
        auto* data = reinterpret_cast<Uint8*>(const_cast<int16_t*>(sound.samples.data()));
        // The length is in bytes, two per sample. The chunk only points at the samples, so freeing
        // it later leaves them alone.
        impl_->chunks[static_cast<size_t>(id)] =
            Mix_QuickLoad_RAW(data, static_cast<Uint32>(sound.samples.size() * sizeof(int16_t)));
    }
    Log::Info("Audio on driver " + impl_->driver);
}

MixerAudioPlayer::~MixerAudioPlayer() {
    if (!impl_->open) return;
    // Halt first so no channel still reads a chunk, then free the chunks while the mixer is open,
    // then close it.
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : impl_->chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceTaken = false;
}

bool MixerAudioPlayer::DeviceOpen() const {
    return impl_->open;
}
const std::string& MixerAudioPlayer::DriverName() const {
    return impl_->driver;
}

void MixerAudioPlayer::StartVoice(int voice, SoundBank::ItemId id, float gain) {
    if (!impl_->open) return;
    Mix_Chunk* chunk = impl_->chunks[static_cast<size_t>(id)];
    if (!chunk) return;
    const AudioItem& item = Bank().Item(id);
    // Gain 0..1 becomes 0..128, so 0.5 gives 64. It is set before playing so that the sound starts
    // at the right level.
    Mix_Volume(voice, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    Mix_PlayChannel(voice, chunk, item.loop ? -1 : 0);
}

void MixerAudioPlayer::StopVoice(int voice) {
    if (impl_->open) Mix_HaltChannel(voice);
}

void MixerAudioPlayer::SetVoiceGain(int voice, float gain) {
    if (impl_->open) Mix_Volume(voice, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

bool MixerAudioPlayer::VoiceFinished(int voice, const AudioItem& item, float elapsed) const {
    // An empty sound has no chunk and its channel never starts, so age decides: with duration 0 it
    // is over at the first check.
    if (!impl_->open || item.sound->samples.empty()) return elapsed >= item.sound->Duration();
    return Mix_Playing(voice) == 0;
}

void MixerAudioPlayer::PauseVoices(bool paused) {
    if (!impl_->open) return;
    // Channel -1 means all of them. Mix_Playing still counts a paused channel as playing, so a
    // held one-shot is not taken for finished.
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace lark
