/*
 * Supplies routines that drive progress callbacks, waits and repeats over time, along with small
 * helpers for random choice, geometry and layers. Timed loops take their clock from the scene of
 * the host object, compare times through Reached and give up control with NextFrame between steps.
 * Callbacks are taken by value, so they live in the coroutine frame for as long as the routine
 * does. Since a callback may stop the routine that is calling it, the loops test Stopped before
 * they go on to a further callback.
 */
#include "game/foundation/EdUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace Larkmoor {

namespace {

// Frame deltas are floats: sums of them land a hair either side of the exact value, which
// would otherwise move an ending by a whole frame.
constexpr double kTimeEpsilon = 1e-4;

// For a target of 1, an elapsed time of 0.99995 counts as reached and 0.9998 does not.
bool Reached(double elapsed, double target) {
    return elapsed + kTimeEpsilon >= target;
}

// The last resort is a static object, so the returned reference stays valid; being const, it is
// not advanced by anything here.
const lark::Time& FallbackTime() {
    if (auto* runtime = lark::Runtime::Current()) return runtime->time();
    static const lark::Time frozen;
    return frozen;
}

// Fetches the clocks of the scene the routine runs in, without suspending.
struct HostClockAwaiter {
    const lark::Time* time = nullptr;
    // Answering false forces await_suspend to run, which is where the handle, and through it the
    // task and its host, can be reached. That call returns false in turn, so the routine carries
    // on at once within the same step.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(lark::Routine::Handle h) noexcept {
        if (const lark::RoutineTask* task = h.promise().task; task && task->host) {
            const lark::GameObject* owner = task->host->gameObject();
            if (owner && owner->scene()) time = &owner->scene()->time();
        }
        return false;
    }
    // Falls back when the routine has no task, host, owner or scene. The loops keep this reference
    // across frames, so they stay on the clock of the scene the host was in when they started.
    const lark::Time& await_resume() const noexcept { return time ? *time : FallbackTime(); }
};

HostClockAwaiter HostClock() {
    return {};
}

// A callback may stop the routine (for example by deactivating its host); nothing after it
// may run then.
bool Stopped() {
    return lark::RoutineScheduler::CurrentStopped();
}

// An empty condition counts as false, which is what makes the pause, skip and cancel conditions
// optional.
bool Ask(const EdUtils::Condition& condition) {
    return condition && condition();
}

// Callers test Reached first, so a time of zero has already ended the loop before this division.
float Progress01(double elapsed, float time, bool smoothStep) {
    float p = static_cast<float>(elapsed / time);
    return smoothStep ? lark::SmoothStep01(p) : p;
}

}  // namespace

// ---- Progress loops ------------------------------------------------------------------------

lark::Routine EdUtils::TimerLoop(float time, Progress onRepeat, Action onFinish, bool countDown,
                                 bool smoothStep, float skipTo) {
    const lark::Time& clock = co_await HostClock();
    // In a countdown skipTo names the value to start from, not the share already elapsed. With
    // time 2 and skipTo 0.75 it becomes 0.25, elapsed starts at 0.5 and, without smoothing, the
    // values run down from just under 0.75.
    if (countDown) skipTo = lark::Clamp01(1 - skipTo);
    double elapsed = static_cast<double>(time) * skipTo;
    for (;;) {
        // The current frame's delta is added before the first report, so the callback's first
        // value is already one step in.
        elapsed += clock.deltaTime();
        if (Reached(elapsed, time)) {
            // The last report is exactly 0 or 1, whatever fraction the final frame landed on. It
            // may also stop the routine, in which case onFinish must not run.
            if (onRepeat) onRepeat(countDown ? 0.0f : 1.0f);
            if (Stopped()) co_return;
            onFinish();
            co_return;
        }
        const float p = Progress01(elapsed, time, smoothStep);
        if (onRepeat) onRepeat(countDown ? 1 - p : p);
        co_await lark::NextFrame();
    }
}

// The same loop without a finishing action or smoothing; it ends with the exact final value.
lark::Routine EdUtils::TimerLoop(float time, Progress onRepeat, bool countDown) {
    const lark::Time& clock = co_await HostClock();
    double elapsed = 0;
    for (;;) {
        elapsed += clock.deltaTime();
        if (Reached(elapsed, time)) {
            if (onRepeat) onRepeat(countDown ? 0.0f : 1.0f);
            co_return;
        }
        const float p = Progress01(elapsed, time, false);
        if (onRepeat) onRepeat(countDown ? 1 - p : p);
        co_await lark::NextFrame();
    }
}

