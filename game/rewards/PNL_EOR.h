#pragma once
// The end-of-round screen, opened over the finished level. After its opening animation it
// counts up the stars, flies the earned coins into the coin counter and fills the jackpot
// star meter; a tap skips the counting. Then it offers the next level, a retry, going back
// or home, the pencils, the jackpot once the meter is full, doubling the coins and a bonus
// star (both for a rewarded advert). It may bring up the rating prompt once per round.
//
// One instance (Inst).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"

namespace lark {
class Animator;
class GameObject;
class UIImage;
class UISlider;
class UIText;
}  // namespace lark

namespace Larkmoor {

class EorCharacter;

class ComingSoonNotice;
class PooledObject;
class ScreenLabel;

enum class EorRunPhase { Animations = 0, Rating = 1, Finished = 2 };

// What the end-of-round screen has shown of the round; a copy starts from these.
struct EorRun {
    PooledObject* currentWinAnim = nullptr;
    int currentStars = 0;
    int targetCoins = 0;
    // The balance the coin counter shows while coins fly; the award itself is stored when it
    // is decided, so a game killed mid-flight loses nothing.
    int displayedCoins = 0;
    std::vector<PooledObject*> coinInstances;
    EorRunPhase eorPhase = EorRunPhase::Finished;
    bool skipStars = false;
    lark::Animator* panelAnim = nullptr;
    bool coinsMultiplied = false;
    bool jackpotOverrideDoubleCoins = false;
    bool jackpotFull = false;
    bool popupShownThisRound = false;
    int starsShown = 0;
    int coinsShown = 0;
    bool adAvailable = false;
};

class PNL_EOR : public lark::Component, public lark::RunState<EorRun> {
    LARK_COMPONENT(PNL_EOR)
public:
    using EorPhase = EorRunPhase;

    ~PNL_EOR() override;

    static PNL_EOR* Inst;
    static bool Active;
    static int CoinsEarned;
    static constexpr const char* JackpotStarsKey = "JackpotStars";
    static constexpr const char* RateMeShownKey = "RateMeShown";

    // --- authored -------------------------------------------------------------------------------
    ScreenLabel* levelNumtext = nullptr;
    std::vector<lark::GameObject*> eorBgImages;  // each with a UIImage
    lark::UIImage* eorTitleImage = nullptr;
    lark::UIImage* characterImage = nullptr;
    EorCharacter* winCharacter = nullptr;  // the level's character in its win pose
    lark::UIImage* characterScratchieImage = nullptr;
    lark::GameObject* animHolder = nullptr;
    lark::GameObject* animPlaceHolder = nullptr;
    std::vector<lark::GameObject*> animatedChars;
    lark::GameObject* scratchieDisplay = nullptr;
    lark::GameObject* scratchieDisplayAllChars = nullptr;
    lark::GameObject* scratchieDisplayBotch = nullptr;
    std::vector<lark::GameObject*> bonusStarButtons;
    std::vector<lark::GameObject*> starFills;  // each with the star fill's Animator
    float starShowDelay = 0.3f;
    float starShowInterval = 0.35f;
    lark::GameObject* doubleCoinsButton = nullptr;
    lark::UIText* coinsEarnedText = nullptr;
    lark::GameObject* flyoutPrefab = nullptr;
    lark::GameObject* flyoutOrigin = nullptr;
    lark::GameObject* flyoutContainer = nullptr;  // full-screen parent of flying coins
    lark::GameObject* coinIcon = nullptr;         // where coins land without a currency bar
    int flyoutPerCoins = 10;
    int maxFlyoutCoins = 60;
    float flyoutFlyDuration = 0.333f;
    float flyoutInterval = 0.1f;
    float flyoutMinStrayX = 2;
    float flyoutMaxStrayX = 5;
    lark::Animator* jackpotSliderAnim = nullptr;
    lark::Animator* jackpotButtonAnim = nullptr;
    lark::UISlider* jackpotSlider = nullptr;
    lark::GameObject* starDisplay = nullptr;
    lark::UIText* starDisplayText = nullptr;
    lark::UIText* starsCollectedDisplayText = nullptr;
    std::vector<lark::GameObject*> jackpotFx;
    lark::UIImage* jackpotBg = nullptr;
    float jackpotCharReenableDelay = 0.15f;
    ComingSoonNotice* comingSoon = nullptr;
    // The screen's own coin counter (an IntField on TotalCoins is put on it when the screen wakes).
    lark::UIText* coinCountText = nullptr;

    // --- run-time: EorRun ------------------------------------------------------------------------

    // --- links to parts that may not be in the game yet ----------------------------------------
    // The currency bar's coin icon and flyout container; unset or null: coinIcon and
    // flyoutContainer of this screen.
    static inline std::function<lark::GameObject*()> currencyCoinIcon;
    static inline std::function<lark::GameObject*()> currencyFlyoutContainer;
    // Shows the rating prompt; unset: the game has none and it is never offered.
    static inline std::function<void()> showRatePrompt;
    // Starts the scratch-card round; unset: the next-level button says "coming soon" after a
    // round in which the ticket was collected.
    static inline std::function<void()> startScratchieRound;

    // --- interface ------------------------------------------------------------------------------
    void PrepareEor(int _stars, int _coins, bool _reset);
    void SpawnWinAnim();
    void StartEor();
    bool CheckPopups();
    void RemoveCurrentLevel(bool _showStars);
    void AddExtraCoins(int _coins);
    void ResetJackpot();
    void ToggleAnims(bool _on);

    void BtnNextLevel();
    void BtnRetry();
    void BtnBack();
    void BtnHome();
    void BtnPencils();
    void BtnJackpot();
    void BtnDoubleCoins();
    void Btn3Stars();

    static int JackpotStars();
    static void SetJackpotStars(int _stars);

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    lark::Animator* StarFill(int _slot) const;
    lark::Routine EorSequenceCr();
    lark::Routine ShowStarsCr();
    lark::Routine ShowCoinsCr(int _coins);
    lark::Routine ShowJackpotMeterCr();
    lark::Routine WaitUnlessSkipped(float _seconds, bool _coinsToo);
    lark::Routine AfterFinishedCr(std::function<void()> _then);
    void LaunchCoin(int _value);
    void RecycleCoins();
    // Adds the coins to the stored balance now; the counter shows them as they arrive.
    void StoreAward(int _coins);
    void ShowStoredBalance();
    bool CoinWaitsSkipped() const { return skipStars && !coinsMultiplied; }
    void SetCollectedText() const;
    void ShowBonusStarButtonAt(int _slot) const;
    lark::GameObject* CoinTarget() const;
    lark::GameObject* CoinLayer() const;
    void ApplyCharacterArt();
    bool ShowRewarded(const char* _placement, std::function<void()> _onWatched);

    struct State {
        lark::RoutineHandle sequenceIe;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
