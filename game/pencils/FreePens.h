#pragma once
// The free pencil: every refreshDays days one locked pencil is offered, claimable (for a
// rewarded advert on the free-pen popup) during the first timerHours hours of the offer.
// Rare and epic pencils are offered before common ones.
//
// One instance (Inst), on the game manager's object.

#include <chrono>

#include "engine/scene/Component.h"
#include "engine/services/PlatformClock.h"
#include "game/core/ContentModel.h"
#include "game/loc/LocIDs.h"

namespace Larkmoor {

class FreePens : public lark::Component {
    LARK_COMPONENT(FreePens)
public:
    static inline FreePens* Inst = nullptr;

    static constexpr const char* LastPenRefreshKey = "LastPenRefresh";
    static constexpr const char* NextPenRefreshKey = "NextPenRefresh";
    static constexpr const char* CurrentFreePenCodeKey = "CurrentFreePenCode";
    static constexpr const char* CurrentPenPopupShownKey = "CurrentPenPopupShown";

    int notificationsToScheduleInAdvance = 4;
    int refreshDays = 7;
    int timerHours = 24;
    LocIDs notificationLocId = LocIDs::FreePenNotification;

    // The pencil on offer, or null (none stored, -1, or an id no pencil has).
    static const PencilDefinition* CurrentFreePen();
    static bool CurrentPenPopupShown();
    static void SetCurrentPenPopupShown(bool _shown);

    bool PenClaimed() const;
    bool TimerRunning() const;
    bool ShouldShowPopupOnStart() const { return !PenClaimed() && TimerRunning(); }
    bool ShouldShowPopupOnFocus() const;
    // Time left to claim the offer (zero when it cannot be claimed).
    std::chrono::seconds TimeLeft() const;

    lark::SystemTime LastPenRefresh() const { return cachedLastPenRefresh_; }
    lark::SystemTime NextPenRefresh() const { return cachedNextPenRefresh_; }
    void SetLastPenRefresh(lark::SystemTime _t);
    void SetNextPenRefresh(lark::SystemTime _t);

    const PencilDefinition* FindNewFreePen() const;
    void CheckForNewPen();
    lark::SystemTime GetNextNotificationTime(int _notificationIndex) const;
    // Unlocks and equips the pencil on offer.
    void ClaimFreePen();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    void Refresh(lark::SystemTime _now);
    void LoadCaches();
    lark::SystemTime cachedLastPenRefresh_{};
    lark::SystemTime cachedNextPenRefresh_{};
    int focusListener_ = 0;
    float startTime_ = 0;
};

}  // namespace Larkmoor