lark::Routine EdUtils::TimerLoopWithUpdateCondition(float time, ProgressCheck onRepeat, Action onFinish,
                                                    bool countDown, bool smoothStep, float skipTo) {
    const lark::Time& clock = co_await HostClock();
    if (countDown) skipTo = lark::Clamp01(1 - skipTo);
    double elapsed = static_cast<double>(time) * skipTo;
    for (;;) {
        // Kept so that a step the callback refuses can be taken back.
        const double before = elapsed;
        elapsed += clock.deltaTime();
        if (Reached(elapsed, time)) {
            if (onRepeat) onRepeat(countDown ? 0.0f : 1.0f);
            if (Stopped()) co_return;
            onFinish();
            co_return;
        }
        const float p = Progress01(elapsed, time, smoothStep);
        // The callback's answer tells whether the step counts. At elapsed 0.5 with a delta of 0.1
        // and time 1 it sees 0.6; on false, elapsed returns to 0.5 and the next frame tries again.
        // The final report's answer is ignored, so a loop within one delta of its end finishes
        // regardless.
        const bool counted = !onRepeat || onRepeat(countDown ? 1 - p : p);
        if (!counted) elapsed = before;
        co_await lark::NextFrame();
    }
}

lark::Routine EdUtils::TimerLoopWithEndCondition(float time, Condition endCondition, Progress onRepeat,
                                                 Action onFinish, bool countDown,
                                                 bool finalActionOnCondition) {
    const lark::Time& clock = co_await HostClock();
    const float finalValue = countDown ? 0.0f : 1.0f;
    double elapsed = 0;
    for (;;) {
        // Asked before the clock moves, so when the condition and the time limit fall in the same
        // frame the condition decides how the loop ends.
        const bool ended = Ask(endCondition);
        if (Stopped()) co_return;
        if (ended) {
            // Ending early is silent by default; with finalActionOnCondition it looks to the
            // callbacks just like running out of time.
            if (!finalActionOnCondition) co_return;
            if (onRepeat) onRepeat(finalValue);
            if (Stopped()) co_return;
            onFinish();
            co_return;
        }
        elapsed += clock.deltaTime();
        if (Reached(elapsed, time)) {
            if (onRepeat) onRepeat(finalValue);
            if (Stopped()) co_return;
            onFinish();
            co_return;
        }
        const float p = Progress01(elapsed, time, false);
        if (onRepeat) onRepeat(countDown ? 1 - p : p);
        co_await lark::NextFrame();
    }
}

lark::Routine EdUtils::TimerLoopCancellable(float time, Condition endCondition, Progress onRepeat,
                                            Action onFinish, Action onCancel, bool countDown) {
    const lark::Time& clock = co_await HostClock();
    double elapsed = 0;
    for (;;) {
        const bool cancelled = Ask(endCondition);
        if (Stopped()) co_return;
        if (cancelled) {
            // Cancelling runs onCancel alone: there is no final progress report and no onFinish.
            onCancel();
            co_return;
        }
        elapsed += clock.deltaTime();
        if (Reached(elapsed, time)) {
            if (onRepeat) onRepeat(countDown ? 0.0f : 1.0f);
            if (Stopped()) co_return;
            onFinish();
            co_return;
        }
        const float p = Progress01(elapsed, time, false);
        if (onRepeat) onRepeat(countDown ? 1 - p : p);
        co_await lark::NextFrame();
    }
}

