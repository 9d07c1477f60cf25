#pragma once
// Small pieces the mini-game screens share: their sounds and the music of their lists.

#include <string_view>

namespace Larkmoor {

void PlayMinigameSound(std::string_view _name);
void StopMinigameSound(std::string_view _name);
// The loops a level may have left running.
void StopMenuAudioCategories();
// A list screen became active: the menu music, no loops, no star total on the currency bar.
void EnterMinigameList();

}  // namespace Larkmoor
