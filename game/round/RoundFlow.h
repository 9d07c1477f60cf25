#pragma once
// The life of a level between menus, as the game manager drives it: entering a level, the
// fade that builds (or resets) the level copy and places the character, the wait for the
// first line, the start of play, scoring at the goal or the end of the survival time, the
// replay after a death, and stepping on through sketchbooks and seasons.
//
// One component beside the game manager (Inst). When it wakes it installs itself as the
// level's and the drawing's link to the game (LevelHooks, DrawingGame) and as the game
// manager's round flow, so Game::Inst->StartRound(...) and friends land here.
//
// Every change of level goes through SegmentTransition, which finishes its work inside a
// screen fade: the copy is built at the fade's midpoint and play is handed over at its end.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"
#include "game/core/Game.h"
#include "game/ui/panels/PanelID.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

class LevelSegment;
class Player;
class RoundLevelHooks;
class RoundDrawingGame;

class RoundFlow : public lark::Component, public Game::RoundFlowOps {
    LARK_COMPONENT(RoundFlow)
public:
    RoundFlow();
    RoundFlow(const RoundFlow&);  // defaulted where the hooks are complete
    ~RoundFlow() override;

    static RoundFlow* Inst;

    // --- the round-flow operations of the game manager ----------------------------------------
    void StartRound(int _levelIndex, bool isDailyChallenge) override;
    void StartQuickPlay(int season, int sketchbook, int level) override;
    void SegmentTransition(bool _progress, bool _skipTransition, bool _eor) override;
    void StartLevel() override;
    void SpawnPlayer() override;
    void RemoveCurrentLevel() override;
    void DelayedRestart(float _delay) override;
    void NextLevelProgression() override;
    void NextChallengeProgression() override;

    // --- what the round looks like now (reports, tests, the command-line entry) --------------
    LevelSegment* CurrentLevel() const;
    Player* CurrentPlayer() const;
    // A transition's fade is running (between its start and its finish).
    bool Fading() const { return state_.fading; }
    // The current copy has been shown to the player (its fade finished) at least once.
    bool LevelShown() const { return state_.levelShown; }
    // The current copy was completed (goal or survival time) since it was built or replayed.
    bool GoalReached() const { return state_.goalReached; }
    // Coins the last completion paid.
    int RoundCoins() const { return state_.roundCoins; }
    int Transitions() const { return state_.transitions; }

    // Switches from the HUD to a menu screen, or says "coming soon" when that screen has not
    // been built into the scene.
    static void OpenScreenFromHud(PanelID _to);
    // The ComingSoon notice through the panel manager's popups.
    static void ShowComingSoon();

    // Throws std::logic_error when another round flow exists.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Call {
        bool progress = false;
        bool skipTransition = false;
        bool eor = false;
        uint64_t lastLevel = 0;  // serial of the copy current when the call began, 0: none
    };

    void CompleteLevel(Game& _game, LevelSegment& _segment);
    void FadeMidpoint(const Call& _call);
    void FadeFinish(const Call& _call);
    void StartFade(float _duration, const Call& _call);
    // Switches from the HUD to a menu after the level was removed.
    void LeaveToMenu(PanelID _to, bool _showStars);

    // Level copies this flow made, by serial, so a callback never touches a destroyed copy.
    uint64_t Register(lark::GameObject* _copy);
    lark::GameObject* Live(uint64_t _serial) const;
    uint64_t SerialOf(const lark::GameObject* _copy) const;
    void DestroyCopy(lark::GameObject* _copy);
    void Install();
    void Uninstall();

    struct State {
        std::map<uint64_t, lark::GameObject*> copies;
        uint64_t nextSerial = 1;
        bool fading = false;
        bool levelShown = false;
        bool goalReached = false;
        int roundCoins = 0;
        int transitions = 0;
        bool installed = false;
        uint64_t fadeSerial = 0;
        uint64_t midpointOfFade = 0;
        lark::RoutineHandle fallbackFade;
        std::unique_ptr<RoundLevelHooks> levelHooks;
        std::unique_ptr<RoundDrawingGame> drawingGame;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
