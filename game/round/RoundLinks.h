#pragma once
// What the round flow reaches outside the level and the drawing code: the in-level HUD, the
// end-of-round screen, the menus' quick-play record and currency bar, the advert and analytics
// gateways. The defaults reach the HUD, the end-of-round screen and the gateways where they
// are in the scene, and the menus through the hooks below; anything missing is skipped, so a
// round can be played with any subset of the screens built. Tests install recorders.

#include <functional>
#include <string>
#include <string_view>

#include "engine/platformsvc/AnalyticsService.h"

namespace Larkmoor {

class RoundLinks {
public:
    virtual ~RoundLinks() = default;

    // --- in-level HUD ---------------------------------------------------------------------------
    // Level number label and the star marks on the lead bar.
    virtual void InitForLevel();
    virtual void SetScratchieTicketShown(bool _shown);
    // The HUD's lock button.
    virtual void SetHudLocked(bool _locked);
    virtual void ShowHintPrompt();

    // --- end-of-round screen --------------------------------------------------------------------
    virtual void PrepareEor(int _stars, int _coins, bool _reset);
    // "Animations", "Rating" or "Finished"; empty while there is no such screen.
    virtual std::string EorPhase() const;

    // --- menus ------------------------------------------------------------------------------------
    // The quick-play position becomes the current position.
    virtual void RecordQuickPlay();
    virtual void SetCurrencyStarsShown(bool _shown);
    // The season-select screen moves on to the next season after the last level of one.
    virtual void SeasonSelectNextSeason();
    // Buttons on the daily challenges screen (one per challenge level of today).
    // The list index of the challenge offered after _listIndex on the daily challenges screen
    // right now, or -1 when _listIndex is the last offered (or no longer offered).
    virtual int NextDailyChallenge(int _listIndex) const;

    // --- services -------------------------------------------------------------------------------
    // Whether a coin boost is running now.
    virtual bool CoinBoostActive() const;
    virtual void CheckForInterstitial();
    virtual void DesignEvent(std::string_view _event);
    virtual void ProgressionEvent(lark::ProgressionStatus _status, std::string_view _p1, std::string_view _p2,
                                  std::string_view _p3, int _score);
    // A death for the analytics manager's counters.
    virtual void RecordDeath();

    // Hooks of the parts that are not reached directly; each sets its own when it exists.
    struct Hooks {
        std::function<void()> recordQuickPlay;         // PNL_GameSelect.SetQuickPlay
        std::function<void()> seasonSelectNextSeason;  // PNL_SeasonSelect.NextSeason
        std::function<int(int)> nextDailyChallenge;    // the daily challenges
        std::function<bool()> coinBoostActive;         // the coin economy
    };
    static Hooks& hooks();

    static RoundLinks& Current();
    // Not owned; null puts back the defaults.
    static void Set(RoundLinks* _links);
};

}  // namespace Larkmoor
