#pragma once
// The daily challenges screen: a snapping strip of challenge buttons, one per offered day,
// each showing its level's picture and character, how long it stays, the share of players
// who beat it and the stars earned on it; after them a card counting down to the next local
// midnight. A challenge runs through the ordinary round flow with the challenge flag set.

#include <chrono>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/loc/LocIDs.h"
#include "game/ui/menus/MenuScreens.h"

namespace lark {
class ComponentRegistry;
class GameObject;
class HorizontalLayoutGroup;
class RectTransform;
class Scene;
class UIText;
}  // namespace lark

namespace Larkmoor {

class MenuLocText;
class ScrollSnap;

class UI_LevelButton_Challenge : public UI_LevelButton {
    LARK_COMPONENT(UI_LevelButton_Challenge)
public:
    lark::UIText* timerText = nullptr;
    MenuLocText* timeframeText = nullptr;
    lark::UIText* pctPlayersBeatenText = nullptr;
    int OverallLevelIndex = 0;  // the day index

    // The number and the unit of a time left: whole days, else hours, else minutes, else
    // seconds.
    struct TimeLeft {
        long long amount = 0;
        LocIDs unit = LocIDs::SecsLeft;
    };
    static TimeLeft TimeLeftIn(std::chrono::seconds _left);

    // Takes a day index.
    void Init(int _dayIndex) override;
    void BtnPlayLevel();
    void Update() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    LocIDs shownUnit_ = LocIDs::None;
    long long shownAmount_ = -1;
};

class PNL_DailyChallenges : public lark::Component {
    LARK_COMPONENT(PNL_DailyChallenges)
public:
    static inline PNL_DailyChallenges* Inst = nullptr;

    ScrollSnap* scroll = nullptr;
    lark::GameObject* levelButtonPrefab = nullptr;  // a UI_LevelButton_Challenge, kept inactive
    lark::GameObject* trailingPrefab = nullptr;     // the card after the challenges, inactive
    lark::RectTransform* buttonHolder = nullptr;    // its last child is the trailing card
    lark::HorizontalLayoutGroup* gridLayout = nullptr;
    lark::UIText* comingSoonTimerText = nullptr;
    float buttonWidth = 620;
    // The buttons created so far, reused (the first n show today's challenges).
    static inline std::vector<UI_LevelButton_Challenge*> CurrentButtons;
    int currentIndex = 0;

    // Buttons showing a challenge now.
    int ShownButtons() const { return shown_; }
    // "H:MM:SS" until the next local midnight.
    static std::string MidnightCountdown();

    void UpdateLevels();
    void Refresh();
    void SetActiveBook(int _index);
    void BtnNext() { BtnNext(false); }
    void BtnNext(bool _force);
    void BtnPrev();
    void ToggleAnims(bool _on);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    bool ScrollOn() const;
    int shown_ = 0;
    lark::GameObject* trailing_ = nullptr;
};

// Builds the screen under the canvas, puts the challenge list in the scene when it has none,
// and adds the report's "daily" section.
PNL_DailyChallenges* BuildDailyChallenges(lark::Scene& _scene, lark::GameObject* _canvas);

// The scene's components of the daily challenges.
void RegisterDailyComponents(lark::ComponentRegistry& _registry);

}  // namespace Larkmoor
