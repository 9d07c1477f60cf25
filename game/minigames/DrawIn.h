#pragma once
// Draw-in, a judgement of length: each level shows a figure's dotted outline; the player holds a
// finger down while a straight line grows from the outline's start, lets go, and watches the
// line bend vertex by vertex onto the outline. How the line's length compares with the
// outline's decides the rating, from too short to too long; poor to perfect are 1 to 4 stars,
// pay coins for improving on the level's best and unlock the next level, and a rewarded advert
// can add one more star. A failed attempt restarts the level on its own.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SingleInstance.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/MinigameCommon.h"
#include "game/ui/panels/Panel.h"

namespace lark {
class GameObject;
class UIText;
}  // namespace lark

namespace Larkmoor {

class MenuLocText;
class PooledObject;

inline constexpr const char* DrawInFile = "minigames/drawin.json";

// One figure: its outline as one polyline from the start vertex (units, y up, centred on 0).
struct DrawInFigure {
    std::string name;
    std::vector<lark::Vec2> verts;
    float totalLength = 0;
    lark::Vec2 boundsMin, boundsMax;
};

// The levels and the tuning, from "minigames/drawin.json".
class DrawIn : public lark::Component {
    LARK_COMPONENT(DrawIn)
public:
    static inline DrawIn* Inst = nullptr;

    enum class Rating { TooShort = 0, Poor = 1, Good = 2, Great = 3, Perfect = 4, TooLong = 5 };
    static constexpr int MaxStars = 4;

    std::vector<DrawInFigure> drawingDefinitions;
    std::vector<int> coinsPerStar{0, 10, 20, 40, 80};
    std::vector<float> ratingSegments{0.6f, 0.2f, 0.1f, 0.1f};
    std::vector<lark::Color> ratingColors{{0.165f, 0.133f, 0.188f, 1},
                                          {0.86f, 0.3f, 0.25f, 1},
                                          {0.98f, 0.76f, 0.2f, 1},
                                          {0.4f, 0.72f, 0.35f, 1}};
    float dottedLineScale = 0.2f;
    float dottedLineSpeed = 0.3f;
    float lineWidth = 0.025f;
    float badStateOutlineWidth = 0.02f;
    float menuOutlineWidth = 0.02f;
    float lineGrowthSpeed = 2;
    float perfectLeeway = 0.05f;

    // Throws lark::JsonError naming the file and the place of a problem.
    void Load(const std::string& _assetRoot);
    int LevelCount() const { return static_cast<int>(drawingDefinitions.size()); }

    // The rating of a line of length `_length` against an outline of `_total`.
    static Rating RateLength(float _length, float _total, const std::vector<float>& _segments, float _leeway);
    static bool Success(Rating _r) { return _r >= Rating::Poor && _r <= Rating::Perfect; }
    static const char* RatingName(Rating _r);

    static int CurrentLevelIndex();
    static void SetCurrentLevelIndex(int _index);
    const DrawInFigure& CurrentLevelPrefab() const;
    static int GetStarRating(int _level);
    static int CurrentStarRating() { return GetStarRating(CurrentLevelIndex()); }
    // Stores the stars when they are 1..4 and beat the stored ones.
    static void SetStarRating(int _level, int _stars);
    static void SetStarRating(int _stars) { SetStarRating(CurrentLevelIndex(), _stars); }
    static int PrizeLevel();
    static int PrizeProgress();
    static void SetPrizeProgress(int _progress);
    // Level 0 is open; every other once the one before has stars.
    bool Unlocked(int _level) const;
    void UpdateLockedStates();
    std::vector<bool> unlocked;

    void Awake() override { lark::ClaimSingleInstance(Inst, this); }
    void OnDestroy() override { lark::ReleaseSingleInstance(Inst, this); }
};

// A figure on screen: its outline dotted while the level is played, then solid in the
// rating's look; filled with the rating's colour after a success. Maps figure units into its
// rectangle: `unitsAcross` units over the rectangle's shorter side, centred, or (`fit`) the
// figure's own bounds filling it.
class DrawInDefinition : public lark::Graphic {
    LARK_COMPONENT(DrawInDefinition)
public:
    DrawInDefinition() { raycastTarget = false; }
    const DrawInFigure* figure = nullptr;
    float unitsAcross = 5;
    lark::Vec2 anchor{0.5f, 0.5f};
    bool fit = false;
    bool Unlocked = true;

    void Init(const DrawInFigure* _figure);
    void AnimateLines(float _dt);
    void SetRatingState(int _rating, bool _isMenu);
    // Figure units to screen pixels in the rectangle drawn last (y down).
    lark::Vec2 ToScreen(lark::Vec2 _p) const;
    float PixelsPerUnit() const { return scale_; }
    void Draw(const lark::UIDrawContext& _context) override;

private:
    void Map(const lark::Rect& _rect);
    float OutlineWidth() const;
    float dashOffset_ = 0;
    bool dotted_ = true;
    bool outlineShown_ = true;
    bool isMenu_ = false;
    int rating_ = -1;
    lark::Vec2 origin_{0, 0};
    float scale_ = 1;
    std::vector<lark::Vec2> scratch_;
};

// The player's line, drawn over the figure in the figure's units.
class DrawInLine : public lark::Graphic {
    LARK_COMPONENT(DrawInLine)
public:
    DrawInLine() { raycastTarget = false; }
    DrawInDefinition* frame = nullptr;  // whose mapping to use
    std::vector<lark::Vec2> points;
    float width = 0.025f;
    lark::Color edge{0.165f, 0.133f, 0.188f, 1};
    void Draw(const lark::UIDrawContext& _context) override;

private:
    std::vector<lark::Vec2> scratch_;
};

// What the report shows of draw-in.
struct DrawInLog {
    int attempts = 0;
    int restarts = 0;
    int lastCoins = 0;
    int holdFrames = 0;
    std::string phase = "ready";
    // The last finished attempt.
    std::string lastRating;
    int lastStars = 0;
    float lastLineLength = 0;
};

class PNL_DrawIn : public lark::Component, public EarlySetup {
    LARK_COMPONENT(PNL_DrawIn)
public:
    // The screen is reached (Inst) before it is first shown.
    void SetUpEarly() override { lark::ClaimSingleInstance(Inst, this); }
    static inline PNL_DrawIn* Inst = nullptr;
    static inline int CoinsEarned = 0;

