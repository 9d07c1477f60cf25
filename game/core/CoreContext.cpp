/*
 * Keeps one process-wide context for the game core and lets a scoped object swap in another for a
 * while.
 */
#include "game/core/CoreContext.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/store/MemorySettingsStore.h"

namespace Larkmoor {

CoreContext& CoreContext::Current() {
    static CoreContext context;
    return context;
}

lark::SettingsStore& CoreContext::Store() {
    if (Current().store) return *Current().store;
    static lark::MemorySettingsStore fallback;
    static bool warned = false;
    if (!warned) {
        warned = true;
        lark::Log::Error("No settings store installed; progress is kept in memory only");
    }
    return fallback;
}

ScopedCoreContext::ScopedCoreContext(CoreContext context) : previous_(std::move(CoreContext::Current())) {
    CoreContext::Current() = std::move(context);
}

// Scopes must end in reverse order of creation, since each puts back what was current when it
// began.
ScopedCoreContext::~ScopedCoreContext() {
    CoreContext::Current() = std::move(previous_);
}

}  // namespace Larkmoor
