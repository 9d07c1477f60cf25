#pragma once
// What the menus ask of the rest of the game that is not a screen: adverts, analytics, the
// round flow, the free pen. Each hook is set by the part that owns the service;
// an unset hook is a service that is not there (logged where that matters, never a crash).

#include <functional>
#include <string>
#include <string_view>

namespace Larkmoor {

struct MenuServices {
    // Analytics: the first tap of the session, and design events ("SketchbookUnlock").
    std::function<void()> firstInteraction;
    std::function<void(const std::string&)> designEvent;

    // Adverts: the bottom banner, and a rewarded video whose callback runs only when the
    // player watched it to the end.
    std::function<void()> showBanner;
    std::function<void(const std::string& placement, std::function<void()> onRewarded)> showRewarded;

    // Round flow: quick play at a position (new players, the hub's play button), and a round
    // of the current sketchbook at a level index (level buttons). Unset: the game manager's
    // StartQuickPlay and StartRound.
    std::function<void(int season, int sketchbook, int level)> startQuickPlay;
    std::function<void(int level)> startRound;

    // The free pen asks for its popup at start, and is told when it was queued; whether a pen
    // can be claimed now.
    std::function<bool()> freePenWantsPopup;
    std::function<bool()> freePenTimerRunning;
    std::function<void()> markFreePenPopupShown;

    // The reward offers: a coin boost starts now, the free pen is claimed (and equipped), the
    // rating prompt is asked for (false when it cannot show). registerNotifications is the
    // opt-in popup's "yes": the notifications manager registers for local notifications and
    // starts the push service. Unset: the offer does nothing.
    std::function<void()> startCoinBoost;
    std::function<void()> claimFreePen;
    std::function<bool()> showRatePrompt;
    std::function<void()> registerNotifications;

    // Ends the game (the quit confirmation).
    std::function<void()> quit;

    // Where cached pictures (level buttons) are kept; empty: nothing is written to disk.
    std::string dataDir;

    static MenuServices& Get();
    // Back to no services at all (tests).
    static void Reset() { Get() = MenuServices{}; }
};

// The audio player, when there is one.
void MenuPlay(std::string_view _event);
void MenuStop(std::string_view _event);
bool MenuIsPlaying(std::string_view _event);
void MenuStopCategory(std::string_view _category);

}  // namespace Larkmoor
