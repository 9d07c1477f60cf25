/*
 * Measures the level of a mono 16-bit sound and writes it out as a WAV file. The measures only
 * read the samples, while WriteWav builds a 44-byte header through the two little-endian helpers
 * and appends the samples after it.
 */
#include "engine/audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace lark {

float Sound::Peak() const {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

float Sound::Rms() const {
    if (samples.empty()) return 0.0f;
    // A double, because a single square can reach about a thousand million and a float sum would
    // soon lose the quiet samples.
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())) / 32767.0);
}

int Sound::RailSamples() const {
    int n = 0;
    // The negative rail is -32767 because Synth::Finish scales both sides by 32767; -32768 counts
    // too.
    for (int16_t s : samples) n += (s >= 32767 || s <= -32767) ? 1 : 0;
    return n;
}

namespace {
void PutU32(std::FILE* f, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void PutU16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
}  // namespace

bool WriteWav(const std::string& path, const Sound& sound) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Warning("Cannot write sound file " + path);
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(sound.sampleRate);
    std::fwrite("RIFF", 1, 4, f);
    // Bytes that follow this field: 36 of header plus the samples. With 1000 samples it holds
    // 2036.
    PutU32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutU32(f, 16);
    PutU16(f, 1);  // PCM
    PutU16(f, 1);  // mono
    PutU32(f, rate);
    // Bytes per second, then bytes per sample frame, then bits per sample.
    PutU32(f, rate * 2);
    PutU16(f, 2);
    PutU16(f, 16);
    std::fwrite("data", 1, 4, f);
    PutU32(f, dataBytes);
    // WAV is little-endian; write byte by byte so the file is right on any host.
    for (int16_t s : sound.samples) PutU16(f, static_cast<uint16_t>(s));
    // The error flag stays set once a write fails, so one check covers all the writes above. It
    // must be read before the file is closed.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (!ok) Log::Warning("Cannot write sound file " + path);
    return ok;
}

}  // namespace lark
