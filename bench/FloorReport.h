#pragma once
// What every benchmark here reports: our time and its floor's, per iteration, and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>

namespace lark::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// "ours_us", the floor's time under its own name, and "ratio" = ours / floor.
inline void Report(benchmark::State& state, double ours, double floor, const char* floorName) {
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters[floorName] = floor / n * 1e6;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

}  // namespace lark::bench
