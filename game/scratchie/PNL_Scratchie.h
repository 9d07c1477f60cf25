#pragma once
// The scratch-card round between levels: a random card with a random layout of four hidden
// prizes (coins or hints) under the foil. The timer starts with the first scratch; when every
// prize is found or the time is up the foil fades, found prizes fly to the currency bar, missed
// ones stay marked as missed, and a rewarded advert may double everything or collect the missed
// ones. Then the game goes on with the next level.
//
// One instance (Inst).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/foundation/PooledObject.h"
#include "game/scratchie/ScratchieTypes.h"
#include "game/ui/panels/Panel.h"

namespace lark {
class GameObject;
class RectTransform;
class Texture;
class UIImage;
class UIText;
}  // namespace lark

namespace Larkmoor {

class ScratchieMask;
class ScratchieDefinition;
class UI_ScratchieObject;

// A spawn area of a card's layout: one of its prize templates lands at a random point in it.
class ScratchieObjectSpawner : public lark::Component {
    LARK_COMPONENT(ScratchieObjectSpawner)
public:
    std::vector<lark::GameObject*> possibleSpawns;  // prize templates; the first is used
    UI_ScratchieObject* SpawnInstance = nullptr;
    // The pictures drawn over this area (later siblings), filled when the card is made.
    std::vector<lark::UIImage*> possibleObstructions;
    lark::RectTransform* rt = nullptr;

    // A picture of the first template's that no other prize on the card shows, or none.
    std::shared_ptr<lark::Texture> CanSpawn(const std::vector<const lark::Texture*>& _used) const;
    void SpawnObject(ScratchieDefinition* _card, RewardDefinition _reward,
                     std::shared_ptr<lark::Texture> _sprite);
    void RecycleObject();

    void Awake() override;
    void Fields(lark::FieldVisitor& _v) override;
};

// A card template (pooled): its picture, its foil and its layouts of spawn areas.
class ScratchieDefinition : public PooledObject {
    LARK_COMPONENT(ScratchieDefinition)
public:
    lark::UIImage* scratchImage = nullptr;
    std::vector<lark::GameObject*> layouts;
    // The foil printed for this card (bottom row first, at the foil's size).
    std::shared_ptr<const std::vector<lark::Color32>> foil;
    std::string cardName;
    int look = 0;  // which of the painted cards it shows

    int CurrentLayoutIndex = 0;
    std::vector<ScratchieObjectSpawner*> CurrentSpawners;

    int Init(int _numElements, const std::vector<RewardDefinition>& _rewards);
    int NumRevealed() const;
    bool AllRevealed() const { return NumRevealed() == static_cast<int>(CurrentSpawners.size()); }
    lark::Vec2 Size() const;

    void OnRecycle() override;
    void Fields(lark::FieldVisitor& _v) override;
};

// A result marker over a prize after the foil is gone: collected or missed, coins or hints.
class UI_ScratchieReward : public PooledObject {
    LARK_COMPONENT(UI_ScratchieReward)
public:
    lark::GameObject* collectedObject = nullptr;
    lark::GameObject* missedObject = nullptr;
    std::vector<lark::GameObject*> typeObjects;  // one per RewardType
    lark::UIText* quantityText = nullptr;
    ScratchieObjectSpawner* Spawner = nullptr;
    bool collected = false;

    void Init(ScratchieObjectSpawner* _spawner, bool _collected);
    void Reveal();
    lark::GameObject* FirstTypeObject() const;
    void Fields(lark::FieldVisitor& _v) override;
};

class PNL_Scratchie : public lark::Component, public EarlySetup {
    LARK_COMPONENT(PNL_Scratchie)
public:
    enum class Phase { Idle, Waiting, Scratching, Revealing, Payout, Offer, AdPayout };

    static inline PNL_Scratchie* Inst = nullptr;
    static inline ScratchieDefinition* CurrentScratchie = nullptr;
    static inline bool timerRunning = false;

    // --- authored -------------------------------------------------------------------------------
    std::vector<lark::GameObject*> scratchieDefinitions;
    std::vector<RewardDefinition> rewardDefinitions;
    ScratchieMask* mask = nullptr;
    lark::GameObject* scratchieHolder = nullptr;
    lark::GameObject* revealPfx = nullptr;
    lark::UIText* rewardsFoundText = nullptr;
    lark::UIText* timerText = nullptr;
    lark::GameObject* timerObject = nullptr;
    lark::GameObject* timerDial = nullptr;
    float timerDialSpeed = 1;
    int timeLimit = 10;
    int numObjectsToSpawn = 4;
    ScratchieTunables tunables;
    lark::GameObject* rewardMarker = nullptr;
    std::vector<lark::GameObject*> flyoutPrefabs;  // per RewardType
    lark::GameObject* rewardDisplayParent = nullptr;
    lark::GameObject* watchAdsButton = nullptr;
    lark::GameObject* watchAdsUnlockAll = nullptr;
    lark::GameObject* watchAdsDouble = nullptr;
    lark::GameObject* nextButton = nullptr;  // leaves without the advert
    float watchAdsDelay = 1;
    float watchAdsCountdownTime = 5;
    int flyoutPerCoins = 10;
    float flyoutFlyDuration = 0.333f;
    std::vector<float> flyoutIntervals{0.1f, 0.3f};
    float flyoutMinStrayY = 1, flyoutMaxStrayY = 2;
    // Gives a card its picture and foil the first time it is dealt (painting them all at
    // start-up would slow every start).
    std::function<void(ScratchieDefinition&)> paintCard;

    // --- run-time -------------------------------------------------------------------------------
    float timeLeft = 0;
    std::vector<UI_ScratchieReward*> rewardInstances;
    std::vector<PooledObject*> flyoutInstances;
    int targetCoins = 0, targetHints = 0;
    int totalCoinsWon = 0, totalHintsWon = 0;
    int scratchieIndex = 0, layoutIndex = 0;
    Phase phase = Phase::Idle;
    int roundsPlayed = 0;

    void Init();
    void BtnNextLevel();
    void BtnWatchAd();
    // The device's back key: ends the scratching as the timer would (what was found still
    // pays); once the foil has gone it leaves as the next button does. While the foil fades
    // it waits.
    void BtnBack();
    void AddRewardToTotal(const RewardDefinition& _reward);
    UI_ScratchieReward* SpawnMarker(ScratchieObjectSpawner* _spawner);
    lark::Routine DoFlyouts(RewardDefinition _reward, lark::GameObject* _origin);
    void CoinFlyout(RewardDefinition _reward, lark::GameObject* _origin);
    // Started by the foil once it has faded.
    void StartComplete();

    void SetUpEarly() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    lark::Routine CompleteCr();
    lark::Routine OfferCr();
    lark::Routine AdPayoutCr(bool _allFound);
    void Timer(int _shown);
    float lastFlight_ = 0;
};

const char* ScratchiePhaseName(PNL_Scratchie::Phase _phase);

}  // namespace Larkmoor
