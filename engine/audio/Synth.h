#pragma once
// A small offline synthesiser: the game's sounds are rendered from code at start-up, so every
// sound is ours and costs no asset files. Oscillators, noise, envelopes, exponential pitch and
// filter sweeps, a state-variable filter, an echo and seamless loops. Deterministic: the noise
// comes from a seeded generator of its own.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/Sound.h"

namespace lark {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Filter { None, LowPass, HighPass, BandPass };

// One sounding layer: a waveform shaped by an envelope, optionally swept and filtered.
struct Partial {
    Wave wave = Wave::Sine;
    float start = 0.0f;    // seconds from the start of the sound
    float length = 0.1f;   // seconds
    float freq = 440.0f;   // Hz at the start (ignored for noise)
    float freqEnd = 0.0f;  // Hz at the end, exponential glide; 0 keeps `freq`
    float gain = 0.5f;
    float attack = 0.004f;  // linear rise, seconds
    float decay = 0.0f;     // exponential fall time constant after the attack; 0 sustains
    float release = 0.01f;  // linear fade at the end so nothing stops with a click
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    float tremoloHz = 0.0f;
    float tremoloDepth = 0.0f;  // 0..1
    Filter filter = Filter::None;
    float cutoff = 1000.0f;  // Hz
    float cutoffEnd = 0.0f;  // Hz, exponential sweep; 0 keeps `cutoff`
    float resonance = 0.7f;  // filter Q
    float duty = 0.5f;       // square wave duty cycle
    uint32_t seed = 1;       // noise seed
};

// Frequency of a note name such as "C5", "F#4" or "Bb3" (A4 = 440 Hz). 0 for anything else.
float NoteHz(std::string_view note);

class Synth {
public:
    // A sound of `seconds`. In a looped sound, time wraps: whatever sounds past the end goes on
    // at the start, and layers that span the whole loop are made periodic (see Add).
    explicit Synth(float seconds, bool loop = false, int sampleRate = kSynthSampleRate);

    float Length() const { return seconds_; }
    int SampleRate() const { return sampleRate_; }

    // Adds a layer. In a loop, a layer that covers the whole length is a bed: its pitch and its
    // vibrato and tremolo rates are rounded to whole cycles per loop, and its own end is
    // crossfaded into its start, so it runs on without a seam.
    void Add(const Partial& p);
    // Plays `notes` (names separated by spaces, "-" for a rest) one every `step` seconds from
    // `start`, each note shaped by `voice` (its start, freq and length are replaced; a note
    // sounds for `step * gate`). Returns the time after the last step.
    float Melody(std::string_view notes, float start, float step, const Partial& voice, float gate = 0.9f,
                 float transpose = 1.0f);
    // A bell: a sine with a few inharmonic overtones, all decaying.
    void Bell(float start, float freq, float length, float gain);
    // Feedback echo over the whole buffer.
    void Echo(float delaySeconds, float feedback);

    // Normalises to `peak` of full scale and converts to PCM.
    Sound Finish(float peak = 0.8f) const;

private:
    std::vector<float> buf_;
    float seconds_;
    bool loop_;
    int sampleRate_;
    void AddBed(const Partial& p);
};

}  // namespace lark
