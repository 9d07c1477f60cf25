#include "game/level/TimedDestroy.h"

#include "engine/scene/Routine.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

namespace {
lark::Routine RecycleAfter(TimedDestroy* self, float delay) {
    co_await lark::WaitForSeconds(delay);
    Pooling::Recycle(self);
}
}  // namespace

void TimedDestroy::Destroy(float delay) {
    StartRoutine(RecycleAfter(this, delay));
}

}  // namespace Larkmoor
