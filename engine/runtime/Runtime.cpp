/*
 * Drives the scene and the added systems through each frame. Frame passes the elapsed time to the
 * clock, which decides how many fixed steps run, then alternates between scene callbacks, routines
 * and systems. Live runtimes are chained through previous_, and Current returns the newest.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>

namespace lark {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() : scene_(std::make_unique<Scene>(time_)), previous_(g_current) {
    g_current = this;
}

Runtime::~Runtime() {
    // The scene goes first so components see their runtime while they are torn down.
    scene_.reset();
    // Nested runtimes should end in reverse order of creation, so each restores the one before it.
    if (g_current == this) g_current = previous_;
}

Runtime* Runtime::Current() {
    return g_current;
}

void Runtime::AddSystem(RuntimeSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

// Not for use inside a system's callback: Frame iterates systems_ directly, and changing it would
// invalidate the loop.
void Runtime::RemoveSystem(RuntimeSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Runtime::Frame(double realDelta) {
    Scene& scene = *scene_;
    time_.BeginFrame(held ? 0.0 : realDelta);
    for (auto* s : systems_) s->SampleInput(*this);
    if (held) {
        heldRealTime_ += std::max(0.0, realDelta);
        for (auto* s : systems_) s->Render(*this);
        for (auto* s : systems_) s->EndFrame(*this);
        return;
    }
    scene.RunPendingStarts();

    // The cap bounds the physics work a single slow frame can trigger.
    const int steps = time_.TakeFixedSteps(maxFixedStepsPerFrame);
    for (int i = 0; i < steps; ++i) {
        time_.BeginFixedStep();
        scene.CallFixedUpdate();
        for (auto* s : systems_) s->FixedStep(*this, time_.fixedDeltaTime());
        scene.routines().ResumeFixedStep();
        time_.EndFixedStep();
    }

    // Catches components queued during the fixed steps, so they start before their first Update.
    scene.RunPendingStarts();
    scene.CallUpdate();
    scene.routines().ResumeFrame();
    scene.CallLateUpdate();
    for (auto* s : systems_) s->LateFrame(*this);
    for (auto* s : systems_) s->Render(*this);
    scene.routines().ResumeEndOfFrame();
    scene.FlushDestroyed();
    for (auto* s : systems_) s->EndFrame(*this);
}

void Runtime::RunFrames(int n, double delta) {
    for (int i = 0; i < n; ++i) Frame(delta);
}

}  // namespace lark
