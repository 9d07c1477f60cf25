#include "game/minigames/MinigameCommon.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/scene/GameObject.h"
#include "game/ui/menus/MenuScreens.h"

namespace Larkmoor {

void PlayMinigameSound(std::string_view _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play(_name);
}

void StopMinigameSound(std::string_view _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Stop(_name);
}

void StopMenuAudioCategories() {
    if (auto* audio = lark::AudioPlayer::Current()) {
        audio->StopCategory("Looped_SFX");
        audio->StopCategory("SFX_BoulderAudio");
    }
}

void EnterMinigameList() {
    if (auto* audio = lark::AudioPlayer::Current())
        if (!audio->IsPlaying("Music_Menu_Lp")) audio->Play("Music_Menu_Lp");
    StopMenuAudioCategories();
    if (PNL_Currency::Inst && PNL_Currency::Inst->starDisplay)
        PNL_Currency::Inst->starDisplay->SetActive(false);
}

}  // namespace Larkmoor
