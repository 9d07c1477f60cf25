#pragma once
// The game manager: one component in the main scene, reachable as Game::Inst. It holds the
// content tree and the player's position in it, the saved progress (through properties that
// wrap one settings key each), the star totals and unlock flags derived from the stored
// ratings, the sorted pencil list, the lead of the running level and the class-wide state of
// play.
//
// Creation (Awake): 60 frames per second; Inst; old keys migrated; stars and unlock flags
// computed; the season with the first unfinished level entered at its entry point; pencils
// looked up by id and sorted. Start: coins, hints and the star text are published.
//
// Properties follow one pattern: X() reads, SetX(v) writes.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/ContentModel.h"
#include "game/loc/LocIDs.h"

namespace lark {
class GameObject;
class SettingsStore;
}  // namespace lark

namespace Larkmoor {

// A level inside one season: its sketchbook and its index in that sketchbook.
struct LevelPosition {
    int sketchbook = 0;
    int level = 0;
    bool operator==(const LevelPosition&) const = default;
};

// What the in-level HUD offers for the lead bar.
class LeadDisplay {
public:
    virtual ~LeadDisplay() = default;
    virtual void UpdateLeadDisplay(float _fraction) = 0;
    virtual void ResetLeadDisplay() = 0;
};

// One rule of the back key: the first rule whose test holds runs its action.
struct BackKeyRule {
    std::string name;
    std::function<bool()> applies;
    std::function<void()> action;
};

class Game : public lark::Component {
    LARK_COMPONENT(Game)
public:
    static Game* Inst;

    // --- authored -----------------------------------------------------------------------------
    // The content tree's root file under the asset root; empty when the content is given in
    // seasonDefinitions and pencils directly.
    std::string contentFile = "content/content.json";
    std::vector<SeasonDefinition> seasonDefinitions;
    int numPreviewLevels = 3;
    std::vector<PencilDefinition> pencils;
    std::string playerPrefab;
    float levelTransitionTime = 0;
    float deathSceneRestartDelay = 0.5f;
    float undrawableFlashes = 3;
    float undrawableFlashTime = 1;
    lark::Color undrawableFlashColor{1, 0, 0, 1};
    std::array<std::string, EnvironmentCount> characterArtAssignments{};
    std::string defaultRopeMaterial;
    float leadMultiplierFor2Stars = 2;
    float leadMultiplierFor3Stars = 3;
    std::array<int, 4> coinsPerStar{0, 50, 100, 200};  // indexed by a star count 0-3
    float hintPulseSpeed = 10;
    float hintDrawSpeed = 2;
    float hintReplayDelay = 1;
    std::string cannonPfx;

    // --- position in the content ----------------------------------------------------------------
    int CurrentSeasonIndex() const { return currentSeasonIndex; }
    // Stores the index and recomputes the season start level; an index outside the content
    // is logged and ignored.
    void SetCurrentSeasonIndex(int _season);
    static int CurrentSeasonStartLevel() { return currentSeasonStartLevel_; }
    const SeasonDefinition& CurrentSeason() const;
    const std::vector<SketchbookDefinition>& CurrentSketchbookDefinitions() const;
    int CurrentSketchbookIndex() const { return currentSketchbookIndex; }
    // Stores the index and recomputes the sketchbook start level from the current season.
    void SetCurrentSketchbookIndex(int _sketchbook);
    int CurrentSketchbookStartLevel() const { return currentSketchbookStartLevel_; }
    const SketchbookDefinition& CurrentSketchbook() const;
    int CurrentLevelIndex = 0;
    // The level at the current position (the daily challenge list's entry while a challenge
    // runs); null when there is none.
    const LevelTemplate* CurrentLevelSegmentPrefab() const;
    int OverallLevelIndex() const;
    // Levels in sketchbooks 0 .. _sketchbook-1 of the season; no state changes.
    int GetSketchbookStartIndex(int _season, int _sketchbook) const;
    // Moves to the current season's entry point (its lowest-scored level).
    void FindSeasonEntryPoint();
    // The number a level button shows: numbering restarts at 1 in every season.
    int DisplayLevelNumber(int _levelIndex) const { return currentSketchbookStartLevel_ + _levelIndex + 1; }
    // Camera background of a level of that environment: the current season's, or the last
    // season's while a daily challenge runs.
    lark::Color BackgroundColorFor(Environment _environment) const;
    const std::string& CharacterArtFor(Environment _environment) const;

    // The daily challenge list (owned by the daily challenges screen); unset: no levels.
    static std::function<const LevelTemplate*(int)> dailyChallengeLevelAt;

    // --- saved progress -------------------------------------------------------------------------
    // The coin balance never goes below zero: every spend and award is one write of the new
    // balance, committed with the frame's other writes.
    int TotalCoins() const;
    void SetTotalCoins(int _coins);  // stores (a negative balance as 0), then publishes
    // Adds _coins (negative takes away, down to zero at most); returns the new balance.
    int AwardCoins(int _coins);
    // Takes _cost away when the balance holds it; false (and nothing written) otherwise.
    bool SpendCoins(int _cost);
    int HintsAvailable() const;
    void SetHintsAvailable(int _hints);  // stores, then publishes
    int ScratchieProgress() const;
    void SetScratchieProgress(int _progress);
    // The equipped pencil; Grey_Pencil when nothing (or an id no pencil has) is stored.
    LocIDs CurrentPencilId() const;
    // Moves CurrentPencilIndex to the first pencil of that id when there is one; stores the
    // id in any case.
    void SetCurrentPencilId(LocIDs _id);
    int PreviousOverallLevelIndex() const;
    void SetPreviousOverallLevelIndex(int _index);
    int PreviousChallengeLevelIndex() const;
    void SetPreviousChallengeLevelIndex(int _index);
    // Renames the keys of the old single-season layout.
    void CheckForSerialisationUpdates();

