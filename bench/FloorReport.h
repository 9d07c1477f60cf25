#pragma once
// What every benchmark here reports: our time and its floor's, per iteration, and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

// Per-iteration times of both sides, for medians that one preempted iteration cannot move.
class Samples {
public:
    explicit Samples(size_t iterations) {
        ours_.reserve(iterations);
        floor_.reserve(iterations);
    }
    void Add(double ours, double floor) {
        ours_.push_back(ours);
        floor_.push_back(floor);
    }
    // "ours_median_us", the floor's median under its name with "_median" before "_us", and
    // "median_ratio" = the ratio of the two medians.
    void Report(benchmark::State& state, const std::string& floorName) {
        const double ours = Median(ours_), floor = Median(floor_);
        std::string name = floorName;
        if (name.size() > 3 && name.ends_with("_us")) name.insert(name.size() - 3, "_median");
        state.counters["ours_median_us"] = ours * 1e6;
        state.counters[name] = floor * 1e6;
        state.counters["median_ratio"] = floor > 0 ? ours / floor : 0;
    }

private:
    static double Median(std::vector<double>& v) {
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    std::vector<double> ours_, floor_;
};

}  // namespace lark::bench
