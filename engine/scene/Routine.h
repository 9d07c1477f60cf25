#pragma once
// Routines: C++20 coroutines hosted by a component. A routine's first step runs inside the
// call that starts it; between steps it waits for the next frame, some seconds of game time,
// the next physics step or the end of the frame. It stops for good when it ends, when its
// host's object becomes inactive or the host is destroyed, or when stopped explicitly.
//
//   lark::Routine Blink(Sprite* s) {
//       for (;;) { s->visible = !s->visible; co_await lark::WaitForSeconds(0.5f); }
//   }
//   host->StartRoutine(Blink(sprite));

#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"

namespace lark {

class Component;
class Time;
struct RoutineTask;

// Identifies a started routine; empty when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine that awaits this one
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames are recycled: starting a routine in a warm game allocates nothing.
        static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            BlockPool::Release(frame, size);
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a part of the awaiting one (same host, same stop rules)
    // and resumes the awaiting routine right after it ends.
    struct SubAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().continuation = parent;
            child.promise().task = parent.promise().task;
            return child;
        }
        void await_resume() const noexcept {}
    };
    SubAwaiter operator co_await() & noexcept { return {handle_}; }
    SubAwaiter operator co_await() && noexcept { return {handle_}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class WaitKind { None, NextFrame, Seconds, FixedStep, EndOfFrame };

// What the running step asks to wait for.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    float seconds = 0;
};

namespace detail {
void RegisterWait(RoutineTask* task, std::coroutine_handle<> resumeAt, WaitRequest request);
}

// `co_await` one of these inside a routine.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        detail::RegisterWait(h.promise().task, h, request);
    }
    void await_resume() const noexcept {}
};
// Resumes after the per-frame callbacks of the next frame.
inline WaitAwaiter NextFrame() {
    return {{WaitKind::NextFrame, 0}};
}
// Resumes on the first later frame at which this much game time has passed.
inline WaitAwaiter WaitForSeconds(float seconds) {
    return {{WaitKind::Seconds, seconds}};
}
// Resumes after the next physics step's callbacks.
inline WaitAwaiter WaitForFixedUpdate() {
    return {{WaitKind::FixedStep, 0}};
}
// Resumes at the end of the current frame, after drawing.
inline WaitAwaiter WaitForEndOfFrame() {
    return {{WaitKind::EndOfFrame, 0}};
}

class RoutineScheduler;

struct RoutineTask {
    uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Component* host = nullptr;
    Routine::Handle top;
    std::coroutine_handle<> resumeAt;
    WaitKind waiting = WaitKind::None;
    double wakeTime = 0;
    int64_t registeredFrame = 0;
    uint64_t registeredTick = 0;
    bool stopped = false;
    bool running = false;
    bool done = false;
};

// Runs every routine of one scene.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopHost(const Component* host);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t ActiveCount() const;

    // Frame loop entry points: resume the routines waiting for that point.
    void ResumeFixedStep() { ResumeWaiting(WaitKind::FixedStep); }
    void ResumeFrame();
    void ResumeEndOfFrame() { ResumeWaiting(WaitKind::EndOfFrame); }

    // Whether the step running now belongs to a routine that has been stopped meanwhile
    // (its remaining callbacks must not run).
    static bool CurrentStopped();

    void Register(RoutineTask* task, std::coroutine_handle<> resumeAt, WaitRequest request);

private:
    void ResumeWaiting(WaitKind kind);
    void Run(RoutineTask* task, std::coroutine_handle<> at);
    void Release(RoutineTask* task);
    void Compact();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> spare_;
    uint64_t nextId_ = 1;
    uint64_t tick_ = 0;
    int depth_ = 0;
};

}  // namespace lark
