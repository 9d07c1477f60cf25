/*
 * Produces a repeatable number sequence from a 64-bit seed. Seed expands it into two state words,
 * NextU32 advances them, and the float and integer helpers each use one NextU32 draw, so adding or
 * removing a call shifts every later result.
 */
#include "engine/core/Random.h"

namespace lark {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    state_[0] = SplitMix(x);
    state_[1] = SplitMix(x);
    // An all-zero state would produce zeros forever.
    if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

// xoroshiro128+ (upper bits are the good ones).
uint32_t Random::NextU32() {
    uint64_t s0 = state_[0], s1 = state_[1];
    uint64_t result = s0 + s1;
    s1 ^= s0;
    state_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    state_[1] = (s1 << 37) | (s1 >> 27);
    return static_cast<uint32_t>(result >> 32);
}

float Random::Value() {
    // 24 bits over 2^24 - 1 so that 1.0 itself is reachable.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Scales the draw to the span without a modulo: a span of 6 and a draw of 2^31 give 3.
    return static_cast<int>(a + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

Random& Random::Global() {
    static Random global(1);
    return global;
}

}  // namespace lark
