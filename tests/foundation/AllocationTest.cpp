// Running routines must not allocate per frame (fly-outs and fades run during play).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "game/foundation/EdUtils.h"
#include "tests/support/AllocationCounter.h"

namespace Larkmoor {
namespace {

struct Host : lark::Component {
    LARK_COMPONENT(Host)
};

TEST(RoutineAllocations, RunningLoopsAndWaitsAllocateNothingPerFrame) {
    lark::Runtime rt;
    Host* host = rt.scene().CreateObject("Host")->AddComponent<Host>();
    rt.Frame(1.0 / 60);
    float sink = 0;
    int frames = 0;
    auto never = [] { return false; };
    // False on each seventh call. Both waits below share the counter, so neither can hold for its
    // 5 s or 10 frames: each keeps restarting and stays alive for the whole measurement.
    auto flicker = [&frames] { return ++frames % 7 != 0; };
    // The 10 s lengths outlast the 63 frames (1.05 s) of a measurement, so no loop ends early and
    // drops out of the count.
    const std::vector<std::function<lark::Routine()>> routines = {
        [&] {
            return EdUtils::TimerLoop(
                10, [&](float p) { sink += p; }, nullptr);
        },
        [&] {
            return EdUtils::TimerLoopWithUpdateCondition(
                10, [&](float p) { return sink += p, true; }, nullptr);
        },
        [&] {
            return EdUtils::PausableTimerLoop(
                10, [&](float p) { sink += p; }, nullptr, never);
        },
        [&] { return EdUtils::TimerLoopIgnoreTimescale(10, [&](float p) { sink += p; }); },
        [&] { return EdUtils::Delay(10, nullptr, never); },
        [&] { return EdUtils::WaitForConditionForDuration(flicker, 5); },
        [&] { return EdUtils::WaitForConditionForFrames(flicker, 10); },
        [&] { return EdUtils::RepeatTilCondition(never, [&] { sink += 1; }); },
        [&] { return EdUtils::RepeatIntervalTilCondition(0.05f, never, [&] { sink += 1; }); },
    };
    // The frame loop's own allocations are measured with as many bare routines; ours must add
    // none to them.
    auto countFrames = [&] {
        // Three uncounted frames absorb what the routines allocate while getting going. Stopping
        // them all after the 60 counted frames leaves the host empty for the next batch.
        rt.RunFrames(3, 1.0 / 60);
        const long allocations = lark::test::AllocationsDuring([&] { rt.RunFrames(60, 1.0 / 60); });
        host->StopAllRoutines();
        return allocations;
    };
    auto bare = []() -> lark::Routine {
        for (;;) co_await lark::NextFrame();
    };
    // One bare routine for each helper, so both measurements drive the same number of routines.
    for (size_t i = 0; i < routines.size(); ++i) host->StartRoutine(bare());
    const long baseline = countFrames();
    for (const auto& make : routines) host->StartRoutine(make());
    EXPECT_EQ(countFrames(), baseline);
    // Proves that callbacks ran; a batch that did nothing would match the baseline too.
    EXPECT_GT(sink, 0);
}

}  // namespace
}  // namespace Larkmoor
