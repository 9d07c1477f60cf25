// The synthesiser's building blocks: pitch, sweeps, filters, normalisation and loop folding.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/Synth.h"

namespace lark {
namespace {

int ZeroCrossings(const Sound& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < s.samples.size(); ++i)
        n += (s.samples[i - 1] < 0) != (s.samples[i] < 0);
    return n;
}

// Mean absolute sample-to-sample change: a rough measure of high-frequency content.
double Roughness(const Sound& s) {
    double sum = 0;
    for (size_t i = 1; i < s.samples.size(); ++i) sum += std::abs(s.samples[i] - s.samples[i - 1]);
    return sum / static_cast<double>(s.samples.size());
}

TEST(NoteHzTest, NamesMapToEqualTemperament) {
    struct Case {
        const char* note;
        float hz;
    };
    const Case cases[] = {{"A4", 440.0f},    {"A5", 880.0f},    {"C5", 523.251f}, {"C4", 261.626f},
                          {"F#4", 369.994f}, {"Bb3", 233.082f}, {"B2", 123.471f}, {"E7", 2637.02f},
                          {"", 0.0f},        {"H4", 0.0f},      {"C", 0.0f},      {"C#", 0.0f},
                          {"c4", 0.0f},      {"C4x", 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(NoteHz(c.note), c.hz, c.hz * 1e-4f + 1e-6f) << c.note;
}

TEST(SynthTest, ToneHasItsPitchAndSweepsExponentially) {
    Synth steady(1.0f);
    Partial p;
    p.length = 1.0f;
    p.freq = 440.0f;
    steady.Add(p);
    const Sound a = steady.Finish();
    EXPECT_NEAR(ZeroCrossings(a, 0, a.samples.size()), 880, 4);

    // 200 -> 800 Hz exponentially: the halves hold 200..400 and 400..800, so the second half
    // has twice the crossings of the first (a linear glide would give 5:7).
    Synth sweep(1.0f);
    p.freq = 200.0f;
    p.freqEnd = 800.0f;
    sweep.Add(p);
    const Sound b = sweep.Finish();
    const size_t half = b.samples.size() / 2;
    const double ratio =
        static_cast<double>(ZeroCrossings(b, half, b.samples.size())) / ZeroCrossings(b, 0, half);
    EXPECT_NEAR(ratio, 2.0, 0.05);
}

TEST(SynthTest, FiltersShapeNoise) {
    auto noise = [](Filter filter, float cutoff) {
        Synth s(0.5f);
        Partial p;
        p.wave = Wave::Noise;
        p.length = 0.5f;
        p.filter = filter;
        p.cutoff = cutoff;
        s.Add(p);
        return Roughness(s.Finish(0.8f));
    };
    const double white = noise(Filter::None, 0.0f);
    const double low = noise(Filter::LowPass, 500.0f);
    const double high = noise(Filter::HighPass, 5000.0f);
    EXPECT_LT(low, 0.3 * white);
    EXPECT_GT(high, low * 3.0);
    // Extreme cutoffs stay stable (no blow-up to NaN or silence).
    for (float cutoff : {1.0f, 20.0f, 11000.0f, 50000.0f}) {
        const double r = noise(Filter::BandPass, cutoff);
        EXPECT_TRUE(std::isfinite(r) && r > 0.0) << cutoff;
    }
}

TEST(SynthTest, EnvelopeDecaysAndEndsAtSilence) {
    Synth s(0.5f);
    Partial p;
    p.length = 0.5f;
    p.decay = 0.05f;
    p.release = 0.02f;
    s.Add(p);
    const Sound sound = s.Finish(0.8f);
    auto peakIn = [&](float from, float to) {
        int peak = 0;
        for (size_t i = static_cast<size_t>(from * kSynthSampleRate);
             i < static_cast<size_t>(to * kSynthSampleRate); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(sound.samples[i])));
        return peak;
    };
    // After the 4 ms attack the level falls by e every 50 ms.
    EXPECT_NEAR(static_cast<double>(peakIn(0.2f, 0.22f)) / peakIn(0.0f, 0.02f), std::exp(-0.196 / 0.05),
                0.004);
    EXPECT_EQ(sound.samples.back(), 0);
}

TEST(SynthTest, FinishNormalisesToThePeakAsked) {
    for (float gain : {0.01f, 1.0f, 25.0f}) {
        Synth s(0.2f);
        Partial p;
        p.length = 0.2f;
        p.gain = gain;
        s.Add(p);
        s.Add(p);  // layers sum past full scale before normalising
        EXPECT_NEAR(s.Finish(0.7f).Peak(), 0.7f, 0.002f) << gain;
    }
    Synth empty(0.2f);
    const Sound silent = empty.Finish();
    EXPECT_EQ(silent.Peak(), 0.0f);
    EXPECT_EQ(silent.samples.size(), static_cast<size_t>(0.2f * kSynthSampleRate));
}

TEST(SynthTest, LoopBedsJoinEndToStart) {
    // 0.1 s of 330 Hz is 33 periods exactly; 0.1013 s is not, which would leave a step or a dip
    // at the wrap unless the bed is made periodic and its end joined to its start.
    for (float seconds : {0.1f, 0.1013f, 0.2507f}) {
        Synth s(seconds, true);
        Partial p;
        p.length = s.Length();
        p.freq = 330.0f;
        s.Add(p);
        const Sound sound = s.Finish(0.8f);
        EXPECT_EQ(sound.samples.size(), static_cast<size_t>(std::lround(seconds * kSynthSampleRate)));
        // Largest step a 330 Hz sine at 0.8 takes per sample is about 0.8 * 2 pi * 330 / rate.
        const double maxStep = 0.8 * 2.0 * 3.14159 * 330.0 / kSynthSampleRate * 32767.0;
        EXPECT_LE(std::abs(sound.samples.front() - sound.samples.back()), maxStep * 1.1) << seconds;
        // Nor does the level dip anywhere: every period, the wrap included, reaches full height.
        const size_t period = kSynthSampleRate / 330 + 1;
        for (size_t at = 0; at + period <= sound.samples.size(); at += period / 2) {
            int peak = 0;
            for (size_t i = at; i < at + period; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(sound.samples[i])));
            EXPECT_GT(peak, 0.7 * 32767) << seconds << " s loop, at sample " << at;
        }
        int tailPeak = 0;
        for (size_t i = 0; i < period; ++i)
            tailPeak =
                std::max(tailPeak, std::abs(static_cast<int>(sound.samples[sound.samples.size() - 1 - i])));
        EXPECT_GT(tailPeak, 0.7 * 32767) << seconds;
    }
}

TEST(SynthTest, NotesPastTheEndOfALoopGoOnAtItsStart) {
    Synth s(1.0f, true);
    Partial p;
    p.start = 0.9f;
    p.length = 0.2f;
    p.release = 0.001f;
    s.Add(p);
    const Sound sound = s.Finish();
    const size_t tenth = sound.samples.size() / 10;
    EXPECT_NEAR(ZeroCrossings(sound, 0, tenth), 88, 2);
    EXPECT_EQ(ZeroCrossings(sound, tenth + 10, 9 * tenth - 10), 0);
    EXPECT_NEAR(ZeroCrossings(sound, 9 * tenth, 10 * tenth), 88, 2);
}

TEST(SynthTest, NoiseIsSeededAndMelodyPlacesNotes) {
    auto render = [](uint32_t seed) {
        Synth s(0.05f);
        Partial p;
        p.wave = Wave::Noise;
        p.length = 0.05f;
        p.seed = seed;
        s.Add(p);
        return s.Finish().samples;
    };
    EXPECT_EQ(render(3), render(3));
    EXPECT_NE(render(3), render(4));

    // "A4 - A5:2": A4 at 0, a rest, then A5 held for two steps; returns the end time.
    Synth s(1.0f);
    Partial voice;
    voice.release = 0.001f;
    const float end = s.Melody("A4 - A5:2", 0.0f, 0.25f, voice, 1.0f);
    EXPECT_FLOAT_EQ(end, 1.0f);
    const Sound m = s.Finish();
    const size_t q = m.samples.size() / 4;
    EXPECT_NEAR(ZeroCrossings(m, 0, q), 220, 3);
    EXPECT_EQ(ZeroCrossings(m, q + 10, 2 * q - 10), 0);
    EXPECT_NEAR(ZeroCrossings(m, 2 * q, 4 * q), 880, 4);
}

}  // namespace
}  // namespace lark
