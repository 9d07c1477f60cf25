#pragma once
// The jackpot: a prize wheel opened from the end-of-round screen once its star meter is full.
// The player watches a rewarded advert, the wheel spins and lands on a multiplier, and when the
// screen closes the round's coins are multiplied by it. One re-spin (for another advert) may
// follow; it can no longer land on the first segment. Only the last landing is paid, once.
//
// One instance (Inst).

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "game/foundation/IProbabilityItem.h"

namespace lark {
class Animator;
class Scene;
class GameObject;
class UIText;
}  // namespace lark

namespace Larkmoor {

// One segment value of the wheel: the factor, its weight, and the wheel angles (degrees) at
// which one of its slices sits under the pointer.
class MultiplierSpec : public IProbabilityItem {
public:
    float multiplier = 1;
    float probability = 1;
    std::vector<float> wheelRotations;
    float Probability() const override { return probability; }
};

// What an opening of the screen has spun; a copy starts from these.
struct JackpotRun {
    bool spun = false;
    const MultiplierSpec* currentMulti = nullptr;
    float currentRot = 0;
    std::vector<const MultiplierSpec*> currentMultis;
    int spins = 0;   // successful spins since the game started
    int opened = 0;  // openings since the game started
    float lastMultiplier = 0;
    int lastPaid = 0;  // coins the last closing added (may be negative below x1)
};

class PNL_Jackpot : public lark::Component, public lark::RunState<JackpotRun> {
    LARK_COMPONENT(PNL_Jackpot)
public:
    static inline PNL_Jackpot* Inst = nullptr;

    // Seconds the wheel turns before it lands, and the whole turns it makes on the way.
    static constexpr float kSpinTime = 3.2f;
    static constexpr int kSpinTurns = 5;

    // --- authored -------------------------------------------------------------------------------
    std::vector<MultiplierSpec> multipliers;
    lark::Animator* anim = nullptr;  // receives "Spin"
    lark::GameObject* spinTransform = nullptr;
    lark::UIText* coinsCollectedText = nullptr;
    lark::UIText* coinsWonText = nullptr;
    lark::Animator* characterAnim = nullptr;  // "Idle", "Anticipation", "Excited"
    float spinLerp = 0.1f;
    // Spin before the first spin; re-spin and collect once landed; close unless it turns.
    lark::GameObject* spinButton = nullptr;
    lark::GameObject* respinButton = nullptr;
    lark::GameObject* collectButton = nullptr;
    lark::GameObject* closeButton = nullptr;

    void BtnSpin() { BtnSpin(false); }
    void BtnSpin(bool _respin);
    void ShowSpin();
    void BtnClose();

    bool Spinning() const { return spinning_; }
    const JackpotRun& Run() const { return *this; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    void StartSpin(bool _respin);
    void UpdateButtons();
    bool spinning_ = false;
};

// Builds the jackpot screen (PanelID.Jackpot) under the menu canvas, and its report section.
PNL_Jackpot* BuildJackpot(lark::Scene& _scene, lark::GameObject* _canvas);

}  // namespace Larkmoor