    lark::GameObject* objectHolder = nullptr;
    // Once the line is let go the figure slides to the middle of the play area, to be looked at
    // with its result; the next attempt starts from where it was.
    float lerpTime = 0.5f;
    lark::Vec2 objectHolderInitPos;  // taken when the level starts
    DrawInDefinition* currentDrawing = nullptr;
    DrawInLine* playerLine = nullptr;
    MenuLocText* levelText = nullptr;
    float wrapDelay = 0.3f;
    float wrapStartSpeed = 0.5f, wrapEndSpeed = 0.5f;  // seconds per full turn
    lark::GameObject* mainEorContainer = nullptr;
    lark::GameObject* nextButton = nullptr;
    lark::GameObject* starContainer = nullptr;
    lark::GameObject* failContainer = nullptr;
    std::vector<lark::GameObject*> bonusStarButtons;  // entry s offers s -> s + 1 stars
    std::vector<lark::GameObject*> starFillAnims;
    float starShowDelay = 0.333f, starShowInterval = 0.333f;
    std::vector<lark::GameObject*> textPopups;  // by rating
    std::vector<lark::GameObject*> eorPfx;      // by rating - 1
    lark::UIText* currentPrizeLevelText = nullptr;
    lark::UIText* nextPrizeLevelText = nullptr;
    lark::GameObject* prizeSliderFill = nullptr;
    float failRestartDelay = 1;
    lark::UIText* coinsEarnedText = nullptr;
    // Coins fly from the coins earned to the currency bar, each adding its share on landing.
    lark::GameObject* flyoutPrefab = nullptr;  // a pooled coin icon
    lark::GameObject* flyoutOrigin = nullptr;
    int flyoutPerCoins = 10;  // coins per icon
    int maxFlyoutCoins = 60;  // most icons per payout
    float flyoutFlyDuration = 0.333f;
    float flyoutInterval = 0.1f;
    float flyoutMinStrayX = 2, flyoutMaxStrayX = 5;
    std::vector<PooledObject*> coinInstances;  // in the air
    lark::Vec2 lineStartPos, lineEndPos;
    bool drawing = false, finished = false;
    lark::Vec2 drawDir{0.6f, 0.8f};
    DrawIn::Rating rating = DrawIn::Rating::TooShort;
    int ratingIndex = 0;
    int starsShown = 0;
    bool skipStars = false;
    bool eorFinished = false;
    int targetCoins = 0;
    DrawInLog log;

    void StartLevel();
    DrawIn::Rating GetCurrentRating() const;
    float LineLength() const;
    void BtnRestart();
    void BtnNextLevel();
    void Btn3Stars();
    void AddLastStar();
    void BtnBack();
    // One coin icon of `_value` coins flying to the currency bar; the coins in the air are taken
    // back (what they carry is in the stored total already).
    void CoinFlyout(int _value);
    void ClearCoins();

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    lark::Routine FinishDrawing_Rotate();
    lark::Routine EOR();
    lark::Routine ShowStars();
    lark::Routine ShowCoins(int _before, int _coins);
    lark::Routine WaitUnlessSkipped(float _seconds);
    lark::Routine ReadyNextFrame();
    void StopScreenRoutines();
    float FrameTime() const;
    void SettleCoins();
    lark::RoutineHandle wrapRoutine_, restartRoutine_, readyRoutine_;
    int displayedCoins_ = 0;  // the currency bar's count while coins land
    bool slid_ = false;       // the figure left objectHolderInitPos
};

class UI_DrawInButton : public lark::Component {
    LARK_COMPONENT(UI_DrawInButton)
public:
    DrawInDefinition* currentObject = nullptr;
    std::vector<lark::GameObject*> starFills;
    std::vector<lark::GameObject*> lockedStateObjects;
    int levelIndex = 0;
    lark::UIText* numberText = nullptr;
    void Init(int _levelIndex);
    void BtnPlayLevel();

private:
    lark::RoutineHandle shake_;
};

class PNL_DrawInSelect : public lark::Component, public MinigameList<UI_DrawInButton> {
    LARK_COMPONENT(PNL_DrawInSelect)
public:
    static inline PNL_DrawInSelect* Inst = nullptr;

    void GoToNextIncomplete();
    void GoToCurrent();

    void Awake() override;
    void OnEnable() override;
    void Update() override { FollowScreenShape(); }
    void OnDestroy() override;

private:
    int ItemCount() const override;
    // The lock of each level follows the stars before the page shows.
    void BeforeLayout() override;
};

}  // namespace Larkmoor
