/*
 * Builds a sound by summing layers into one float buffer and turning it into 16-bit samples at the
 * end. Add renders a layer once, wrapped round the end of a loop, or through AddBed when it fills
 * the whole loop. Melody and Bell only prepare layers and hand them to Add. Echo works in place on
 * what the buffer holds so far, so call it after the layers it should repeat. Finish scales the
 * result to a chosen peak and leaves the buffer as it was.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Math.h"

namespace lark {

namespace {

constexpr float kLoopFadeSeconds = 0.06f;

// Band-limited step correction for the square and saw, so bright waves do not alias.
float PolyBlep(float phase, float dt) {
    // Within one sample after a step: -1 at the step, rising to 0 a sample later. Added to a
    // square that has just jumped to 1, it gives 0 at phase 0.
    if (phase < dt) {
        float t = phase / dt;
        return t + t - t * t - 1.0f;
    }
    // The mirror image before the step, rising from 0 to 1.
    if (phase > 1.0f - dt) {
        float t = (phase - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Sine of a phase in turns (0..2), by a refined parabola: within 0.1% of std::sin, several times
// cheaper, and the same on every machine.
float SinTurns(float phase) {
    // Phases up to 2 are accepted so that a caller can add an offset, as the tremolo does with its
    // quarter turn.
    if (phase >= 1.0f) phase -= 1.0f;
    float x = 2.0f * phase - 1.0f;  // -1..1 stands for -pi..pi
    float y = 4.0f * x * (1.0f - std::fabs(x));
    y = 0.225f * (y * std::fabs(y) - y) + y;
    return -y;
}

// Xorshift noise: the same seed gives the same sequence. A zero state would yield zeros for ever,
// so seed 0 gets a fixed non-zero start.
struct NoiseSource {
    uint32_t state;
    explicit NoiseSource(uint32_t seed) : state(seed ? seed * 2654435761u + 1u : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1.
        return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

// Topology-preserving state-variable filter: stable at any cutoff, cheap to sweep.
struct StateVariableFilter {
    // ic1 and ic2 are the filter's memory between samples. Set leaves them alone, so the cutoff
    // can move mid-sound without a restart.
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    void Set(float cutoff, float q, float sampleRate) {
        // The tangent grows without bound towards half the sample rate, so the cutoff stops at
        // 0.45 of it: 9922.5 Hz at 22050.
        cutoff = std::clamp(cutoff, 10.0f, 0.45f * sampleRate);
        const float g = std::tan(kPi * cutoff / sampleRate);
        k = 1.0f / std::max(q, 0.05f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Process(float v0, Filter mode) {
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        switch (mode) {
            case Filter::LowPass:
                return v2;
            case Filter::BandPass:
                return v1;
            case Filter::HighPass:
                return v0 - k * v1 - v2;
            case Filter::None:
                break;
        }
        return v0;
    }
};

}  // namespace

float NoteHz(std::string_view note) {
    // Semitones above C, since octave numbers change at C and not at A.
    static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (note.size() < 2) return 0.0f;
    const char letter = note[0];
    if (letter < 'A' || letter > 'G') return 0.0f;
    int semitone = kOffsets[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    // A name without an octave, such as "A#", is rejected. Melody treats the resulting 0 as
    // silence.
    if (i >= note.size()) return 0.0f;
    int octave = 0;
    for (; i < note.size(); ++i) {
        if (note[i] < '0' || note[i] > '9') return 0.0f;
        octave = octave * 10 + (note[i] - '0');
    }
    // Counted from A4 = 440 Hz: C4 is -9 semitones, about 261.6 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

namespace {

// Renders the `count` samples of one layer, handing each to `sink(index, value)`.
template <class Sink>
void RenderPartial(const Partial& p, int count, float sr, Sink&& sink) {
    const float freqEnd = p.freqEnd > 0.0f ? p.freqEnd : p.freq;
    // The same ratio every sample makes the glide even in pitch: from 220 to 440 Hz it passes
    // about 311 halfway.
    const float freqStep = std::pow(freqEnd / std::max(p.freq, 1e-3f), 1.0f / static_cast<float>(count));
    const float cutEnd = p.cutoffEnd > 0.0f ? p.cutoffEnd : p.cutoff;
    const bool sweepCut = cutEnd != p.cutoff;
    const float cutStep = std::pow(cutEnd / std::max(p.cutoff, 1e-3f), 1.0f / static_cast<float>(count));
    // At least one sample each, so the envelope never divides by zero.
    const int attack = std::max(1, static_cast<int>(p.attack * sr));
    const int release = std::max(1, static_cast<int>(p.release * sr));
    // `decay` is the time to fall to about 37%; zero or less holds the level.
    const float decayMul = p.decay > 0.0f ? std::exp(-1.0f / (p.decay * sr)) : 1.0f;

    NoiseSource noise(p.seed);
    StateVariableFilter svf;
    float cutoff = p.cutoff;
    if (p.filter != Filter::None) svf.Set(cutoff, p.resonance, sr);

    float freq = p.freq;
    float phase = 0.0f;
    float decayLevel = 1.0f;
    const float vibStep = p.vibratoHz / sr;
    const float tremStep = p.tremoloHz / sr;
    float vibPhase = 0.0f, tremPhase = 0.0f;

    for (int i = 0; i < count; ++i) {
        float f = freq;
        if (p.vibratoDepth != 0.0f) {
            f *= 1.0f + p.vibratoDepth * SinTurns(vibPhase);
            vibPhase += vibStep;
            if (vibPhase >= 1.0f) vibPhase -= 1.0f;
        }
        // Capped at half a turn, so a single subtraction is enough to wrap the phase.
        const float dt = std::min(f / sr, 0.5f);
        float s = 0.0f;
        switch (p.wave) {
            case Wave::Sine:
                s = SinTurns(phase);
                break;
            case Wave::Triangle:
                s = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                break;
            case Wave::Square: {
                const float duty = std::clamp(p.duty, 0.05f, 0.95f);
                s = phase < duty ? 1.0f : -1.0f;
                // A square has two steps: up at phase 0, down at `duty`. The second correction is
                // subtracted, with its phase measured from the fall.
                s += PolyBlep(phase, dt);
                float shifted = phase - duty;
                if (shifted < 0.0f) shifted += 1.0f;
                s -= PolyBlep(shifted, dt);
                break;
            }
            case Wave::Saw:
                s = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
                break;
            case Wave::Noise:
                s = noise.Next();
                break;
        }
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        freq *= freqStep;

        if (p.filter != Filter::None) {
            // The costly tangent is refreshed every 32 samples, while the cutoff itself moves on
            // every sample.
            if (sweepCut && (i & 31) == 0) svf.Set(cutoff, p.resonance, sr);
            cutoff *= cutStep;
            s = svf.Process(s, p.filter);
        }

        // The decay level starts to fall only after the attack, so the attack always aims at full
        // level.
        float env = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : decayLevel;
        if (i >= attack) decayLevel *= decayMul;
        // The release lies inside the layer's length, counted back from its end, and multiplies
        // whatever level the envelope has there.
        const int left = count - i;
        if (left < release) env *= static_cast<float>(left) / static_cast<float>(release);
        if (p.tremoloDepth != 0.0f) {
            // The quarter turn makes the tremolo start at full level. A depth of 0.4 swings
            // between 1 and 0.6.
            env *= 1.0f - p.tremoloDepth * 0.5f * (1.0f - SinTurns(tremPhase + 0.25f));
            tremPhase += tremStep;
            if (tremPhase >= 1.0f) tremPhase -= 1.0f;
        }
        sink(i, s * env * p.gain);
    }
}

// A rate rounded to a whole number of cycles (at least one) in `seconds`.
float WholeCycles(float hz, float seconds) {
    // For example, 2.3 Hz over 2 seconds is 4.6 cycles, rounded to 5, which gives 2.5 Hz.
    return std::max(1.0f, std::round(hz * seconds)) / seconds;
}

}  // namespace

Synth::Synth(float seconds, bool loop, int sampleRate)
    : seconds_(std::max(seconds, 0.0f)), loop_(loop), sampleRate_(std::max(sampleRate, 1000)) {
    buf_.assign(static_cast<size_t>(std::lround(seconds_ * static_cast<float>(sampleRate_))), 0.0f);
}

void Synth::Add(const Partial& p) {
    const float sr = static_cast<float>(sampleRate_);
    const int size = static_cast<int>(buf_.size());
    if (size == 0 || p.gain == 0.0f) return;
    const int first = std::max(0, static_cast<int>(std::lround(p.start * sr)));
    const int length = static_cast<int>(std::lround(p.length * sr));
    if (!loop_) {
        // Whatever runs past the end of a one-shot is cut off.
        const int count = std::min(length, size - first);
        if (count > 0)
            RenderPartial(p, count, sr, [&](int i, float v) { buf_[static_cast<size_t>(first + i)] += v; });
        return;
    }
    // A layer that fills the whole loop would let its attack and release be heard at every pass,
    // so it is made seamless instead.
    if (first == 0 && length >= size) {
        AddBed(p);
        return;
    }
    // Past the end of a loop is the start of its next pass.
    const int count = std::min(length, size);
    // In a loop of 1000 samples, a layer starting at 900 puts its sample 100 at index 0.
    RenderPartial(p, count, sr, [&](int i, float v) { buf_[static_cast<size_t>((first + i) % size)] += v; });
}

void Synth::AddBed(const Partial& p) {
    const int size = static_cast<int>(buf_.size());
    const float sr = static_cast<float>(sampleRate_);
    const float loopSeconds = static_cast<float>(size) / sr;
    // Never longer than the loop, so the fade stays inside the pass.
    const int fade = std::min(size, static_cast<int>(kLoopFadeSeconds * sr));

    Partial bed = p;
    // Noise and gliding pitches do not repeat, so they cannot be tuned to whole cycles.
    const bool tonal = p.wave != Wave::Noise && (p.freqEnd <= 0.0f || p.freqEnd == p.freq);
    if (tonal) {
        bed.freq = WholeCycles(p.freq, loopSeconds);
        bed.freqEnd = 0.0f;
    }
    if (p.vibratoDepth != 0.0f) bed.vibratoHz = WholeCycles(p.vibratoHz, loopSeconds);
    if (p.tremoloDepth != 0.0f) bed.tremoloHz = WholeCycles(p.tremoloHz, loopSeconds);
    bed.cutoffEnd = 0.0f;  // a one-way sweep cannot loop
    // The level must be steady, or the end of a pass would not match its start.
    bed.attack = 0.0f;
    bed.release = 0.0f;
    bed.decay = 0.0f;

    // Render one pass plus a little, then fade that little over the start: the sample after the
    // last is then the bed's own continuation. A periodic (tonal) bed matches itself, so a linear
    // fade is exact; noise does not, and an equal-power fade keeps its level.
    std::vector<float> pass(static_cast<size_t>(size + fade), 0.0f);
    RenderPartial(bed, size + fade, sr, [&](int i, float v) { pass[static_cast<size_t>(i)] = v; });
    for (int i = 0; i < fade; ++i) {
        // Taken at mid-sample, so the two weights mirror each other: a fade of 4 uses 0.125,
        // 0.375, 0.625 and 0.875.
        const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
        const float head = tonal ? x : std::sin(0.5f * kPi * x);
        const float tail = tonal ? 1.0f - x : std::cos(0.5f * kPi * x);
        pass[static_cast<size_t>(i)] =
            pass[static_cast<size_t>(i)] * head + pass[static_cast<size_t>(size + i)] * tail;
    }
    for (int i = 0; i < size; ++i) buf_[static_cast<size_t>(i)] += pass[static_cast<size_t>(i)];
}

// Reads notes separated by spaces, "-" being a rest and ":n" a length in steps. "C4:2 - E4" from 0
// with step 0.25 plays C4 at 0 and E4 at 0.75, and returns 1.0, where a following phrase can
// start.
float Synth::Melody(std::string_view notes, float start, float step, const Partial& voice, float gate,
                    float transpose) {
    float t = start;
    size_t pos = 0;
    while (pos < notes.size()) {
        while (pos < notes.size() && notes[pos] == ' ') ++pos;
        if (pos >= notes.size()) break;
        size_t end = notes.find(' ', pos);
        if (end == std::string_view::npos) end = notes.size();
        std::string_view token = notes.substr(pos, end - pos);
        pos = end;

        float steps = 1.0f;
        if (size_t colon = token.find(':'); colon != std::string_view::npos) {
            // Text that is not a number reads as 0 and is raised to 1 step.
            steps = static_cast<float>(std::max(1, std::atoi(std::string(token.substr(colon + 1)).c_str())));
            token = token.substr(0, colon);
        }
        if (token != "-") {
            const float hz = NoteHz(token);
            if (hz > 0.0f) {
                Partial n = voice;
                n.start = t;
                n.freq = hz * transpose;
                // Keeps the voice's glide as a ratio: a voice going from 200 to 100 Hz makes a 440
                // Hz note end at 220.
                n.freqEnd = voice.freqEnd > 0.0f ? n.freq * (voice.freqEnd / voice.freq) : 0.0f;
                n.length = step * steps * gate;
                Add(n);
            }
        }
        // Time moves on by the full steps whatever the gate, and also for rests and unreadable
        // notes, so later notes keep their beat.
        t += step * steps;
    }
    return t;
}

// Four layers at uneven multiples of `freq`, the higher ones quieter and sooner gone. For 440 Hz
// the second lies at 1214.4 Hz with 0.4 of the gain.
void Synth::Bell(float start, float freq, float length, float gain) {
    static constexpr float kRatios[4] = {1.0f, 2.76f, 5.40f, 8.93f};
    static constexpr float kGains[4] = {1.0f, 0.40f, 0.20f, 0.08f};
    static constexpr float kDecays[4] = {0.35f, 0.20f, 0.10f, 0.06f};
    for (int i = 0; i < 4; ++i) {
        Partial p;
        p.start = start;
        p.length = length;
        p.freq = freq * kRatios[i];
        p.gain = gain * kGains[i];
        p.attack = 0.002f;
        p.decay = length * kDecays[i];
        p.release = 0.02f;
        Add(p);
    }
}

void Synth::Echo(float delaySeconds, float feedback) {
    // At least one sample, so each read below lies before the write.
    const size_t d = static_cast<size_t>(std::max(1.0f, delaySeconds * static_cast<float>(sampleRate_)));
    // Going forwards, it reads samples that already carry echoes, so they repeat: feedback 0.5
    // gives 0.5, 0.25, 0.125. Echoes past the end are dropped, in a loop too.
    for (size_t i = d; i < buf_.size(); ++i) buf_[i] += feedback * buf_[i - d];
}

Sound Synth::Finish(float peak) const {
    const std::vector<float>& out = buf_;
    float maxAbs = 0.0f;
    for (float v : out) maxAbs = std::max(maxAbs, std::fabs(v));
    // A buffer peaking at 2.5 with `peak` 0.5 is scaled by 0.2. A practically silent one gets 0
    // instead of a huge factor.
    const float scale = maxAbs > 1e-9f ? std::clamp(peak, 0.0f, 1.0f) / maxAbs : 0.0f;

    Sound sound;
    sound.sampleRate = sampleRate_;
    sound.samples.resize(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const float v = std::clamp(out[i] * scale, -1.0f, 1.0f);
        const float scaled = v * 32767.0f;
        // The cast cuts towards zero, so half is added away from zero to round: -2.7 becomes -3.2,
        // then -3.
        sound.samples[i] = static_cast<int16_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
    }
    return sound;
}

}  // namespace lark