namespace {

// Both pausable forms; withFinish picks how the loop ends.
lark::Routine Pausable(float time, EdUtils::Progress onRepeat, EdUtils::Action onFinish, bool withFinish,
                       EdUtils::Condition paused, EdUtils::Condition cancel, bool countDown) {
    const lark::Time& clock = co_await HostClock();
    double elapsed = 0;
    for (;;) {
        // Cancel is asked before pause, so a paused loop can still be cancelled. It ends without
        // any callback.
        const bool cancelled = Ask(cancel);
        if (Stopped() || cancelled) co_return;
        const bool isPaused = Ask(paused);
        if (Stopped()) co_return;
        // A paused frame adds no delta, so the progress picks up where it stood.
        if (isPaused) {
            co_await lark::NextFrame();
            continue;
        }
        elapsed += clock.deltaTime();
        if (Reached(elapsed, time)) {
            // The form with a finishing action does not report the final 0 or 1; its last progress
            // value is the one from the frame before. The other form reports the exact end value
            // instead.
            if (withFinish)
                onFinish();
            else if (onRepeat)
                onRepeat(countDown ? 0.0f : 1.0f);
            co_return;
        }
        const float p = Progress01(elapsed, time, false);
        if (onRepeat) onRepeat(countDown ? 1 - p : p);
        co_await lark::NextFrame();
    }
}

// Both real-time forms.
lark::Routine IgnoringTimescale(float time, EdUtils::Progress onRepeat, EdUtils::Action onFinish,
                                bool withFinish, bool countDown) {
    const lark::Time& clock = co_await HostClock();
    // Elapsed time is the difference of two real-time readings rather than a sum of deltas, so
    // slowing or stopping game time does not affect it. The first report is close to 0, since the
    // start is read in the same step.
    const double start = clock.realtimeAsDouble();
    for (;;) {
        const double elapsed = clock.realtimeAsDouble() - start;
        if (Reached(elapsed, time)) {
            if (withFinish)
                onFinish();
            else if (onRepeat)
                onRepeat(countDown ? 0.0f : 1.0f);
            co_return;
        }
        const float p = Progress01(elapsed, time, false);
        if (onRepeat) onRepeat(countDown ? 1 - p : p);
        co_await lark::NextFrame();
    }
}

}  // namespace

lark::Routine EdUtils::PausableTimerLoop(float time, Progress onRepeat, Action onFinish, Condition paused,
                                         Condition cancel, bool countDown) {
    return Pausable(time, std::move(onRepeat), std::move(onFinish), true, std::move(paused),
                    std::move(cancel), countDown);
}

lark::Routine EdUtils::PausableTimerLoop(float time, Progress onRepeat, Condition paused, Condition cancel,
                                         bool countDown) {
    // The empty action is never called, because withFinish is false.
    return Pausable(time, std::move(onRepeat), nullptr, false, std::move(paused), std::move(cancel),
                    countDown);
}

lark::Routine EdUtils::TimerLoopIgnoreTimescale(float time, Progress onRepeat, bool countDown) {
    return IgnoringTimescale(time, std::move(onRepeat), nullptr, false, countDown);
}

lark::Routine EdUtils::TimerLoopIgnoreTimescale(float time, Progress onRepeat, Action onFinish,
                                                bool countDown) {
    return IgnoringTimescale(time, std::move(onRepeat), std::move(onFinish), true, countDown);
}

// ---- Waits and repeats ---------------------------------------------------------------------

lark::Routine EdUtils::Delay(float delay, Action onFinish) {
    co_await lark::WaitForSeconds(delay);
    onFinish();
}

lark::Routine EdUtils::Delay(float delay, Action onFinish, Condition paused, Condition skip) {
    const lark::Time& clock = co_await HostClock();
    double left = delay;
    // The first pass takes no delta, so the frame in which the delay starts does not count towards
    // it.
    for (bool first = true;; first = false) {
        if (!first) {
            const bool isPaused = Ask(paused);
            if (Stopped()) co_return;
            if (!isPaused) left -= clock.deltaTime();
        }
        // "left >= 0", robust against a float residue at exactly zero.
        if (left > -kTimeEpsilon) {
            // Skip is asked on every frame of the wait, paused ones and the first included, and
            // ends the wait early with onFinish still run. Without it the wait lasts until the
            // remainder is clearly below zero: a delay of 0.2 at 0.1 per frame goes 0.2, 0.1, 0,
            // -0.1 and so finishes on the third frame after the start.
            const bool skipping = Ask(skip);
            if (Stopped()) co_return;
            if (!skipping) {
                co_await lark::NextFrame();
                continue;
            }
        }
        onFinish();
        co_return;
    }
}

lark::Routine EdUtils::DelayFrames(int frames, Action onFinish) {
    for (;;) {
        // Zero or a negative count finishes in the starting step; a count of 3 finishes after
        // three frame waits.
        if (frames-- <= 0) {
            onFinish();
            co_return;
        }
        co_await lark::NextFrame();
    }
}

