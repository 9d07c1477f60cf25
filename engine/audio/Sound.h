#pragma once
// A decoded sound: mono 16-bit PCM, the format every backend can play without conversion.

#include <cstdint>
#include <string>
#include <vector>

namespace lark {

// Rate of every synthesised sound. The sounds are soft and mostly low, so half the CD rate keeps
// start-up synthesis cheap without audible loss.
constexpr int kSynthSampleRate = 22050;

struct Sound {
    std::vector<int16_t> samples;
    int sampleRate = kSynthSampleRate;

    float Duration() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
    // Largest absolute sample, 0..1 of full scale.
    float Peak() const;
    // Root mean square level, 0..1 of full scale.
    float Rms() const;
    // Samples sitting at either rail (a sign that the signal was clipped).
    int RailSamples() const;
};

// Writes a 16-bit mono PCM WAV file. Returns false (and logs) when the file cannot be written.
bool WriteWav(const std::string& path, const Sound& sound);

}  // namespace lark
