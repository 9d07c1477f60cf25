#pragma once
// The game's one seeded random source. Same seed, same sequence, on every machine.

#include <cstdint>

namespace lark {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Seed() const { return seed_; }

    uint32_t NextU32();
    // Uniform float in [a, b]: both ends can come up.
    float Range(float a, float b);
    // Uniform integer in [a, b): never b; a when a >= b.
    int Range(int a, int b);
    // Uniform float in [0, 1].
    float Value();

    // The game-wide source (seeded from --seed at start-up).
    static Random& Global();

private:
    uint64_t seed_ = 1;
    uint64_t state_[2] = {0, 0};
};

}  // namespace lark