lark::Routine EdUtils::NextFrame(Action onNextFrame) {
    co_await lark::NextFrame();
    onNextFrame();
}

lark::Routine EdUtils::AfterNextPhysicsStep(Action onNextFrame) {
    co_await lark::WaitForFixedUpdate();
    onNextFrame();
}

lark::Routine EdUtils::AtEndOfFrame(Action onNextFrame) {
    co_await lark::WaitForEndOfFrame();
    onNextFrame();
}

lark::Routine EdUtils::WaitForCondition(Condition endCondition, Action onFinish, float maxTime) {
    const lark::Time& clock = co_await HostClock();
    const double start = clock.timeAsDouble();
    // The condition is first asked one frame after the start, even if it already holds.
    co_await lark::NextFrame();
    for (;;) {
        const bool done = Ask(endCondition);
        if (Stopped()) co_return;
        // Running out of time also calls onFinish, so a caller that needs to tell the two apart
        // must check the condition itself.
        if (done || Reached(clock.timeAsDouble() - start, maxTime)) {
            onFinish();
            co_return;
        }
        co_await lark::NextFrame();
    }
}

namespace {

// How long the condition must keep holding once it holds: `duration` seconds, or, when
// `frames` is not negative, that many further frames.
struct HoldSpan {
    float duration = 0;
    // A negative count selects the duration; 0 is satisfied as soon as the condition holds once.
    int frames = -1;
};

// The condition must hold at every check for the span; `cancel` (optional) is asked before
// every check and ends silently.
lark::Routine HoldFor(EdUtils::Condition endCondition, HoldSpan span, EdUtils::Condition cancel,
                      EdUtils::Action onFinish, float maxTime) {
    const lark::Time& clock = co_await HostClock();
    const double start = clock.timeAsDouble();
    co_await lark::NextFrame();
    for (;;) {
        // The limit is tested only between holds. A hold already under way may run past maxTime,
        // and reaching the limit here finishes even though the condition was not kept.
        if (Reached(clock.timeAsDouble() - start, maxTime)) {
            onFinish();
            co_return;
        }
        bool cancelled = Ask(cancel);
        if (Stopped() || cancelled) co_return;
        const bool holds = Ask(endCondition);
        if (Stopped()) co_return;
        if (holds) {
            const double since = clock.timeAsDouble();
            int framesHeld = 0;
            bool held = true;
            // With frames = 2 the condition must be true at the check that opened the hold and at
            // two more, three checks in all. In duration mode the span is measured from the
            // opening check.
            while (span.frames >= 0 ? framesHeld < span.frames
                                    : !Reached(clock.timeAsDouble() - since, span.duration)) {
                co_await lark::NextFrame();
                ++framesHeld;
                // Asked again after each wait, and before the condition, so a cancel in the frame
                // that would complete the hold still prevents onFinish.
                cancelled = Ask(cancel);
                if (Stopped() || cancelled) co_return;
                const bool still = Ask(endCondition);
                if (Stopped()) co_return;
                if (!still) {
                    held = false;
                    break;
                }
            }
            if (held) {
                onFinish();
                co_return;
            }
        }
        // A broken hold also arrives here: the next attempt begins a frame later and counts its
        // span from zero.
        co_await lark::NextFrame();
    }
}

}  // namespace

lark::Routine EdUtils::WaitForConditionForDuration(Condition endCondition, float duration, Action onFinish,
                                                   float maxTime) {
    // The count of -1 selects duration mode, and the empty cancel condition reads as false.
    return HoldFor(std::move(endCondition), {duration, -1}, nullptr, std::move(onFinish), maxTime);
}

lark::Routine EdUtils::WaitForConditionForDurationCancellable(Condition endCondition, float duration,
                                                              Condition cancelCondition, Action onFinish) {
    return HoldFor(std::move(endCondition), {duration, -1}, std::move(cancelCondition), std::move(onFinish),
                   kForever);
}

lark::Routine EdUtils::WaitForConditionForFrames(Condition endCondition, int frames, Action onFinish,
                                                 float maxTime) {
    // A negative count is raised to 0, since HoldFor would take it as the sign for duration mode.
    return HoldFor(std::move(endCondition), {0, std::max(frames, 0)}, nullptr, std::move(onFinish), maxTime);
}

