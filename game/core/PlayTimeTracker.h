#pragma once
// Total play time: the time banked in the settings store ("StoredGlobalPlayTime", seconds as
// decimal text) plus the time since the application last gained focus. Every loss of focus
// banks the running session; counting restarts at the next gain.

#include <chrono>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "engine/services/PlatformClock.h"

namespace Larkmoor {

class PlayTimeTracker : public lark::Component {
    LARK_COMPONENT(PlayTimeTracker)
public:
    using Seconds = std::chrono::duration<double>;

    // The moment the application last gained focus.
    static lark::SystemTime sessionStart;

    static Seconds StoredGlobalPlayTime();
    static void SetStoredGlobalPlayTime(Seconds _span);
    // Banked time plus the running session (none while the application has no focus).
    static Seconds GlobalPlayTime();
    static double GlobalPlayTimeMinutes() { return GlobalPlayTime().count() / 60.0; }

    void OnApplicationFocus(bool _hasFocus);

    // The session starts when the tracker is created (the application is focused then).
    void Awake() override;
    // Banks the running session: the application is going away.
    void OnDestroy() override;
    ~PlayTimeTracker() override;

private:
    void Unsubscribe();
    // Not carried over to copies.
    struct Subscription {
        int handle = 0;
    };
    lark::RunState<Subscription> subscription_;
    static bool sessionRunning_;
};

}  // namespace Larkmoor
