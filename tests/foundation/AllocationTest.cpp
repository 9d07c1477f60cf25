// Running routines must not allocate per frame (fly-outs and fades run during play).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "game/foundation/EdUtils.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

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
    auto flicker = [&frames] { return ++frames % 7 != 0; };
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
        rt.RunFrames(3, 1.0 / 60);
        g_allocations = 0;
        g_counting = true;
        rt.RunFrames(60, 1.0 / 60);
        g_counting = false;
        host->StopAllRoutines();
        return g_allocations.load();
    };
    auto bare = []() -> lark::Routine {
        for (;;) co_await lark::NextFrame();
    };
    for (size_t i = 0; i < routines.size(); ++i) host->StartRoutine(bare());
    const long baseline = countFrames();
    for (const auto& make : routines) host->StartRoutine(make());
    EXPECT_EQ(countFrames(), baseline);
    EXPECT_GT(sink, 0);
}

}  // namespace
}  // namespace Larkmoor
