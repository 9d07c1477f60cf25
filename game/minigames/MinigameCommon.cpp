/*
 * Plays and stops the mini-games' sounds and works out the grid of their list pages. The audio
 * helpers look up the current player on each call and do nothing when there is none. The page size
 * comes from the screen's shape, and PlaceListButton turns it into rows and columns.
 */
#include "game/minigames/MinigameCommon.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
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

int MinigameButtonsPerPage(lark::Vec2 _screenSize) {
    // A height of zero skips the division and gives 10. A 1920 by 1080 screen has ratio 1.78 and
    // gets 10.
    const bool tablet = _screenSize.y > 0 && _screenSize.x / _screenSize.y < 1.5f;
    return tablet ? 6 : 10;
}

int MinigameButtonsPerPage() {
    lark::UISystem* ui = lark::UISystem::Current();
    return MinigameButtonsPerPage(ui ? ui->ScreenSize() : lark::Vec2{1080, 1920});
}

void PlaceListButton(lark::GameObject* _button, int _slot, int _perPage) {
    auto* r = _button->GetComponent<lark::RectTransform>();
    if (!r) return;
    const int cols = _perPage <= 6 ? 2 : 5;
    // Rounds up, so a part-filled last row still gets its space. With 10 a page, slot 7 is column
    // 2 of row 1, at x 0.4 and y 0.5.
    const int rows = (_perPage + cols - 1) / cols;
    const float x = static_cast<float>(_slot % cols) / cols, y = static_cast<float>(_slot / cols) / rows;
    PlaceRect(*r, {x, y}, {x + 1.0f / cols, y + 1.0f / rows}, {0, 0}, {-36, -36});
}

}  // namespace Larkmoor
