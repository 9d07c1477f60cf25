#include "engine/scene/Time.h"

#include <algorithm>
#include <chrono>

namespace lark {

void Time::BeginFrame(double realDelta) {
    ++frameCount_;
    realDelta = std::max(0.0, realDelta);
    realTime_ += realDelta;
    unscaledDeltaTime_ = std::min(realDelta, static_cast<double>(maximumDeltaTime));
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
}

int Time::TakeFixedSteps(int maxSteps) {
    // A small tolerance so that a frame of exactly one fixed step always gets its step.
    const double step = fixedDeltaTime_;
    int n = 0;
    while (accumulator_ + 1e-7 >= step && n < maxSteps) {
        accumulator_ -= step;
        ++n;
    }
    if (n == maxSteps && accumulator_ > step) accumulator_ = 0;  // drop what we cannot catch up
    if (accumulator_ < 0) accumulator_ = 0;
    return n;
}

void Time::BeginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
}

namespace {
int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : last_(NowMicros()) {}

double RealClock::NextFrameDelta() {
    int64_t now = NowMicros();
    double d = static_cast<double>(now - last_) / 1e6;
    last_ = now;
    return d;
}

}  // namespace lark
