/*
 * Runs an opening of the prize wheel from fresh state to payout. BtnSpin goes through a rewarded
 * advert to StartSpin, which draws the segment before the wheel moves and aims the Spin clip at
 * it; the clip's ShowSpin event then reveals the win. The payout waits for OnDisable, which hands
 * PNL_EOR the multiplied coins less the earned ones. Between these steps currentMulti holds the
 * pending payout, and a shortened currentMultis marks the re-spin as used.
 */
#include "game/rewards/PNL_Jackpot.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/SingleInstance.h"
#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/foundation/EdUtils.h"
#include "game/rewards/PNL_EOR.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/panels/Panel.h"

namespace Larkmoor {

namespace {

PanelManager* Panels() {
    return PanelManager::Instance;
}

// The multiplied coins: the factor times the round's coins, truncated toward zero.
int Multiplied(float _multiplier, int _coins) {
    return static_cast<int>(std::trunc(_multiplier * static_cast<float>(_coins)));
}

// The number as the default number format writes a float: no trailing zeros.
std::string FloatText(float _value) {
    std::ostringstream s;
    s << _value;
    return s.str();
}

}  // namespace

void PNL_Jackpot::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    // The clip's event ends the spin, not a timer. The handler captures this, so OnDestroy has to
    // remove it under the same owner.
    if (anim) anim->AddEventHandler(this, "ShowSpin", [this](const std::string&) { ShowSpin(); });
}

