#pragma once
// The coin boost's clock: a boost started by a rewarded advert multiplies level coins for the
// tunable CoinBoostDurationHrs, by the device's local clock, across restarts. Every frame the
// store tells the interface whether a boost runs and how long it has left.
//
// One instance (Inst), on the game manager's object.

#include <chrono>

#include "engine/scene/Component.h"
#include "engine/services/PlatformClock.h"

namespace Larkmoor {

class Store : public lark::Component {
    LARK_COMPONENT(Store)
public:
    static inline Store* Inst = nullptr;
    static constexpr const char* CoinBoostStartTimeKey = "CoinBoostStartTime";

    // The stored start; the earliest time when there was none.
    lark::SystemTime CoinBoostStartTime() const;
    void SetCoinBoostStartTime(lark::SystemTime _t);
    bool CoinBoostActive() const;
    std::chrono::seconds CoinBoostTimeLeft() const;

    // Watched the coin boost's advert: the full duration from now.
    void StartCoinBoost();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Publish();
    lark::SystemTime cachedCoinBoostStartTime_{};
    bool published_ = false;
    bool publishedActive_ = false;
};

}  // namespace Larkmoor
