#pragma once
// Screen and popup ids.

#include <optional>
#include <string_view>

namespace Larkmoor {

enum class PanelID : int {
    Popups = 0,
    HUD = 1,
    MainMenu = 2,
    Settings = 3,
    LevelSelect = 4,
    PencilSelect = 5,
    EOR = 6,
    SketchbookSelect = 7,
    Nav = 8,
    Currency = 9,
    Jackpot = 11,
    SeasonSelect = 12,
    Scratchie = 13,
    DrawIn = 14,
    GameSelect = 15,
    DrawInSelect = 16,
    DailyChallenges = 17,
    ColourIt = 18,
    MinigameSelect = 19,
    ColourItSelect = 20,
};
// One slot per value up to the largest member.
constexpr int kPanelSlots = 21;

// Member name ("" when the value has none); parsing takes a member name or its number.
std::string_view PanelIDName(PanelID _id);
std::optional<PanelID> ParsePanelID(std::string_view _text);

enum class PopupIDs : int {
    None = -1,
    Default = 0,
    YesNo = 1,
    Rate = 2,
    Okay = 3,
    HintStore = 4,
    FreeHints = 5,
    CoinBoost = 7,
    Credits = 8,
    NoCoins = 9,
    Quit = 10,
    SeasonUnlock = 11,
    SeasonUpdate = 12,
    Notifications = 14,
    FreePen = 16,
    WhatsNew = 17,
    FTUEDrawIn = 18,
    // The feedback question of the settings screen; a value past the others so that no
    // number the game had before changes meaning.
    Feedback = 20,
};
std::string_view PopupIDName(PopupIDs _id);
std::optional<PopupIDs> ParsePopupID(std::string_view _text);

}  // namespace Larkmoor
