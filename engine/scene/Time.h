#pragma once
// The clocks of the game: game time and frame delta scaled by the time scale, real time not.

#include <cstdint>

namespace lark {

class Time {
public:
    // Game time since start and the frame's scaled delta (the fixed step inside physics steps).
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    double realtimeAsDouble() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : fixedDeltaTime_; }
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // A frame longer than this (a stall, a debugger) counts as this long in game time.
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;

    // Driven by the frame loop.
    void BeginFrame(double realDelta);
    // How many fixed steps this frame needs; consumes them from the accumulator.
    int TakeFixedSteps(int maxSteps);
    void BeginFixedStep();
    void EndFixedStep() { inFixedStep_ = false; }

private:
    double time_ = 0, fixedTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0, realTime_ = 0;
    double accumulator_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 1.0f / 60.0f;
    int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

// Where a frame's real elapsed time comes from.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call gives the first frame's delta).
    virtual double NextFrameDelta() = 0;
};

// Advances a fixed delta per frame, so headless runs are reproducible.
class FixedClock : public Clock {
public:
    explicit FixedClock(double delta = 1.0 / 60.0) : delta_(delta) {}
    double NextFrameDelta() override { return delta_; }
    void SetDelta(double delta) { delta_ = delta; }

private:
    double delta_;
};

// Wall-clock time, for the window.
class RealClock : public Clock {
public:
    RealClock();
    double NextFrameDelta() override;

private:
    int64_t last_;
};

}  // namespace lark
