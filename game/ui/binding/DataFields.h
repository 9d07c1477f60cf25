#pragma once
// Ids of the binding hubs. Game code publishes under these; displays in the scenes name one
// as their `type`. Numeric values are never stored or sent: they only need to be distinct.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "game/loc/LocIDs.h"
#include "game/ui/binding/UiHookup.h"

namespace Larkmoor {

enum class IntFieldDataField { TotalCoins, HintsAvailable };
enum class TextFieldDataField { TotalStars };
enum class EnableSwitchDataField { MuteSoundButton, MuteMusicButton, CoinBoostActive };
enum class TimeFieldDataField { CoinBoostTimer, FreePenTimer };
enum class FloatFieldDataField { SelectedCharMulti, SelectedBoatMulti };
enum class AnimationFieldDataField {
    Status,
    NewHighScore,
    EorScore,
    GestureTap,
    GestureHold,
    GestureRelease,
    RoundTime
};
enum class ColourFieldDataField { Popup };
enum class GenericFieldDataField { FreeCoinsButtonPfx };

// A signed duration in 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

namespace binding_detail {
// A row-id display registered before any publication is handed "no row", which it ignores.
template <>
struct EmptyValue<LocIDs> {
    static LocIDs Get() { return LocIDs::None; }
};
}  // namespace binding_detail

}  // namespace Larkmoor
