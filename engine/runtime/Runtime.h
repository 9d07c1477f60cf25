#pragma once
// One frame, in order:
//   input sampled; pending Starts; zero or more fixed steps (FixedUpdate, the physics step
//   with its contact callbacks, routines waiting for a physics step); pending Starts;
//   Update; routines waiting for the next frame or a time; LateUpdate; late work; drawing;
//   routines waiting for the end of the frame; destroyed objects removed; end-of-frame work
//   (the settings store commits here).

#include <memory>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace lark {

class Runtime;

// Engine services plug into the frame at fixed points.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void SampleInput(Runtime&) {}
    // After the scene's FixedUpdate: run the physics step and dispatch its contacts.
    virtual void FixedStep(Runtime&, float /*dt*/) {}
    virtual void LateFrame(Runtime&) {}
    virtual void Render(Runtime&) {}
    virtual void EndFrame(Runtime&) {}
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime most recently constructed and still alive (game code reaches the
    // engine through it: class-wide managers, static helpers).
    static Runtime* Current();

    Time& time() { return time_; }
    Scene& scene() { return *scene_; }

    // Systems are not owned; they run in the order added.
    void AddSystem(RuntimeSystem* system);
    void RemoveSystem(RuntimeSystem* system);

    // Runs one frame with this much real time elapsed.
    void Frame(double realDelta);
    // Runs n frames on a fixed clock step (tests and headless runs).
    void RunFrames(int n, double delta = 1.0 / 60.0);

    int maxFixedStepsPerFrame = 4;
    // While held (the game's window lost focus) a frame only samples input and draws: no time
    // passes and nothing in the scene runs, so the game goes on exactly where it was.
    bool held = false;
    // Real time that passed while held: the game stood still, the world's clock did not.
    double heldRealTime() const { return heldRealTime_; }

private:
    Time time_;
    double heldRealTime_ = 0;
    std::unique_ptr<Scene> scene_;
    std::vector<RuntimeSystem*> systems_;
    Runtime* previous_ = nullptr;
};

}  // namespace lark