lark::Routine EdUtils::RepeatTilCondition(Condition endCondition, Action onRepeat, Action onFinish,
                                          bool callOnStart, float maxTime) {
    const lark::Time& clock = co_await HostClock();
    const double start = clock.timeAsDouble();
    // This call comes in the starting step, before the condition has been asked at all.
    if (callOnStart) onRepeat();
    co_await lark::NextFrame();
    for (;;) {
        // Asked ahead of onRepeat, so the frame that ends the loop runs onFinish without another
        // repeat.
        const bool done = Ask(endCondition);
        if (Stopped()) co_return;
        if (done || Reached(clock.timeAsDouble() - start, maxTime)) {
            onFinish();
            co_return;
        }
        onRepeat();
        co_await lark::NextFrame();
    }
}

lark::Routine EdUtils::RepeatIntervalTilCondition(float interval, Condition endCondition, Action onRepeat,
                                                  Action onFinish, bool callOnStart) {
    const lark::Time& clock = co_await HostClock();
    if (callOnStart) onRepeat();
    double countDown = interval;
    co_await lark::NextFrame();
    for (;;) {
        countDown -= clock.deltaTime();
        // Without a condition the loop has no end of its own and repeats until the routine is
        // stopped. With one, an ending takes precedence over a repeat due in the same frame.
        if (endCondition) {
            const bool done = endCondition();
            if (Stopped()) co_return;
            if (done) {
                onFinish();
                co_return;
            }
        }
        if (countDown <= kTimeEpsilon) {
            onRepeat();
            // Adding the interval instead of resetting it carries the overshoot forward and keeps
            // the average rhythm. With an interval of 0.5 and a delta of 0.3 the countdown goes
            // 0.2, -0.1, then 0.4 after the repeat. At most one repeat runs per frame.
            countDown += interval;
        }
        co_await lark::NextFrame();
    }
}

// ---- Random --------------------------------------------------------------------------------

lark::Vec2 EdUtils::GetRandomPointInside(const lark::Rect& rect) {
    // x is drawn before y; swapping them would give different points for the same random sequence.
    auto& random = lark::Random::Global();
    const float x = random.Range(rect.xMin(), rect.xMax());
    const float y = random.Range(rect.yMin(), rect.yMax());
    return {x, y};
}

// Picks the first entry whose running sum exceeds r. For weights 1, 3, 1 and r = 2.5 the sums are
// 1 and 4, so the answer is 1. An empty list gives -1.
int EdUtils::WeightedIndexForDraw(std::span<const float> weights, float r) {
    if (weights.empty()) return -1;
    float accumulated = 0;
    for (size_t j = 0; j < weights.size(); ++j) {
        accumulated += weights[j];
        if (r < accumulated) return static_cast<int>(j);
    }
    // Reached when r is not below the total, through rounding or because every weight is zero; the
    // last index is still a valid answer.
    return static_cast<int>(weights.size()) - 1;
}

int EdUtils::GetWeightedRandomIndex(std::span<const float> weights) {
    if (weights.empty()) return -1;
    // The weights need not add up to 1, since the draw is scaled to their sum.
    float total = 0;
    for (float w : weights) total += w;
    return WeightedIndexForDraw(weights, lark::Random::Global().Range(0.0f, total));
}

// ---- Geometry ------------------------------------------------------------------------------

