#pragma once
// Where the game core hands values to the displays (through the binding hub) and events to the
// analytics gateway: one function per value, so the wiring is in one place.

#include <functional>
#include <string>
#include <string_view>

namespace Larkmoor {

void PublishTotalCoins(int _coins);
void PublishHintsAvailable(int _hints);
void PublishTotalStars(const std::string& _text);  // "earned/possible" of the current season
void PublishMuteSound(bool _muted);
void PublishMuteMusic(bool _muted);

// The analytics gateway's entry points the core uses. Unset members drop the event.
struct CoreEvents {
    std::function<void(const std::string&)> attribution;
    std::function<void(const std::string&)> social;
    std::function<void(const std::string&)> design;
};
CoreEvents& CoreEventSinks();

}  // namespace Larkmoor