void PNL_Jackpot::OnDestroy() {
    if (anim) anim->RemoveEventHandlers(this);
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_Jackpot::OnEnable() {
    spun = false;
    spinning_ = false;
    if (spinTransform) spinTransform->transform().SetLocalRotation(0);
    if (anim) anim->Play("Idle");
    if (characterAnim) characterAnim->Play("Idle");
    if (coinsCollectedText) coinsCollectedText->SetText(std::to_string(PNL_EOR::CoinsEarned));
    if (coinsWonText) coinsWonText->gameObject()->SetActive(false);
    currentMultis.clear();
    // These point into multipliers, so that list must not be resized while they are in use.
    for (const MultiplierSpec& m : multipliers) currentMultis.push_back(&m);
    ++opened;
    UpdateButtons();
}

void PNL_Jackpot::OnDisable() {
    spinning_ = false;
    // Null means nothing was drawn. StartSpin sets it before the wheel turns, so closing in
    // mid-spin still pays the drawn segment.
    if (!currentMulti) return;
    const int earned = PNL_EOR::CoinsEarned;
    // Only the difference is added: x1.5 on 25 coins gives 37 - 25 = 12, and x0.5 gives 12 - 25 =
    // -13.
    lastPaid = Multiplied(currentMulti->multiplier, earned) - earned;
    if (PNL_EOR::Inst) PNL_EOR::Inst->AddExtraCoins(lastPaid);
    // Cleared so that another disable cannot pay the same landing again.
    currentMulti = nullptr;
}

void PNL_Jackpot::Update() {
    // Holds the landed angle every frame. Until ShowSpin sets spun, the rotation is left to the
    // Spin clip.
    if (spun && spinTransform) spinTransform->transform().SetLocalRotation(currentRot);
}

void PNL_Jackpot::BtnSpin(bool _respin) {
    if (spinning_) return;
    // The size check lets the first segment be dropped only once per opening, however often a
    // re-spin is asked for.
    if (_respin && currentMultis.size() == multipliers.size() && !currentMultis.empty())
        currentMultis.erase(currentMultis.begin());
    auto onWatched = [_respin] {
        // The advert may end after the screen has closed, so the instance is looked up again
        // instead of capturing this.
        PNL_Jackpot* self = Inst;
        if (self && self->isActiveAndEnabled()) self->StartSpin(_respin);
    };
    const bool shown = AdManager::Inst && AdManager::Inst->ShowRewardedAd(
                                              _respin ? "JackpotRespin" : "Jackpot", std::move(onWatched));
    // With no advert to show, the screen closes; a landing from an earlier spin is then paid by
    // OnDisable.
    if (!shown) BtnClose();
}

void PNL_Jackpot::StartSpin(bool _respin) {
    if (currentMultis.empty()) return;
    const int index = EdUtils::GetWeightedRandomIndex(currentMultis);
    if (index < 0) return;
    // On a re-spin this replaces the earlier landing, which is therefore never paid.
    currentMulti = currentMultis[static_cast<size_t>(index)];
    const float from = spinTransform ? spinTransform->transform().localRotation() : 0;
    currentRot = currentMulti->wheelRotations.empty() ? 0 : EdUtils::GetRandom(currentMulti->wheelRotations);
    const int earned = PNL_EOR::CoinsEarned;
    if (coinsWonText) coinsWonText->SetText(FloatText(currentMulti->multiplier * static_cast<float>(earned)));
    if (PNL_EOR::Inst) PNL_EOR::Inst->ResetJackpot();
    lastMultiplier = currentMulti->multiplier;
    ++spins;
    // Must be false while the clip plays, or Update would pin the wheel to its target at once.
    spun = false;
    spinning_ = true;
    if (coinsWonText) coinsWonText->gameObject()->SetActive(false);
    // The wheel turns from where it stands, whole turns and then on to the chosen angle.
    if (anim) {
        for (lark::AnimState& s : anim->states)
            if (s.name == "Spin" && !s.clip.tracks.empty()) {
                // From 90 to a chosen 30, the target must reach 90 + 1800 = 1890; 30 grows in
                // steps of 360 to 2190, which is the same angle as 30.
                float to = currentRot;
                while (to < from + 360.0f * kSpinTurns) to += 360.0f;
                s.clip.tracks[0].keys = {{0, from}, {kSpinTime, to}};
            }
        anim->SetTrigger("Spin");
    }
    if (characterAnim) characterAnim->Play("Anticipation");
    AnalyticsManager::SendGameAnalyticEvent(_respin ? "JackpotRespun" : "JackpotSpun");
    UpdateButtons();
}

void PNL_Jackpot::ShowSpin() {
    // The win is shown as the wheel lands, not while it still turns.
    if (coinsWonText) coinsWonText->gameObject()->SetActive(true);
    if (characterAnim) characterAnim->Play("Excited");
    spun = true;
    spinning_ = false;
    UpdateButtons();
}

void PNL_Jackpot::BtnClose() {
    if (Panels()) Panels()->DisableScreen(PanelID::Jackpot);
    const float delay = PNL_EOR::Inst ? PNL_EOR::Inst->jackpotCharReenableDelay : 0;
    auto reenable = [] {
        if (PNL_EOR::Inst) PNL_EOR::Inst->ToggleAnims(true);
    };
    // Game runs the delay because this screen has just been disabled.
    if (Game::Inst)
        Game::Inst->StartRoutine(EdUtils::Delay(delay, reenable));
    else
        reenable();
}

void PNL_Jackpot::UpdateButtons() {
    // Before the first spin: spin or leave. While it turns: nothing. Landed: one re-spin, or
    // collect what it landed on.
    const bool landed = currentMulti && !spinning_;
    // BtnSpin shortens the list for a re-spin, so with six segments a size of five means it is
    // used.
    const bool respun = currentMultis.size() < multipliers.size();
    if (spinButton) spinButton->SetActive(!currentMulti && !spinning_);
    if (respinButton) respinButton->SetActive(landed && !respun);
    if (collectButton) collectButton->SetActive(landed);
    if (closeButton) closeButton->SetActive(!spinning_ && !landed);
}

void PNL_Jackpot::Fields(lark::FieldVisitor& _v) {
    _v.Ref("anim", anim);
    _v.Object("spinTransform", spinTransform);
    _v.Ref("coinsCollectedText", coinsCollectedText);
    _v.Ref("coinsWonText", coinsWonText);
    _v.Ref("characterAnim", characterAnim);
    _v.Field("spinLerp", spinLerp);
    _v.Object("spinButton", spinButton);
    _v.Object("respinButton", respinButton);
    _v.Object("collectButton", collectButton);
    _v.Object("closeButton", closeButton);
}

}  // namespace Larkmoor