lark::Vec2 EdUtils::Rotated(lark::Vec2 v, float degrees) {
    const float a = degrees * lark::kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

namespace {

template <class V>
V AverageOf(std::span<const V> points) {
    // No points give a zero vector, avoiding a division by a count of zero.
    if (points.empty()) return V{};
    V sum{};
    for (const V& p : points) sum += p;
    return sum / static_cast<float>(points.size());
}

template <class V>
V NearestOnSegment(V point, V start, V end) {
    const V along = end - start;
    const float length = along.Length();
    // A segment with practically no length has no direction to normalise, so its start is the
    // answer.
    if (length <= 1e-12f) return start;
    const V dir = along / length;
    // The projection is clamped to the ends. For a segment from (0, 0) to (10, 0) and the point
    // (12, 5) it is 12, cut to 10, which gives (10, 0).
    const float d = std::clamp(V::Dot(point - start, dir), 0.0f, length);
    return start + dir * d;
}

template <class V>
V Closest(std::span<const V> points, V v) {
    if (points.empty()) return V{};
    V best = points[0];
    float bestDistance = (best - v).SqrLength();
    for (size_t i = 1; i < points.size(); ++i) {
        const float d = (points[i] - v).SqrLength();
        // Squared distances are enough for ordering, and the strict comparison keeps the earlier
        // of two equally near points.
        if (d < bestDistance) {
            bestDistance = d;
            best = points[i];
        }
    }
    return best;
}

template <class V>
V Bezier(std::span<const V> p, float t) {
    // t is clamped first, so values outside 0 to 1 give the end points and the curve is not
    // extended.
    t = lark::Clamp01(t);
    const float u = 1 - t;
    // Four points make a cubic curve and three a quadratic one; any other number gives a zero
    // vector. At t = 0.5 the cubic weights are 0.125, 0.375, 0.375 and 0.125.
    if (p.size() == 4)
        return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
    if (p.size() == 3) return p[0] * (u * u) + p[1] * (2 * u * t) + p[2] * (t * t);
    return V{};
}

}  // namespace

lark::Vec2 EdUtils::Average(std::span<const lark::Vec2> points) {
    return AverageOf(points);
}
lark::Vec3 EdUtils::Average(std::span<const lark::Vec3> points) {
    return AverageOf(points);
}
lark::Vec2 EdUtils::NearestPointOnFiniteLine(lark::Vec2 point, lark::Vec2 start, lark::Vec2 end) {
    return NearestOnSegment(point, start, end);
}
lark::Vec3 EdUtils::NearestPointOnFiniteLine(lark::Vec3 point, lark::Vec3 start, lark::Vec3 end) {
    return NearestOnSegment(point, start, end);
}
lark::Vec2 EdUtils::FindClosest(std::span<const lark::Vec2> points, lark::Vec2 v) {
    return Closest(points, v);
}
lark::Vec3 EdUtils::FindClosest(std::span<const lark::Vec3> points, lark::Vec3 v) {
    return Closest(points, v);
}
lark::Vec2 EdUtils::GetBezierPoint(std::span<const lark::Vec2> points, float t) {
    return Bezier(points, t);
}
lark::Vec3 EdUtils::GetBezierPoint(std::span<const lark::Vec3> points, float t) {
    return Bezier(points, t);
}

float EdUtils::MatchRevolution(float deg, float reference) {
    // An infinite or NaN angle has no nearest turn, and the rounding below would not yield a
    // usable one.
    if (!std::isfinite(deg) || !std::isfinite(reference)) return deg;
    // Jump straight to the turn a one-turn-at-a-time walk would stop at (it stops at the first
    // of two equally close candidates), then let the walk settle any rounding.
    const double d = static_cast<double>(reference) - deg;
    // For deg 10 and reference 725 the gap is 715, which rounds up to 2 turns and gives 730.
    // Subtracting a half before ceil settles ties on the nearer side of the walk: a gap of 180
    // adds no turn and one of 540 adds just one.
    const double turns = d >= 0 ? std::ceil(d / 360.0 - 0.5) : -std::ceil(-d / 360.0 - 0.5);
    deg = static_cast<float>(deg + turns * 360.0);
    // Each pass moves only if that brings the angle strictly closer, so a tie cannot make it swing
    // back and forth, and the bound limits the correction to four turns.
    for (int guard = 0; guard < 4; ++guard) {
        const float current = std::fabs(deg - reference);
        if (std::fabs(deg + 360 - reference) < current)
            deg += 360;
        else if (std::fabs(deg - 360 - reference) < current)
            deg -= 360;
        else
            break;
    }
    return deg;
}

// ---- Scene ---------------------------------------------------------------------------------

void EdUtils::SetLayerRecursive(lark::GameObject* object, int layer) {
    // A null object is accepted and ignored.
    if (!object) return;
    object->layer = layer;
    for (const auto& child : object->children()) SetLayerRecursive(child.get(), layer);
}

void EdUtils::SetLayerRecursive(lark::GameObject* object, std::string_view layerName) {
    const int layer = lark::Layers::NameToLayer(layerName);
    // An unknown name is logged and the whole tree keeps its layers, instead of receiving a
    // negative one.
    if (layer < 0) {
        lark::Log::Warning("Unknown layer \"" + std::string(layerName) + "\"");
        return;
    }
    SetLayerRecursive(object, layer);
}

}  // namespace Larkmoor
