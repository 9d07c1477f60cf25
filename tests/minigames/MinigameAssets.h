#pragma once
// The content tree the mini-game tests read: LARKMOOR_ASSETS when set, else the source tree's.

#include <cstdlib>
#include <string>

namespace larkmoor_test {

inline std::string MinigameAssets() {
    const char* env = std::getenv("LARKMOOR_ASSETS");
    return env && *env ? env : std::string(LARKMOOR_SOURCE_DIR) + "/assets";
}

}  // namespace larkmoor_test
