/*
 * Steps coroutines through their waits, with one RoutineTask record for each started routine.
 * Start runs the first step through Run; a wait inside it reaches Register, and ResumeFrame or
 * ResumeWaiting later passes the stored handle back to Run. Finished or stopped records stay in
 * tasks_ until Compact moves them to spare_. That happens only when depth_ is 0, so the list does
 * not shift under a running step or a resume loop.
 */
#include "engine/scene/Routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"

namespace lark {

namespace {
// The task whose step is running now (steps can nest: a step may start another routine).
RoutineTask* g_current = nullptr;
}  // namespace

// A nested routine hands control straight to the one awaiting it. A top-level one marks its task
// done, and the no-op handle returns control to Run, which has the frame destroyed.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("A routine threw an exception; routines must not throw");
    std::terminate();
}

void detail::RegisterWait(RoutineTask* task, std::coroutine_handle<> resumeAt, WaitRequest request) {
    if (task && task->scheduler) task->scheduler->Register(task, resumeAt, request);
}

// Records made before play, so the first time a level runs more routines at once than ever before
// (a button starting a gate in mid-run) takes a prepared record instead of allocating one.
constexpr size_t kPreparedRecords = 64;

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {
    tasks_.reserve(kPreparedRecords);
    spare_.reserve(kPreparedRecords);
    for (size_t i = 0; i < kPreparedRecords; ++i) spare_.push_back(std::make_unique<RoutineTask>());
}

// Tasks hold bare coroutine handles, so their frames must be destroyed explicitly.
RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

bool RoutineScheduler::CurrentStopped() {
    return g_current && g_current->stopped;
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.valid()) return {};
    std::unique_ptr<RoutineTask> task;
    if (!spare_.empty()) {
        task = std::move(spare_.back());
        spare_.pop_back();
        *task = RoutineTask{};
    } else {
        // With 64 records in use and room for 64 spares, the 65th reserves 128.
        task = std::make_unique<RoutineTask>();
        // Room for every record ever made, so a routine that finishes on a warm frame never
        // grows the spare list.
        if (const size_t records = tasks_.size() + 1; spare_.capacity() < records)
            spare_.reserve(std::max(records, 2 * spare_.capacity()));
    }
    task->id = nextId_++;
    task->scheduler = this;
    task->host = host;
    task->top = routine.release();
    task->top.promise().task = task.get();
    RoutineTask* raw = task.get();
    tasks_.push_back(std::move(task));
    Run(raw, raw->top);
    RoutineHandle handle{raw->id};
    if (raw->done && depth_ == 0) Compact();
    return handle;
}

// resumeAt may belong to a nested routine, so a resume continues the innermost one rather than
// top.
void RoutineScheduler::Register(RoutineTask* task, std::coroutine_handle<> resumeAt, WaitRequest request) {
    task->resumeAt = resumeAt;
    task->waiting = request.kind;
    task->registeredFrame = time_.frameCount();
    task->registeredTick = tick_;
    task->wakeTime = time_.timeAsDouble() + request.seconds;
}

// Steps nest, so the previous current task is put back afterwards. A routine stopped during its
// own step is released only after resume returns, since a running frame cannot be destroyed.
void RoutineScheduler::Run(RoutineTask* task, std::coroutine_handle<> at) {
    RoutineTask* previous = g_current;
    g_current = task;
    task->running = true;
    task->waiting = WaitKind::None;
    ++depth_;
    at.resume();
    --depth_;
    task->running = false;
    g_current = previous;
    if (task->done || task->stopped) Release(task);
}

// Destroying the top frame also destroys the Routine objects in it, and with them the nested
// frames they own.
void RoutineScheduler::Release(RoutineTask* task) {
    if (task->top) task->top.destroy();
    task->top = {};
    task->resumeAt = {};
    task->done = true;
    task->waiting = WaitKind::None;
    task->host = nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& t : tasks_) {
        if (t->id != handle.id || t->done) continue;
        t->stopped = true;
        if (!t->running) Release(t.get());
        break;
    }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopHost(const Component* host) {
    for (auto& t : tasks_) {
        if (t->host != host || t->done) continue;
        t->stopped = true;
        if (!t->running) Release(t.get());
    }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll() {
    for (auto& t : tasks_) {
        if (t->done) continue;
        t->stopped = true;
        if (!t->running) Release(t.get());
    }
    if (depth_ == 0) Compact();
}

// Ids are not reused, so a handle to a finished routine stays false even after its record serves
// another.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->done;
    return false;
}

size_t RoutineScheduler::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->done; }));
}

void RoutineScheduler::ResumeFrame() {
    ++tick_;
    const uint64_t phase = tick_;
    const int64_t frame = time_.frameCount();
    const double now = time_.timeAsDouble();
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        // A wait made in frame 10 resumes in frame 11 at the earliest.
        if (t->done || t->running || t->registeredTick >= phase || t->registeredFrame >= frame) continue;
        // The margin absorbs rounding: a wake time of 2.5 is met at 2.4999995.
        bool ready = t->waiting == WaitKind::NextFrame ||
                     (t->waiting == WaitKind::Seconds && now + 1e-6 >= t->wakeTime);
        if (ready) Run(t, t->resumeAt);
    }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::ResumeWaiting(WaitKind kind) {
    ++tick_;
    const uint64_t phase = tick_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        // No frame test, so an end-of-frame wait can resume in the frame that made it. Made at
        // tick 7, it runs at 8; a new wait made then is stamped 8 and skipped until the next call.
        if (t->done || t->running || t->waiting != kind || t->registeredTick >= phase) continue;
        Run(t, t->resumeAt);
    }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    // In place, keeping order; finished records go to the spare list (no allocation once warm).
    size_t kept = 0;
    // With the middle of three done, the third moves to slot 1 and the list shrinks to 2. A record
    // already in place is moved onto itself, which leaves a unique_ptr unchanged.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->done)
            spare_.push_back(std::move(tasks_[i]));
        else
            tasks_[kept++] = std::move(tasks_[i]);
    }
    tasks_.resize(kept);
}

}  // namespace lark
