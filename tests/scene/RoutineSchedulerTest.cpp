/*
 * Checks at which point of a frame a waiting routine resumes, and what stops a routine early. A
 * host component, a runtime system and the routines append to one shared log, and tests compare
 * its order after running frames by hand. Other routines count their steps through references to a
 * test's locals, which therefore have to outlive them. The fixture runs one frame and empties the
 * log before each test, so the host's first frame is already over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace lark {
namespace {

std::vector<std::string> g_log;

class Host : public Component {
    LARK_COMPONENT(Host)
    void Update() override { g_log.push_back("Update"); }
    void LateUpdate() override { g_log.push_back("LateUpdate"); }
    void FixedUpdate() override { g_log.push_back("FixedUpdate"); }
};

// Marks the two points of a frame that no callback of Host shows: the physics step after
// FixedUpdate and the drawing after LateUpdate.
class Probe : public RuntimeSystem {
public:
    void FixedStep(Runtime&, float) override { g_log.push_back("physics"); }
    void Render(Runtime&) override { g_log.push_back("render"); }
};

// The part before co_await runs inside StartRoutine, so ":first" is logged before the frame
// begins. The name is kept as a bare pointer across the wait; callers pass literals.
Routine Waits(WaitAwaiter wait, const char* name) {
    g_log.push_back(std::string(name) + ":first");
    co_await wait;
    g_log.push_back(std::string(name) + ":resumed");
}

class RoutineScheduling : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        host = rt.scene().CreateObject("H")->AddComponent<Host>();
        rt.AddSystem(&probe);
        rt.Frame(1.0 / 60);
        g_log.clear();
    }
    Runtime rt;
    Probe probe;
    Host* host = nullptr;
};

TEST_F(RoutineScheduling, EachWaitResumesAtItsPointOfTheFrame) {
    const struct {
        WaitAwaiter wait;
        std::vector<std::string> expected;
    } cases[] = {
        {NextFrame(), {"r:first", "FixedUpdate", "physics", "Update", "r:resumed", "LateUpdate", "render"}},
        {WaitForFixedUpdate(),
         {"r:first", "FixedUpdate", "physics", "r:resumed", "Update", "LateUpdate", "render"}},
        {WaitForEndOfFrame(),
         {"r:first", "FixedUpdate", "physics", "Update", "LateUpdate", "render", "r:resumed"}},
    };
    // The cases share one host, so each wait has to end within its single frame; a leftover
    // routine would log into the next case.
    for (const auto& c : cases) {
        g_log.clear();
        host->StartRoutine(Waits(c.wait, "r"));
        rt.Frame(1.0 / 60);
        EXPECT_EQ(g_log, c.expected);
    }
}

struct Starter : Component {
    LARK_COMPONENT(Starter)
    float delay = 0;
    bool started = false;
    // The flag keeps later Updates from starting a second wait. The delay is read in the first
    // Update, so a test can still set it after AddComponent.
    void Update() override {
        if (!started) {
            started = true;
            StartRoutine(Waits(WaitForSeconds(delay), "t"));
        }
    }
};

TEST_F(RoutineScheduling, TimedWaitNeverResumesInItsStartingFrameAndFollowsTimeScale) {
    auto* s = rt.scene().CreateObject("S")->AddComponent<Starter>();
    s->delay = 0;
    rt.Frame(1.0 / 60);  // Start runs, Update starts the wait
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "t:resumed"), 0);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "t:resumed"), 1);

    g_log.clear();
    host->StartRoutine(Waits(WaitForSeconds(0.05f), "w"));  // three frames of 1/60
    // Ten frames at time scale 0 must use up none of the wait. Two more at scale 1 give about
    // 0.033 s, still short of 0.05, and the third completes it.
    rt.time().SetTimeScale(0);
    rt.RunFrames(10, 1.0 / 60);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "w:resumed"), 0);
    rt.time().SetTimeScale(1);
    rt.RunFrames(2, 1.0 / 60);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "w:resumed"), 0);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "w:resumed"), 1);
}

Routine Child(int& steps) {
    ++steps;
    co_await NextFrame();
    ++steps;
}

Routine Parent(int& steps, bool& done) {
    co_await Child(steps);
    co_await Child(steps);
    done = true;
}

TEST_F(RoutineScheduling, AwaitingARoutineRunsItAsPartOfTheSameRoutine) {
    int steps = 0;
    bool done = false;
    RoutineHandle h = host->StartRoutine(Parent(steps, done));
    EXPECT_EQ(steps, 1);  // first step ran inside the call
    // This frame ends the first child (2) and begins the second (3). The next frame ends the
    // second child, and Parent runs on to its end.
    rt.Frame(1.0 / 60);
    EXPECT_EQ(steps, 3);  // the second child's first step follows at once
    EXPECT_TRUE(rt.scene().routines().IsRunning(h));
    rt.Frame(1.0 / 60);
    EXPECT_TRUE(done);
    EXPECT_FALSE(rt.scene().routines().IsRunning(h));
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST_F(RoutineScheduling, DeactivatingOrDestroyingTheHostStopsItsRoutinesForGood) {
    int ticks = 0;
    host->StartRoutine(Forever(ticks));
    // One tick inside StartRoutine and one for each of the two frames make 3.
    rt.RunFrames(2);
    EXPECT_EQ(ticks, 3);
    host->gameObject()->SetActive(false);
    host->gameObject()->SetActive(true);
    rt.RunFrames(3);
    EXPECT_EQ(ticks, 3);

    int other = 0;
    host->StartRoutine(Forever(other));
    rt.scene().Destroy(host->gameObject());
    rt.RunFrames(3);
    EXPECT_EQ(other, 2);  // the frame of the Destroy still runs; then it is gone
    EXPECT_EQ(rt.scene().routines().ActiveCount(), 0u);
}

TEST_F(RoutineScheduling, ARoutineCannotStartOnAnInactiveObject) {
    int ticks = 0;
    host->gameObject()->SetActive(false);
    ScopedLogCapture log;
    // The count stays 0 because calling Forever only creates the routine; its body waits for a
    // start that is refused here.
    EXPECT_FALSE(host->StartRoutine(Forever(ticks)));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// Stopping the routine cannot cut short the step that is running: the code goes on to the next
// co_await, so it has to ask CurrentStopped itself.
Routine StopsItself(Component* host, std::vector<std::string>& calls) {
    calls.push_back("report");
    host->gameObject()->SetActive(false);
    if (!RoutineScheduler::CurrentStopped()) calls.push_back("finish");
    co_await NextFrame();
    calls.push_back("never");
}

TEST_F(RoutineScheduling, AStepThatStopsItsOwnRoutineSeesItStopped) {
    std::vector<std::string> calls;
    host->StartRoutine(StopsItself(host, calls));
    // The host is active again for the frames below, so a missing "never" comes from the stop and
    // not from an inactive object.
    host->gameObject()->SetActive(true);
    rt.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"report"}));
    EXPECT_EQ(rt.scene().routines().ActiveCount(), 0u);
}

}  // namespace
}  // namespace lark
