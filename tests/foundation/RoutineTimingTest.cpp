// Timing of the shared routines, driven frame by frame. Frame 0 is the frame in which a
// routine is started (its first step runs inside StartRoutine); frame n is n frames later.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "game/foundation/EdUtils.h"

namespace Larkmoor {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Records what a routine calls and in which frame, counted from the start of the routine. The
// callbacks it hands out keep a pointer to it, so a Trace must stay in place until the routine has
// ended or been stopped.
struct Trace {
    lark::Runtime* rt = nullptr;
    // Frame count at which the routine was started; events store their distance from it.
    int64_t start = 0;
    struct Event {
        int frame;
        std::string what;
        float value;
    };
    std::vector<Event> events;

    int Frame() const { return static_cast<int>(rt->time().frameCount() - start); }
    // Progress values share the list with named marks under the name "p", which keeps the order
    // between reports and finish callbacks visible.
    void Report(float p) { events.push_back({Frame(), "p", p}); }
    void Mark(const std::string& what) { events.push_back({Frame(), what, 0}); }
    EdUtils::Progress Reporter() {
        return [this](float p) { Report(p); };
    }
    // Keeps the pointer, not a copy of the text, so it should be given string literals as the
    // tests do.
    EdUtils::Action On(const char* what) {
        return [this, what] { Mark(what); };
    }
    // First frame at which `what` was recorded, -1 if never.
    int FrameOf(const std::string& what) const {
        for (auto& e : events)
            if (e.what == what) return e.frame;
        return -1;
    }
    int Count(const std::string& what) const {
        int n = 0;
        // Each comparison adds 0 or 1.
        for (auto& e : events) n += e.what == what;
        return n;
    }
    std::vector<Event> Reports() const {
        std::vector<Event> out;
        for (auto& e : events)
            if (e.what == "p") out.push_back(e);
        return out;
    }
};

struct Host : lark::Component {
    LARK_COMPONENT(Host)
    Trace* trace = nullptr;
    // Marks the frame's Update while a trace is attached; the order test uses it as a landmark.
    void Update() override {
        if (trace) trace->Mark("Update");
    }
};

class RoutineTiming : public ::testing::Test {
protected:
    void SetUp() override {
        hostObject = rt.scene().CreateObject("Host");
        host = hostObject->AddComponent<Host>();
        rt.Frame(kDt);
    }
    // Settles the clocks (so the starting frame already has this delta and scale), then
    // starts the routine.
    void Start(Trace& trace, const std::function<lark::Routine(Trace&)>& make, double dt = kDt,
               float timeScale = 1) {
        rt.time().SetTimeScale(timeScale);
        rt.Frame(dt);
        // The trace must be ready before the routine is made and started: the first step runs
        // inside StartRoutine and may already report or ask for the frame.
        trace.rt = &rt;
        trace.start = rt.time().frameCount();
        host->StartRoutine(make(trace));
    }

