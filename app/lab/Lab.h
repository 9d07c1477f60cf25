#pragma once
// The level lab (--lab check|solve|sheet): level designers' tools run from the game binary.

#include <string>

#include "app/Options.h"

namespace larkmoor_app {

// Runs the lab on the content root `_assets`; the exit code (1 when a check fails).
int RunLab(const Options& _options, const std::string& _assets);

}  // namespace larkmoor_app