    // --- pencils ------------------------------------------------------------------------------
    // pencils in display order: owned from the start, then free, then by rarity, then by cost.
    std::vector<PencilDefinition> Pencils;
    int CurrentPencilIndex = 0;
    static std::map<LocIDs, PencilDefinition> PencilLookup;
    const PencilDefinition& CurrentPencilPrefab() const;
    // True when a sorts before b in the display order.
    static bool PencilOrder(const PencilDefinition& _a, const PencilDefinition& _b);

    // The drawing manager's pencil spawn, run at Start with the equipped pencil.
    static std::function<void(const PencilDefinition&)> spawnEquippedPencil;

    // --- lead ---------------------------------------------------------------------------------
    static float maxLead;
    static float leadLeft;
    float LeadLeft() const { return leadLeft; }
    void SetLeadLeft(float _lead);  // also tells the HUD the fraction left
    float LeadUsed() const { return maxLead - leadLeft; }
    // Gives back the lead of a rejected line once the level runs; before that, fills the lead.
    void ResetLead(float _leadUsed);
    LeadDisplay* leadDisplay = nullptr;
    // Whether the current level's physics runs (the level segment answers); unset: LevelStarted.
    std::function<bool()> levelPhysicsEnabled;
    // Stops "Obstacle_Bee_Moving_Lp" if it plays (a target for authored level events).
    void ResetAudio();

    // --- stars, unlocks and coins ------------------------------------------------------------
    static int TotalStars;
    static std::vector<int> TotalStarsPerSeason;
    static std::vector<int> TotalPossibleStars;
    static bool AllStarsCollected;
    int lowestUnfinishedSeason = 0;
    std::vector<LevelPosition> lowestScoredLevelPerSeason;

    // Coins for raising a level from _previousStars to _newStars, with the coin boost's
    // multiplier applied while it runs.
    int CoinsForCompletion(int _newStars, int _previousStars, bool _boostActive) const;

    int GetStarRating(int _season, int _sketchbook, int _level) const;
    // Stores only an improvement, then recomputes the star system.
    void SetStarRating(int _season, int _sketchbook, int _level, int _stars);
    // The current level (the daily challenge rating while a challenge runs).
    void SetStarRating(int _stars);
    int CurrentStars() const;
    int CurrentTotalStars() const;
    int CurrentTotalPossibleStars() const;
    void UpdateStarSystem();
    bool GetSketchbookManuallyUnlocked(int _season, int _sketchbook) const;
    void ManuallyUnlockSketchbook(int _season, int _sketchbook);
    void ManuallyUnlockCurrentSketchbook() {
        ManuallyUnlockSketchbook(currentSeasonIndex, currentSketchbookIndex);
    }
    bool GetSketchbookUnlockShown(int _season, int _sketchbook) const;
    void SetSketchbookUnlockShown(int _season, int _sketchbook);

    // --- state of play (class-wide) ------------------------------------------------------------
    static lark::GameObject* PlayerInstance;
    static lark::GameObject* CurrentDeathScene;
    lark::GameObject* CurrentLevelSegment = nullptr;
    static bool LevelStarted;
    static bool ScratchieTicketCollected;
    static int PrevNormalLevel;
    static bool InDailyChallenge;
    static int levelDeaths;
    // What killed the character last in this level: the killer's name, or "blocked" when the
    // countdown gave up on it; empty before a death.
    static std::string lastDeathCause;

    // --- round flow ---------------------------------------------------------------------------
    // Entering, replaying and leaving levels. The round flow component (game/round) installs
    // itself here; without one these log and do nothing.
    class RoundFlowOps {
    public:
        virtual ~RoundFlowOps() = default;
        virtual void StartRound(int _levelIndex, bool isDailyChallenge) = 0;
        virtual void StartQuickPlay(int season, int sketchbook, int level) = 0;
        virtual void SegmentTransition(bool _progress, bool _skipTransition, bool _eor) = 0;
        virtual void StartLevel() = 0;
        virtual void SpawnPlayer() = 0;
        virtual void RemoveCurrentLevel() = 0;
        virtual void DelayedRestart(float _delay) = 0;
        virtual void NextLevelProgression() = 0;
        virtual void NextChallengeProgression() = 0;
    };
    static RoundFlowOps* roundFlow;

    void StartRound(int _levelIndex, bool isDailyChallenge);
    void StartQuickPlay(int season, int sketchbook, int level);
    void SegmentTransition(bool _progress, bool _skipTransition, bool _eor);
    void StartLevel();
    void SpawnPlayer();
    void RemoveCurrentLevel();
    void DelayedRestart(float _delay);
    void NextLevelProgression();
    void NextChallengeProgression();

    // --- back key -----------------------------------------------------------------------------
    // In priority order; the screens install them.
    std::vector<BackKeyRule> backKeyRules;
    // Runs the first rule that applies; false when none did.
    bool HandleBackKey();

    // Back to the empty class-wide state (tests and tools; the game never clears it).
    static void ResetClassState();

    void Fields(lark::FieldVisitor& _v) override;
    // Throws std::logic_error for a second game manager and ContentTreeError for content
    // that cannot be played.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    ~Game() override;

private:
    void LoadContent();
    void BuildPencils();
    void PublishStars() const;
    lark::SettingsStore& Store() const;
    bool ValidSeason(int _season) const {
        return _season >= 0 && _season < static_cast<int>(seasonDefinitions.size());
    }

    static int currentSeasonIndex;
    static int currentSeasonStartLevel_;
    int currentSketchbookIndex = 0;
    int currentSketchbookStartLevel_ = 0;
};

}  // namespace Larkmoor