    lark::Runtime rt;
    lark::GameObject* hostObject = nullptr;
    Host* host = nullptr;
};

// ---- Progress loops ----------------------------------------------------------------------

struct LoopCase {
    const char* name;
    std::function<lark::Routine(Trace&)> make;
    // Has to exceed the expected finish by enough frames to catch a second report or finish.
    int frames;                        // frames run after the start
    int finishFrame;                   // frame of "fin", -1 = never
    // Empty means the value is not checked.
    std::optional<float> firstReport;  // value reported in the starting frame
    std::optional<float> lastReport;   // the last value reported
    // -1 would mean that no report is expected at all, which is why "not checked" needs another
    // value.
    int lastReportFrame = -2;          // -2 = not checked
    float timeScale = 1;
};

TEST_F(RoutineTiming, ProgressLoopsStartFinishAndReportAsDocumented) {
    // Both ends are included, so this pauses for ten frames.
    auto paused5to14 = [](Trace& t) { return [&t] { return t.Frame() >= 5 && t.Frame() <= 14; }; };
    const float firstStep = static_cast<float>(kDt / 0.5);  // one frame of a 0.5 s loop, linear
    // A 0.5 s linear loop has 30 steps of 1/30. The first runs in frame 0, so frame n reports (n +
    // 1) / 30 and frame 29 reports 1. Starting at 0.25 of a 1 s loop leaves 45 steps, hence frame
    // 44; counting down from 0.25 takes 15, hence frame 14. The real-time loop differs: it reports
    // 0 in frame 0 and so reaches its end in frame 30.
    const std::vector<LoopCase> cases = {
        {"time 0 reports 1 and finishes inside the starting call",
         [](Trace& t) { return EdUtils::TimerLoop(0, t.Reporter(), t.On("fin")); }, 3, 0, 1.0f, 1.0f, 0},
        {"time 0 counting down reports 0",
         [](Trace& t) { return EdUtils::TimerLoop(0, t.Reporter(), t.On("fin"), true); }, 3, 0, 0.0f, 0.0f,
         0},
        {"count-down with default skipTo ends in its first step",
         [](Trace& t) { return EdUtils::TimerLoop(2, t.Reporter(), t.On("fin"), true); }, 3, 0, 0.0f, 0.0f,
         0},
        {"linear 0.5 s: first report includes the starting frame's delta, ends on frame 29",
         [](Trace& t) { return EdUtils::TimerLoop(0.5f, t.Reporter(), t.On("fin"), false, false); }, 40, 29,
         firstStep, 1.0f, 29},
        {"linear count-down from skipTo 1 mirrors the values",
         [](Trace& t) { return EdUtils::TimerLoop(0.5f, t.Reporter(), t.On("fin"), true, false, 1); }, 40, 29,
         1 - firstStep, 0.0f, 29},
        {"skipTo 0.25 starts a count-up loop a quarter of the way in",
         [](Trace& t) { return EdUtils::TimerLoop(1, t.Reporter(), t.On("fin"), false, false, 0.25f); }, 60,
         44, 0.25f + static_cast<float>(kDt), 1.0f, 44},
        {"skipTo 0.25 starts a count-down loop at a reported 0.25",
         [](Trace& t) { return EdUtils::TimerLoop(1, t.Reporter(), t.On("fin"), true, false, 0.25f); }, 30,
         14, 0.25f - static_cast<float>(kDt), 0.0f, 14},
        {"short form: linear from 0, final report, no finish",
         [](Trace& t) { return EdUtils::TimerLoop(0.5f, t.Reporter()); }, 40, -1, firstStep, 1.0f, 29},
        {"update condition false for every step never ends",
         [](Trace& t) {
             // The callback reports and then returns false, so the step is taken back each time
             // and the loop keeps reporting the same 1/30.
             return EdUtils::TimerLoopWithUpdateCondition(
                 0.5f, [&t](float p) { return t.Report(p), false; }, t.On("fin"), false, false);
         },
         120, -1, firstStep, firstStep},
        {"update condition false on odd frames: those frames do not count",
         [](Trace& t) {
             // Steps count in even frames. Frame 0 reports 1/30; frame 1 tries 2/30 and is
             // refused, so frame 2 reports 2/30 again. Frames 0 to 56 hold 29 even ones, so frame
             // 57 reaches 30/30. That is the end, even though the callback returns false there.
             return EdUtils::TimerLoopWithUpdateCondition(
                 0.5f, [&t](float p) { return t.Report(p), t.Frame() % 2 == 0; }, t.On("fin"), false, false);
         },
         80, 57, firstStep, 1.0f, 57},
        {"end condition without final action ends silently",
         [](Trace& t) {
             // The condition is tested before the report of a frame: true in frame 5 means that
             // frame 4 has the last report. Nothing is called at the end.
             return EdUtils::TimerLoopWithEndCondition(
                 1, [&t] { return t.Frame() >= 5; }, t.Reporter(), t.On("fin"));
         },
         20, -1, std::nullopt, std::nullopt, 4},
        {"end condition with final action reports 1 then finishes",
         [](Trace& t) {
             // The last argument asks for the closing calls, so frame 5 itself reports 1 and
             // finishes, although the 1 s loop is far from done.
             return EdUtils::TimerLoopWithEndCondition(
                 1, [&t] { return t.Frame() >= 5; }, t.Reporter(), t.On("fin"), false, true);
         },
         20, 5, std::nullopt, 1.0f, 5},
        {"end condition never true: runs out of time like a linear loop",
         [](Trace& t) {
             // The condition never ends it, so the 30 steps of the normal loop apply and the
             // finish needs no extra flag.
             return EdUtils::TimerLoopWithEndCondition(
                 0.5f, [] { return false; }, t.Reporter(), t.On("fin"));
         },
         40, 29, firstStep, 1.0f, 29},
        {"cancellable runs out of time: final report then finish",
         [](Trace& t) {
             // Running out of time takes the finish path; the cancel callback is covered in a test
             // of its own below.
             return EdUtils::TimerLoopCancellable(
                 0.5f, [] { return false; }, t.Reporter(), t.On("fin"), t.On("cancel"));
         },
         40, 29, firstStep, 1.0f, 29},
        {"pausable with finish: paused frames add nothing; finish without a final report",
         [&](Trace& t) {
             // Thirty counted steps and ten paused frames fill frames 0 to 39. With a finish
             // callback, frame 39 calls just that, so the last report is step 29 in frame 38 and
             // never reaches 1. The form without a finish callback reports 1 in frame 39.
             return EdUtils::PausableTimerLoop(0.5f, t.Reporter(), t.On("fin"), paused5to14(t));
         },
         60, 39, firstStep, static_cast<float>(29 * kDt / 0.5), 38},
        {"pausable without finish ends with the final report",
         [&](Trace& t) { return EdUtils::PausableTimerLoop(0.5f, t.Reporter(), paused5to14(t)); }, 60, -1,
         firstStep, 1.0f, 39},
        {"pausable cancelled ends without any callback",
         [](Trace& t) {
             // The second condition cancels in frame 3, before that frame's report, and the finish
             // callback is not called.
             return EdUtils::PausableTimerLoop(
                 0.5f, t.Reporter(), t.On("fin"), [] { return false; }, [&t] { return t.Frame() >= 3; });
         },
         60, -1, firstStep, std::nullopt, 2},
        {"time scale 0 stops a game-time loop",
         [](Trace& t) { return EdUtils::TimerLoop(0.5f, t.Reporter(), t.On("fin")); }, 120, -1, 0.0f, 0.0f,
         120, 0},
        {"time scale 0: the real-time loop carries on, from 0, with its final report",
         [](Trace& t) { return EdUtils::TimerLoopIgnoreTimescale(0.5f, t.Reporter()); }, 40, -1, 0.0f, 1.0f,
         30, 0},
        {"time scale 0: the real-time loop with finish calls only onFinish",
         [](Trace& t) { return EdUtils::TimerLoopIgnoreTimescale(0.5f, t.Reporter(), t.On("fin")); }, 40, 30,
         0.0f, static_cast<float>(29 * kDt / 0.5), 29, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        Start(trace, c.make, kDt, c.timeScale);
        rt.RunFrames(c.frames, kDt);
        // Some cases never end on their own. They hold references to this pass's trace, so they
        // must be stopped before it goes out of scope.
        host->StopAllRoutines();
        rt.time().SetTimeScale(1);

        EXPECT_EQ(trace.FrameOf("fin"), c.finishFrame);
        EXPECT_LE(trace.Count("fin"), 1);
        const auto reports = trace.Reports();
        if (c.firstReport) {
            ASSERT_FALSE(reports.empty());
            // The first step belongs to the starting call, not to the frame after it.
            EXPECT_EQ(reports.front().frame, 0);
            EXPECT_NEAR(reports.front().value, *c.firstReport, 1e-4);
        }
        if (c.lastReport) {
            ASSERT_FALSE(reports.empty());
            EXPECT_NEAR(reports.back().value, *c.lastReport, 1e-4);
        }
        if (c.lastReportFrame != -2) {
            // A case without reports reads as frame -1.
            EXPECT_EQ(reports.empty() ? -1 : reports.back().frame, c.lastReportFrame);
        }
        // Frames must strictly rise, so a loop that reported twice in one frame would fail, as it
        // might by sending both a normal and a final report.
        for (size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i].frame, reports[i - 1].frame);
        // The final report comes before onFinish, in the same step.
        if (c.finishFrame >= 0 && c.lastReport && (*c.lastReport == 0.0f || *c.lastReport == 1.0f)) {
            // Reached for cases that finish with a last report of 0 or 1. The two finishing cases
            // that stop at 29/30 have no final report and are left out.
            EXPECT_EQ(trace.events.back().what, "fin");
            // Compared without tolerance: callers can rely on landing on 0 or 1, not near it.
            EXPECT_EQ(reports.back().value, *c.lastReport) << "the final report is exact";
        }
    }
}

TEST_F(RoutineTiming, SmoothStepIsBelowLinearBeforeHalfWayAndExactlyHalfThere) {
    Trace trace;
    Start(trace, [](Trace& t) { return EdUtils::TimerLoop(0.5f, t.Reporter(), t.On("fin")); });
    rt.RunFrames(40, kDt);
    const auto reports = trace.Reports();
    // One report for each of frames 0 to 29.
    ASSERT_EQ(reports.size(), 30u);
    for (int k = 0; k < 14; ++k) {
        // Report k is made after k + 1 steps, so this is what a linear loop would have sent.
        const float linear = static_cast<float>((k + 1) * kDt / 0.5);
        EXPECT_LT(reports[k].value, linear) << "frame " << k;
        EXPECT_GT(reports[k].value, 0) << "frame " << k;
    }
    // Report 14 is step 15 of 30, the point where the eased and the linear curve meet. After it
    // the eased values run ahead, up to the last report, which is left out because both are 1
    // there.
    EXPECT_NEAR(reports[14].value, 0.5f, 1e-5) << "half-way: 15 frames of a 0.5 s loop";
    for (int k = 15; k < 29; ++k) EXPECT_GT(reports[k].value, static_cast<float>((k + 1) * kDt / 0.5));
}

TEST_F(RoutineTiming, CancellableCallsOnCancelAndNeverFinishOrReportsAgain) {
    Trace trace;
    Start(trace, [](Trace& t) {
        return EdUtils::TimerLoopCancellable(
            0.5f, [&t] { return t.Frame() >= 5; }, t.Reporter(), t.On("fin"), t.On("cancel"));
    });
    rt.RunFrames(60, kDt);
    // The condition turns true in frame 5: cancel is called in that frame instead of a report, so
    // the last report is from frame 4. The remaining frames run well past the normal end at 29 to
    // show that no finish follows.
    EXPECT_EQ(trace.FrameOf("cancel"), 5);
    EXPECT_EQ(trace.Count("cancel"), 1);
    EXPECT_EQ(trace.FrameOf("fin"), -1);
    EXPECT_EQ(trace.Reports().back().frame, 4);
}

// ---- Waits and repeats -------------------------------------------------------------------

struct WaitCase {
    const char* name;
    std::function<lark::Routine(Trace&)> make;
    int finishFrame;  // -1 = not within `frames`
    // Together with a finish frame of -1 this decides how long a wait is watched before it counts
    // as not finishing.
    int frames = 40;
    float timeScale = 1;
    const char* mark = "fin";
};

TEST_F(RoutineTiming, WaitsFinishOnTheDocumentedFrame) {
    // Frame n of a case has run n frames after the start: game time n/60.
    auto fromFrame = [](Trace& t, int n) { return [&t, n] { return t.Frame() >= n; }; };
    auto frameIn = [](Trace& t, int a, int b) {
        return [&t, a, b] { return t.Frame() >= a && t.Frame() <= b; };
    };
    auto never = [] { return false; };
    auto always = [] { return true; };
    // At 60 fps 0.5 s is 30 frames, 0.25 s is 15 and 0.1 s is 6. The plain Delay ends in frame 30,
    // but the pausable one needs its remaining time below 0: after 30 frames that is 0, so it ends
    // in frame 31, or 41 with ten paused frames. Condition waits make their first check in frame
    // 1, so a 0.25 s hold that starts there ends in frame 16.
    const std::vector<WaitCase> cases = {
        {"Delay 0.5 s", [](Trace& t) { return EdUtils::Delay(0.5f, t.On("fin")); }, 30},
        {"Delay 0 never finishes in the starting frame",
         [](Trace& t) { return EdUtils::Delay(0, t.On("fin")); }, 1},
        {"Delay below 0 never finishes in the starting frame",
         [](Trace& t) { return EdUtils::Delay(-1, t.On("fin")); }, 1},
        {"Delay under time scale 0 waits", [](Trace& t) { return EdUtils::Delay(0.1f, t.On("fin")); }, -1, 60,
         0},
        {"pausable Delay of 0 finishes one frame later",
         [&](Trace& t) { return EdUtils::Delay(0, t.On("fin"), never); }, 1},
        {"pausable Delay below 0 finishes at once",
         [&](Trace& t) { return EdUtils::Delay(-0.5f, t.On("fin"), never); }, 0},
        {"pausable Delay 0.5 s: time left must drop below 0",
         [&](Trace& t) { return EdUtils::Delay(0.5f, t.On("fin"), never); }, 31},
        {"pausable Delay paused for 10 frames",
         [&](Trace& t) { return EdUtils::Delay(0.5f, t.On("fin"), frameIn(t, 5, 14)); }, 41, 60},
        {"pausable Delay skipped",
         [&](Trace& t) { return EdUtils::Delay(5, t.On("fin"), never, fromFrame(t, 4)); }, 4},
        {"DelayFrames 3", [](Trace& t) { return EdUtils::DelayFrames(3, t.On("fin")); }, 3},
        {"DelayFrames 0 runs at once", [](Trace& t) { return EdUtils::DelayFrames(0, t.On("fin")); }, 0},
        {"DelayFrames below 0 runs at once", [](Trace& t) { return EdUtils::DelayFrames(-4, t.On("fin")); },
         0},
        {"NextFrame", [](Trace& t) { return EdUtils::NextFrame(t.On("fin")); }, 1},
        {"AfterNextPhysicsStep", [](Trace& t) { return EdUtils::AfterNextPhysicsStep(t.On("fin")); }, 1},
        {"AtEndOfFrame (started between frames)", [](Trace& t) { return EdUtils::AtEndOfFrame(t.On("fin")); },
         1},
        {"WaitForCondition already true finishes one frame later",
         [&](Trace& t) { return EdUtils::WaitForCondition(always, t.On("fin")); }, 1},
        {"WaitForCondition turning true",
         [&](Trace& t) { return EdUtils::WaitForCondition(fromFrame(t, 7), t.On("fin")); }, 7},
        {"WaitForCondition times out after maxTime",
         [&](Trace& t) { return EdUtils::WaitForCondition(never, t.On("fin"), 0.25f); }, 15},
        {"ForDuration: true throughout",
         [&](Trace& t) { return EdUtils::WaitForConditionForDuration(always, 0.25f, t.On("fin")); }, 16},
        {"ForDuration 0: the first true check finishes",
         [&](Trace& t) { return EdUtils::WaitForConditionForDuration(always, 0, t.On("fin")); }, 1},
        {"ForDuration: a flicker to false restarts the hold a frame later",
         [&](Trace& t) {
             // The hold begun in frame 1 breaks in frame 8. A new one begins in frame 9 and needs
             // 15 more frames, which gives 24.
             return EdUtils::WaitForConditionForDuration([&t] { return t.Frame() != 8; }, 0.25f, t.On("fin"));
         },
         24},
        {"ForDuration: maxTime while the condition does not hold",
         [&](Trace& t) { return EdUtils::WaitForConditionForDuration(never, 0.25f, t.On("fin"), 0.1f); }, 6},
        {"ForDuration: maxTime does not cut a hold short",
         [&](Trace& t) {
             // The 0.1 s limit falls in frame 6, but a hold has been running since frame 5. It is
             // allowed to complete, 15 frames later, in frame 20.
             return EdUtils::WaitForConditionForDuration(fromFrame(t, 5), 0.25f, t.On("fin"), 0.1f);
         },
         20},
        {"ForDuration under time scale 0 never completes a hold",
         [&](Trace& t) { return EdUtils::WaitForConditionForDuration(always, 0.25f, t.On("fin")); }, -1, 60,
         0},
        {"ForDurationCancellable completes like ForDuration",
         [&](Trace& t) {
             // With a cancel condition that stays false the result is the same frame 16 as in the
             // plain version.
             return EdUtils::WaitForConditionForDurationCancellable(always, 0.25f, never, t.On("fin"));
         },
         16},
        {"ForDurationCancellable cancelled mid-hold ends silently",
         [&](Trace& t) {
             // Cancelled in frame 5, eleven frames before the hold would have completed; no
             // callback tells the caller.
             return EdUtils::WaitForConditionForDurationCancellable(always, 0.25f, fromFrame(t, 5),
                                                                    t.On("fin"));
         },
         -1},
        {"ForFrames 2 needs three true checks",
         [&](Trace& t) { return EdUtils::WaitForConditionForFrames(always, 2, t.On("fin")); }, 3},
        {"ForFrames 0: the first true check finishes",
         [&](Trace& t) { return EdUtils::WaitForConditionForFrames(always, 0, t.On("fin")); }, 1},
        {"ForFrames: a false check restarts the count a frame later",
         [&](Trace& t) {
             // Frame 1 is true and frame 2 is not, so counting starts again in frame 3. A count of
             // 2 takes three true checks, here frames 3, 4 and 5.
             return EdUtils::WaitForConditionForFrames([&t] { return t.Frame() != 2; }, 2, t.On("fin"));
         },
         5},
        {"ForFrames times out while not holding",
         [&](Trace& t) { return EdUtils::WaitForConditionForFrames(never, 2, t.On("fin"), 0.1f); }, 6},
        {"RepeatTilCondition times out after maxTime",
         [&](Trace& t) { return EdUtils::RepeatTilCondition(never, nullptr, t.On("fin"), false, 0.25f); },
         15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        Start(trace, c.make, kDt, c.timeScale);
        rt.RunFrames(c.frames, kDt);
        // Waits that are expected not to finish are still running and refer to this pass's trace.
        host->StopAllRoutines();
        rt.time().SetTimeScale(1);
        EXPECT_EQ(trace.FrameOf(c.mark), c.finishFrame);
        EXPECT_LE(trace.Count(c.mark), 1);
    }
}

TEST_F(RoutineTiming, ResumePointsSitAroundTheFrameCallbacks) {
    Trace trace;
    Start(trace, [](Trace& t) { return EdUtils::NextFrame(t.On("next")); });
    // Attached after Start, so the Update of the settling frame is not recorded.
    host->trace = &trace;
    host->StartRoutine(EdUtils::AfterNextPhysicsStep(trace.On("physics")));
    host->StartRoutine(EdUtils::AtEndOfFrame(trace.On("end")));
    rt.Frame(kDt);
    // Detached because the host lives as long as the runtime, while the trace ends with this test.
    host->trace = nullptr;
    std::vector<std::string> order;
    for (auto& e : trace.events) order.push_back(e.what);
    // NextFrame was started first but comes third: the order follows from where in the frame each
    // wait resumes, not from the order of starting.
    EXPECT_EQ(order, (std::vector<std::string>{"physics", "Update", "next", "end"}));
}

TEST_F(RoutineTiming, RepeatTilConditionRepeatsEachFrameUntilTheCondition) {
    Trace trace;
    Start(trace, [](Trace& t) {
        // The last argument makes the first repeat happen in the starting frame. The condition is
        // tested before the repeat, so frame 3 finishes without repeating.
        return EdUtils::RepeatTilCondition([&t] { return t.Frame() >= 3; }, t.On("rep"), t.On("fin"), true);
    });
    rt.RunFrames(10, kDt);
    std::vector<int> repeats;
    for (auto& e : trace.events)
        if (e.what == "rep") repeats.push_back(e.frame);
    EXPECT_EQ(repeats, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(trace.FrameOf("fin"), 3);
}

TEST_F(RoutineTiming, RepeatIntervalFiresOnTheIntervalAndAtMostOncePerFrame) {
    struct Case {
        const char* name;
        double dt;
        bool callOnStart;
        int frames;
        std::vector<int> expected;
    };
    // 0.1 s is six frames at 60 fps. With frames of 0.25 s more than two intervals fit into each,
    // yet the missed ones are not made up for: one call a frame is the limit.
    const Case cases[] = {
        {"0.1 s interval at 60 fps", kDt, false, 20, {6, 12, 18}},
        {"called on start too", kDt, true, 7, {0, 6}},
        {"frames longer than the interval fire once each", 0.25, false, 4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        // Passing the frame length here gives the settling frame the same delta as the frames that
        // follow.
        Start(
            trace,
            [&](Trace& t) {
                // There is no end condition, so the routine repeats until the host is stopped.
                return EdUtils::RepeatIntervalTilCondition(0.1f, nullptr, t.On("rep"), t.On("fin"),
                                                           c.callOnStart);
            },
            c.dt);
        rt.RunFrames(c.frames, c.dt);
        host->StopAllRoutines();
        std::vector<int> repeats;
        for (auto& e : trace.events)
            if (e.what == "rep") repeats.push_back(e.frame);
        EXPECT_EQ(repeats, c.expected);
        EXPECT_EQ(trace.FrameOf("fin"), -1) << "without an end condition it only stops with its host";
    }
}

TEST_F(RoutineTiming, RepeatIntervalEndConditionFinishesBeforeThatFramesRepeat) {
    Trace trace;
    Start(trace, [](Trace& t) {
        return EdUtils::RepeatIntervalTilCondition(
            0.1f, [&t] { return t.Frame() >= 12; }, t.On("rep"), t.On("fin"));
    });
    rt.RunFrames(30, kDt);
    // Frame 12 is both the second interval and the moment the condition turns true. The condition
    // is tested first, so the finish takes the place of the repeat.
    EXPECT_EQ(trace.Count("rep"), 1) << "frame 6 only; frame 12 ends first";
    EXPECT_EQ(trace.FrameOf("fin"), 12);
}

// ---- Stopping ----------------------------------------------------------------------------

TEST_F(RoutineTiming, HostDeactivatedInsideACallbackRunsNoFurtherCallback) {
    struct Case {
        const char* name;
        std::function<lark::Routine(Trace&, std::function<void()> stop)> make;
    };
    const Case cases[] = {
        {"final report of a zero-length loop",
         [](Trace& t, auto stop) {
             // Without the stop, a zero-length loop would call the finish callback right after
             // this report, inside the starting call.
             return EdUtils::TimerLoop(
                 0, [&t, stop](float p) { t.Report(p), stop(); }, t.On("fin"));
         }},
        {"third report of a running loop",
         [](Trace& t, auto stop) {
             // Stops in frame 2 of a loop that would finish in frame 29, so neither further
             // reports nor the finish may appear.
             return EdUtils::TimerLoop(
                 0.5f, [&t, stop](float p) { t.Report(p), t.Frame() == 2 ? stop() : void(); }, t.On("fin"));
         }},
        {"end condition of a timed loop",
         [](Trace& t, auto stop) {
             // Returns false after stopping the host, so the loop would go on and report if it did
             // not notice the stop.
             return EdUtils::TimerLoopWithEndCondition(
                 0.5f, [stop] { return stop(), false; }, t.Reporter(), t.On("fin"));
         }},
        {"condition of a wait",
         [](Trace& t, auto stop) {
             // Returns true, which would normally complete the wait. The stop has to win over the
             // result of the very call that caused it.
             return EdUtils::WaitForCondition([stop] { return stop(), true; }, t.On("fin"));
         }},
        {"end condition of a repeat",
         [](Trace& t, auto stop) {
             // The condition lets the loop go on, so the repeat callback would be next in line; it
             // must not run.
             return EdUtils::RepeatTilCondition([stop] { return stop(), false; }, t.On("rep"), t.On("fin"));
         }},
        {"paused check of a pausable delay",
         [](Trace& t, auto stop) {
             // Says "not paused" with no time left, so the delay would soon finish had the host
             // not been stopped.
             return EdUtils::Delay(0, t.On("fin"), [stop] { return stop(), false; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostObject->SetActive(true);
        Trace trace;
        bool stopped = false;
        // Switches the host off from inside a callback, while the routine that called it is still
        // in the middle of a step. The flag proves that the case got as far as its callback.
        auto stop = [&] {
            stopped = true;
            hostObject->SetActive(false);
        };
        Start(trace, [&](Trace& t) { return c.make(t, stop); });
        // Longer than the 30 steps of the 0.5 s loops, so a finish that slipped through would show
        // up.
        rt.RunFrames(40, kDt);
        EXPECT_TRUE(stopped);
        // Taken before the host is switched on again, to compare with the count after another 40
        // frames.
        const int reportsWhenStopped = trace.Count("p");
        EXPECT_EQ(trace.FrameOf("fin"), -1);
        EXPECT_EQ(trace.FrameOf("rep"), -1);
        hostObject->SetActive(true);
        rt.RunFrames(40, kDt);
        EXPECT_EQ(trace.Count("p"), reportsWhenStopped) << "a stopped routine stays stopped";
    }
}

TEST_F(RoutineTiming, HostDeactivatedBetweenFramesStopsEveryRoutine) {
    Trace trace;
    Start(trace, [](Trace& t) { return EdUtils::TimerLoop(0.5f, t.Reporter(), t.On("fin")); });
    // A second routine on the same host, due in frame 12, shows that switching the host off stops
    // them together.
    host->StartRoutine(EdUtils::Delay(0.2f, trace.On("delay")));
    rt.RunFrames(5, kDt);
    // Frame 5, when neither routine is done. The 60 frames after reactivation cover both due
    // times, so a resumed routine would be caught.
    hostObject->SetActive(false);
    const int reports = trace.Count("p");
    hostObject->SetActive(true);
    rt.RunFrames(60, kDt);
    EXPECT_EQ(trace.Count("p"), reports);
    EXPECT_EQ(trace.FrameOf("fin"), -1);
    EXPECT_EQ(trace.FrameOf("delay"), -1);
}

TEST_F(RoutineTiming, RoutinesCanBeAwaitedAsStepsOfAnother) {
    Trace trace;
    Start(trace, [](Trace& t) -> lark::Routine {
        // Named first: see the note at the top of EdUtils.h.
        lark::Routine a = EdUtils::DelayFrames(2, t.On("a"));
        co_await a;
        // Takes no progress callback, and as a zero-length loop it ends within its first step. The
        // outer routine therefore goes on in the same frame.
        lark::Routine b = EdUtils::TimerLoop(0, nullptr, t.On("b"));
        co_await b;
        lark::Routine c = EdUtils::Delay(0.1f, t.On("c"));
        co_await c;
    });
    rt.RunFrames(20, kDt);
    EXPECT_EQ(trace.FrameOf("a"), 2);
    EXPECT_EQ(trace.FrameOf("b"), 2);
    // The first step ends in frame 2, the second adds no frame, and 0.1 s is six more: 2 + 0 + 6 =
    // 8. Awaiting a finished routine costs no extra frame in between.
    EXPECT_EQ(trace.FrameOf("c"), 8);
}

}  // namespace
}  // namespace Larkmoor
