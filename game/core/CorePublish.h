#pragma once
// Where the game core hands values to the displays and events to the analytics gateway. One
// function per value, so the binding hub and the gateway are wired in one place; the last
// published values are kept for the run report and for tests.

#include <functional>
#include <string>
#include <string_view>

namespace Larkmoor {

struct CorePublished {
    int totalCoins = 0;
    int hintsAvailable = 0;
    std::string totalStars;  // "earned/possible" of the current season
    bool soundMuted = false;
    bool musicMuted = false;
    int publishCount = 0;  // every publication, of any value
};
const CorePublished& LastPublished();
void ResetPublished();

void PublishTotalCoins(int _coins);
void PublishHintsAvailable(int _hints);
void PublishTotalStars(const std::string& _text);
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
