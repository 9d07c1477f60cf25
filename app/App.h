#pragma once
// Boots the game: settings store, content, runtime and its systems; runs the frames; writes
// the report and screenshots.

#include "app/Options.h"

namespace larkmoor_app {

// Returns the process exit code.
int Run(const Options& options);

}  // namespace larkmoor_app
