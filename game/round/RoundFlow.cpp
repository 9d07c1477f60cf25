/*
 * Runs a round from entering a level through play, completion or death to the next level or a
 * menu. Requests meet in SegmentTransition, which either completes the level on the spot or starts
 * a fade. The fade's midpoint builds or resets the level copy, and its end hands control to the
 * player. Much of the state is shared through Game's fields, so the level indices must be set
 * before the midpoint reads them. Copies are tracked by serial number, because one may be
 * destroyed while a fade still refers to it.
 */
#include "game/round/RoundFlow.h"

#include "game/level/hints/LevelHints.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/physics/Components2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/drawing/DrawingManager.h"
#include "game/drawing/DrawnLine.h"
#include "game/foundation/Pooling.h"
#include "game/level/CharacterArt.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelSegment.h"
#include "game/level/Player.h"
#include "game/round/RoundAdapters.h"
#include "game/round/RoundLinks.h"
#include "game/ui/hud/ScreenKit.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

RoundFlow* RoundFlow::Inst = nullptr;

namespace {

// The context's player wins over the global one. The result can be null, so callers test it before
// use.
lark::AudioPlayer* Audio() {
    if (lark::AudioPlayer* audio = CoreContext::Current().audio) return audio;
    return lark::AudioPlayer::Current();
}

PanelManager* Panels() {
    return PanelManager::Instance;
}

LevelSegment* SegmentOf(lark::GameObject* _copy) {
    return _copy ? _copy->GetComponent<LevelSegment>() : nullptr;
}

// "L_{0}" while no previous index is stored, else "L_{0}_{1}" with the previous and the new one.
std::string LevelText(int _previous, int _overall) {
    // Here -1 stands for no stored index. With 4 stored and level 5 the text is "L_4_5"; with
    // nothing stored it is "L_5".
    if (_previous == -1) return "L_" + std::to_string(_overall);
    return "L_" + std::to_string(_previous) + "_" + std::to_string(_overall);
}

// Covers the components on the object itself; routines on its children are not touched.
void StopRoutinesOn(lark::GameObject* _copy) {
    for (const auto& c : _copy->components()) c->StopAllRoutines();
}

// An object counts as being under itself, because the walk starts at the object and not at its
// parent.
bool IsUnder(const lark::GameObject* _object, const lark::GameObject* _root) {
    for (const lark::GameObject* o = _object; o; o = o->parent())
        if (o == _root) return true;
    return false;
}

// Whether the current level copy's physics runs (the lead refund rule asks).
bool LevelPhysicsRuns() {
    const LevelSegment* segment = RoundFlow::Inst ? RoundFlow::Inst->CurrentLevel() : nullptr;
    return segment && segment->PhysicsEnabled();
}

}  // namespace

RoundFlow::RoundFlow() = default;
RoundFlow::RoundFlow(const RoundFlow&) = default;
// OnDestroy may have uninstalled already; the installed flag turns the second call into a no-op.
RoundFlow::~RoundFlow() {
    Uninstall();
}

void RoundFlow::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    Install();
    InstallLevelHints();
}

// The game manager may wake after this component; by now every component has.
void RoundFlow::Start() {
    if (state_.installed && Inst == this) {
        Game::roundFlow = this;
        // An existing callback is kept, so this just fills the gap left when Install ran before
        // the game manager woke.
        if (Game::Inst && !Game::Inst->levelPhysicsEnabled)
            Game::Inst->levelPhysicsEnabled = LevelPhysicsRuns;
    }
}

void RoundFlow::OnDestroy() {
    Uninstall();
}

void RoundFlow::Install() {
    if (state_.installed) return;
    state_.levelHooks = std::make_unique<RoundLevelHooks>();
    state_.drawingGame = std::make_unique<RoundDrawingGame>();
    // The interfaces get plain pointers while state_ keeps the ownership, so Uninstall has to
    // withdraw them before the adapters die.
    LevelHooks::Set(state_.levelHooks.get());
    DrawingGame::Install(state_.drawingGame.get());
    // Looks up Inst when called instead of capturing this, so the link does not hold on to a flow
    // that is gone.
    ScreenLinks::removeCurrentLevel = [] {
        if (Inst) Inst->RemoveCurrentLevel();
    };
    Game::roundFlow = this;
    if (Game::Inst) Game::Inst->levelPhysicsEnabled = LevelPhysicsRuns;
    state_.installed = true;
}

void RoundFlow::Uninstall() {
    if (!state_.installed) return;
    // Another object may have installed its own hooks since; they are withdrawn just when they are
    // still this flow's. The same goes for the drawing game below.
    if (&LevelHooks::Current() == state_.levelHooks.get()) LevelHooks::Set(nullptr);
    if (&DrawingGame::Get() == state_.drawingGame.get()) DrawingGame::Install(nullptr);
    ScreenLinks::removeCurrentLevel = nullptr;
    if (Game::roundFlow == this) Game::roundFlow = nullptr;
    if (Game::Inst) Game::Inst->levelPhysicsEnabled = nullptr;
    state_.installed = false;
    lark::ReleaseSingleInstance(Inst, this);
}

// --- level copies ----------------------------------------------------------------------------------

uint64_t RoundFlow::Register(lark::GameObject* _copy) {
    // Drops entries whose copy is gone before adding the new one, so the map does not grow with
    // each level. The iterator comes from erase, as the erased one is no longer valid.
    for (auto it = state_.copies.begin(); it != state_.copies.end();)
        it = Live(it->first) ? std::next(it) : state_.copies.erase(it);
    const uint64_t serial = state_.nextSerial++;
    state_.copies[serial] = _copy;
    return serial;
}

lark::GameObject* RoundFlow::Live(uint64_t _serial) const {
    auto it = state_.copies.find(_serial);
    if (it == state_.copies.end()) return nullptr;
    // Someone else may have destroyed the copy: only one still at the top of the scene counts.
    const lark::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
    if (!scene) return nullptr;
    // The stored pointer may dangle, so it is compared with the scene's roots and not
    // dereferenced. The destroyed flag is read through the root, which the scene still holds.
    for (const auto& root : scene->roots())
        if (root.get() == it->second) return root->destroyed() ? nullptr : it->second;
    return nullptr;
}

uint64_t RoundFlow::SerialOf(const lark::GameObject* _copy) const {
    // 0 stands for no registered copy, which SegmentTransition passes on when there is no old
    // level to remove.
    if (!_copy) return 0;
    for (const auto& [serial, copy] : state_.copies)
        if (copy == _copy) return serial;
    return 0;
}

void RoundFlow::DestroyCopy(lark::GameObject* _copy) {
    if (!_copy) return;
    // The entry goes first, so Live can no longer hand out the copy while it is being taken apart.
    // Erasing ends the loop, since the iterator is invalid afterwards.
    for (auto it = state_.copies.begin(); it != state_.copies.end(); ++it)
        if (it->second == _copy) {
            state_.copies.erase(it);
            break;
        }
    // Pooled things that hang under the copy go back to their pools first: the copy is
    // destroyed outright and would take them along.
    if (Game::PlayerInstance && IsUnder(Game::PlayerInstance, _copy)) {
        // A character that is no longer in use has already gone back to its pool, and must not be
        // recycled twice.
        if (auto* player = Game::PlayerInstance->GetComponent<Player>(); player && player->InUse)
            Pooling::Recycle(player);
        Game::PlayerInstance = nullptr;
    }
    if (DrawingManager::Inst && _copy->GetComponentInChildren<DrawnLine>(true))
        DrawingManager::Inst->DestroyLines();
    // Cleared before the copy is destroyed, so CurrentLevel cannot return a segment of a dead
    // object.
    if (Game::Inst && Game::Inst->CurrentLevelSegment == _copy) Game::Inst->CurrentLevelSegment = nullptr;
    if (lark::Scene* scene = _copy->scene()) scene->Destroy(_copy);
}

LevelSegment* RoundFlow::CurrentLevel() const {
    return Game::Inst ? SegmentOf(Game::Inst->CurrentLevelSegment) : nullptr;
}

Player* RoundFlow::CurrentPlayer() const {
    return Game::PlayerInstance ? Game::PlayerInstance->GetComponent<Player>() : nullptr;
}

// --- entering a level ------------------------------------------------------------------------------

void RoundFlow::StartRound(int _levelIndex, bool isDailyChallenge) {
    Game* game = Game::Inst;
    if (!game) {
        lark::Log::Warning("No game manager: the round cannot start");
        return;
    }
    RoundLinks& links = RoundLinks::Current();
    // A collected ticket survives a restart of the same index but not a change to another level.
    if (_levelIndex != game->CurrentLevelIndex) {
        Game::ScratchieTicketCollected = false;
        links.SetScratchieTicketShown(false);
    }
    if (isDailyChallenge) {
        // Remembers the normal level, so NextChallengeProgression can return to it when the
        // challenges run out.
        Game::PrevNormalLevel = game->CurrentLevelIndex;
        game->CurrentLevelIndex = _levelIndex;
    } else {
        game->CurrentLevelIndex = _levelIndex;
        links.RecordQuickPlay();
    }
    Game::InDailyChallenge = isDailyChallenge;
    // Taking the old level away first matters for the transition below: with a segment still in
    // place, progress without the end-of-round flag would count as completing that level.
    RemoveCurrentLevel();
    // A fresh level has no deaths yet, and its transition must not see the last level's: a
    // fade that reaches its midpoint at once would show an advert or a hint prompt for them.
    Game::levelDeaths = 0;
    Game::lastDeathCause.clear();
    // With no copy in the scene this goes straight to the fade. The indices are not advanced, as
    // that needs the end-of-round flag too, so the midpoint builds exactly the level chosen above.
    SegmentTransition(true, false, false);
    ILevelHud::Current().SetHintNotification(false);
}

void RoundFlow::StartQuickPlay(int season, int sketchbook, int level) {
    Game* game = Game::Inst;
    if (!game) return;
    // Season and sketchbook come before StartRound, because the midpoint of its fade finds the
    // level template through all three indices.
    game->SetCurrentSeasonIndex(season);
    game->SetCurrentSketchbookIndex(sketchbook);
    StartRound(level, false);
}

void RoundFlow::RemoveCurrentLevel() {
    // Lines, blood and character are dealt with before the copy, as they need not hang under it
    // and would then outlive it.
    if (DrawingManager::Inst) DrawingManager::Inst->DestroyLines();
    Player::ClearAllBlood();
    // A character that started walking left the copy: it would go on falling through the empty
    // scene behind the menus. The next level's spawn shows it again.
    if (Game::PlayerInstance) Game::PlayerInstance->SetActive(false);
    Game* game = Game::Inst;
    if (game && game->CurrentLevelSegment) DestroyCopy(game->CurrentLevelSegment);
    if (game) game->CurrentLevelSegment = nullptr;
    state_.goalReached = false;
    state_.levelShown = false;
}

// --- the transition --------------------------------------------------------------------------------

void RoundFlow::SegmentTransition(bool _progress, bool _skipTransition, bool _eor) {
    // The flags choose the path. Progress alone with a level present completes it without a fade;
    // progress with end-of-round moves to the next level; neither flag replays the current copy;
    // end-of-round alone also replays it, but resets the death count first.
    Game* game = Game::Inst;
    if (!game) return;
    lark::GameObject* copy = game->CurrentLevelSegment;
    LevelSegment* segment = SegmentOf(copy);

    // A replay needs a level to replay: a death's pending restart after the level was left
    // would otherwise bring the HUD back over the menu.
    if (!_progress && !_eor && !copy) {
        lark::Log::Info("Restart without a level in the scene: nothing to replay");
        return;
    }
    // The survival timer keeps running while a dead character waits for its replay; a dead
    // character has not survived, and the replay is already on its way.
    if (_progress && !_eor && copy && !Game::PlayerInstance) {
        lark::Log::Info("Level completion ignored: the character is dead");
        return;
    }

    // Counted after the guards, so ignored requests do not show up. The command line entry
    // compares this number to notice a new transition.
    ++state_.transitions;
    Call call{_progress, _skipTransition, _eor, 0};
    if (copy) StopRoutinesOn(copy);

    if (ViewportBars::Inst) ViewportBars::Inst->gameObject()->SetActive(true);

    if (Game::CurrentDeathScene) {
        if (auto* cutscene = Game::CurrentDeathScene->GetComponent<PooledObject>();
            cutscene && cutscene->InUse)
            Pooling::Recycle(cutscene);
        Game::CurrentDeathScene = nullptr;
    }

    Game::LevelStarted = false;
    if (DrawingManager::Inst) {
        // Ends a stroke in progress before drawing is switched off, with the check for game start
        // turned off so that the stroke does not set the level going.
        DrawingManager::Inst->FinishDrawing(false, false, true);
        // Stays off until FadeFinish turns it on again, so no line can be begun during the fade or
        // behind the end-of-round screen.
        DrawingManager::Inst->SetEnabled(false);
    }

    // FadeFinish treats a level without the HUD as not being played, so the HUD has to be on
    // before the fade begins.
    if (PanelManager* panels = Panels(); panels && !panels->IsScreenEnabled(PanelID::HUD))
        panels->EnableScreenInstant(PanelID::HUD);
    RoundLinks& links = RoundLinks::Current();
    links.SetHudLocked(false);

    lark::AudioPlayer* audio = Audio();
    if (_progress || _eor) {
        if (segment && !_eor) {
            // Returns without a fade. The next transition comes with the end-of-round flag and
            // takes the other path.
            CompleteLevel(*game, *segment);
            return;
        }
        if (segment) {
            // Reset here, or the midpoint would count the finished level's deaths towards the next
            // one. A replay after a death skips this and keeps its count.
            Game::levelDeaths = 0;
            Game::lastDeathCause.clear();
            segment->SetPhysicsEnabled(false);
            if (audio) {
                audio->StopCategory("Looped_SFX");
                audio->StopCategory("SFX_BoulderAudio");
                audio->SetCategoryVolume("SFX_BoulderAudio", 0.01f);
                for (const std::string* item :
                     {&segment->audioAmbience, &segment->audioMusic, &segment->audioObstacleLoop})
                    if (!item->empty()) audio->Stop(*item);
            }
        } else {
            ILevelHud::Current().SetCountdownText("");
        }
    } else if (segment) {
        segment->SetPhysicsEnabled(false);
        if (audio) audio->StopCategory("Looped_SFX");
    }

    // A serial is kept instead of the pointer, because the copy can be destroyed before the
    // midpoint; Live then yields null.
    call.lastLevel = SerialOf(copy);
    if (segment) segment->SetPhysicsEnabled(false);

    // The indices move now because the midpoint builds whatever level they name. Both calls can
    // end in LeaveToMenu, which destroys the current copy, so copy and segment must not be used
    // after this block.
    if (_progress && _eor) {
        if (Game::InDailyChallenge)
            NextChallengeProgression();
        else
            NextLevelProgression();
    }

    links.InitForLevel();
    StartFade(game->levelTransitionTime, call);
}

void RoundFlow::CompleteLevel(Game& _game, LevelSegment& _segment) {
    RoundLinks& links = RoundLinks::Current();
    _game.SetScratchieProgress(_game.ScratchieProgress() + 1);
    if (PanelManager* panels = Panels()) panels->SwitchToScreen(PanelID::HUD, PanelID::EOR);
    Game::levelDeaths = 0;
    Game::lastDeathCause.clear();

    const int stars = _segment.CurrentStarsAwarded();
    // Must come before SetStarRating, since the coins depend on the stars held before this
    // completion.
    const int coins = _game.CoinsForCompletion(stars, _game.CurrentStars(), links.CoinBoostActive());
    _game.SetStarRating(stars);
    state_.roundCoins = coins;
    state_.goalReached = true;
    links.PrepareEor(stars, coins, true);

    const int overall = _game.OverallLevelIndex();
    if (Game::InDailyChallenge) {
        links.DesignEvent("ChallengeLevelComplete:" +
                          LevelText(_game.PreviousChallengeLevelIndex(), overall));
        // Stored after the event, whose text needs the old value. With 11 stored and level 12
        // finished, the event ends in "L_11_12" and 12 is saved for the next one. The normal
        // branch below keeps the same order with its own index.
        _game.SetPreviousChallengeLevelIndex(overall);
    } else {
        links.ProgressionEvent(lark::ProgressionStatus::Complete, std::to_string(overall), "", "", stars);
        links.DesignEvent("LevelComplete:" + LevelText(_game.PreviousOverallLevelIndex(), overall));
        _game.SetPreviousOverallLevelIndex(overall);
    }
    // No fade: the finished level stays behind the end-of-round screen.
}

// Runs the midpoint and the finish through the screen fader if it can, otherwise through a timed
// routine, so a transition does not depend on the fader being active.
void RoundFlow::StartFade(float _duration, const Call& _call) {
    state_.fading = true;
    const uint64_t fade = ++state_.fadeSerial;
    // A newer transition replaces a running one (the fader drops its callbacks the same way).
    if (state_.fallbackFade) StopRoutine(state_.fallbackFade);
    state_.fallbackFade = {};
    if (Fader::Inst) {
        Fader::Inst->StartFade(
            _duration,
            [this, _call, fade] {
                // Marks that this fade's midpoint has run. StartFade may call back before it
                // returns, and the test below must then not start the fallback, which would build
                // the level a second time.
                state_.midpointOfFade = fade;
                FadeMidpoint(_call);
            },
            [this, _call] { FadeFinish(_call); });
        // A fader under an inactive screen cannot run: the flow must not hang on it.
        if (Fader::Inst->isActiveAndEnabled() || state_.midpointOfFade == fade) return;
        lark::Log::Warning("The screen fader is not active; the level transition runs without it");
    }
    // The values are parameters and not captures: the coroutine keeps its own copies of
    // parameters, while the lambda object is gone by the first resume.
    state_.fallbackFade = StartRoutine([](RoundFlow* self, float duration, Call call) -> lark::Routine {
        // A duration of 1 second puts the midpoint at 0.5 and the finish at 1. With 0 both run
        // without a wait.
        if (duration > 0) co_await lark::WaitForSeconds(duration * 0.5f);
        self->FadeMidpoint(call);
        if (duration > 0) co_await lark::WaitForSeconds(duration * 0.5f);
        // Cleared before the finish, so a transition started from there does not try to stop the
        // routine it is running in.
        self->state_.fallbackFade = {};
        self->FadeFinish(call);
    }(this, _duration, _call));
}

void RoundFlow::FadeMidpoint(const Call& _call) {
    Game* game = Game::Inst;
    if (!game) return;
    RoundLinks& links = RoundLinks::Current();
    // The count is above zero on a replay after a death; StartRound and the end-of-round path have
    // reset it by now.
    if (Game::levelDeaths > 0) links.CheckForInterstitial();

    lark::GameObject* copy = nullptr;
    if (_call.progress) {
        const LevelTemplate* level = game->CurrentLevelSegmentPrefab();
        const lark::GameObject* tmpl = level ? FindLevelTemplate(level->path) : nullptr;
        if (!tmpl || !tmpl->GetComponent<LevelSegment>()) {
            lark::Log::Error("No level template at season " + std::to_string(game->CurrentSeasonIndex()) +
                             ", sketchbook " + std::to_string(game->CurrentSketchbookIndex()) + ", level " +
                             std::to_string(game->CurrentLevelIndex) +
                             (level ? " (" + level->path + ")" : ""));
            return;
        }
        copy = gameObject()->scene()->Instantiate(*tmpl);
        // The old copy is still in the scene; from here on just its serial in the call leads to
        // it, until it is destroyed further down.
        game->CurrentLevelSegment = copy;
        Register(copy);
        // CompleteLevel adds one per finished level. With a frequency of 3, progress 0 to 2 leaves
        // the ticket off, and 3 turns it on and starts again from 0.
        if (game->ScratchieProgress() < RemoteSync::ScratchieLevelFrequency()) {
            SegmentOf(copy)->EnableScratchie(false);
        } else {
            SegmentOf(copy)->EnableScratchie(true);
            game->SetScratchieProgress(0);
        }
    } else {
        copy = game->CurrentLevelSegment;
        if (!copy) return;
        // A replay reuses the copy instead of building a new one, so its bodies have to be put
        // back first.
        copy->SetActive(true);
        SegmentOf(copy)->ResetRigidbodies();
    }
    LevelSegment* segment = SegmentOf(copy);
    state_.goalReached = false;
    state_.levelShown = false;

    // Has to run before the old copy is destroyed: it moves the character under the new one, and
    // DestroyCopy would otherwise recycle a character still hanging under the old.
    SpawnPlayer();
    // The counts must be equal, so the prompt shows once: with a limit of 3 it comes after the
    // third death and not after the fourth.
    if (const Player* player = CurrentPlayer(); player && Game::levelDeaths == player->hintPromptDeaths)
        links.ShowHintPrompt();
    if (_call.eor) Player::ClearAllBlood();

    const float lead = segment->Init();
    // Maximum and remaining lead start out equal, so the lead used reads as 0.
    Game::maxLead = lead;
    game->SetLeadLeft(lead);

    LevelHooks::Current().SetCameraBackground(segment->BgColor());
    // DelayedRestart sets skipTransition, so a replay after a death does not clear the lines here.
    if (!_call.skipTransition && DrawingManager::Inst) DrawingManager::Inst->DestroyLines();
    // last is null if the copy went away during the fade. The comparison with copy keeps the level
    // just built from being removed.
    if (lark::GameObject* last = Live(_call.lastLevel); last && _call.progress && last != copy) {
        Player::ClearAllBlood();
        DestroyCopy(last);
    }
    if (ViewportBars::Inst) ViewportBars::Inst->UpdateBarColors(static_cast<int>(segment->environment));
}

void RoundFlow::FadeFinish(const Call& _call) {
    (void)_call;
    // Cleared before the early returns, or the flow would count as fading for as long as a menu is
    // up.
    state_.fading = false;
    if (DrawingManager::InPreviewMode()) return;
    Game* game = Game::Inst;
    LevelSegment* segment = CurrentLevel();
    if (!game || !segment) return;
    // A progression that ended on a menu still builds the level behind it; it is not being
    // played, so it neither counts as started nor takes lines.
    if (PanelManager* panels = Panels(); panels && !panels->IsScreenEnabled(PanelID::HUD)) return;

    ILevelHud::Current().SetCountdownVisible(false);
    segment->FlashUndrawable();

    RoundLinks& links = RoundLinks::Current();
    const int overall = game->OverallLevelIndex();
    links.ProgressionEvent(lark::ProgressionStatus::Start, std::to_string(overall), "", "", 0);
    if (Game::InDailyChallenge)
        links.DesignEvent("ChallengeLevelStart:" + LevelText(game->PreviousChallengeLevelIndex(), overall));
    else
        links.DesignEvent("LevelStart:" + LevelText(game->PreviousOverallLevelIndex(), overall));

    if (DrawingManager::Inst) DrawingManager::Inst->SetEnabled(true);
    // Hints come back if one was used in this level, or if the tutorial hint is on and enough
    // deaths have piled up: with numDeathsForHint at 2, from the second death on.
    if (segment->HintUsed || (segment->showTutorialHint && Game::levelDeaths >= segment->numDeathsForHint))
        segment->SetHintsEnabled(true);
    // Set last, so whoever waits for it finds drawing enabled and the hints already decided.
    state_.levelShown = true;
}

void RoundFlow::SpawnPlayer() {
    Game* game = Game::Inst;
    if (!game || !game->CurrentLevelSegment) return;
    lark::GameObject* copy = game->CurrentLevelSegment;
    const LevelSegment* segment = SegmentOf(copy);
    // The spawn point is relative to the copy: a copy at (10, 0) with a spawn of (-2, 1) puts the
    // character at (8, 1).
    const lark::Vec3 spawn = copy->transform().position() + segment->playerSpawnPos;

    if (Game::PlayerInstance) {
        // Reparenting comes before positioning. The same character is carried from level to level,
        // and the pool is asked for one just when none is left.
        Game::PlayerInstance->transform().SetParent(&copy->transform(), true);
        Game::PlayerInstance->transform().SetPosition(spawn);
    } else {
        const lark::GameObject* tmpl = FindLevelTemplate(game->playerPrefab);
        if (!tmpl) {
            lark::Log::Error("No character template '" + game->playerPrefab + "'");
            return;
        }
        Player* spawned = Pooling::SpawnAs<Player>(tmpl, copy, spawn, 0.0f, std::nullopt,
                                                   Pooling::OverflowAction::GrowPool);
        if (!spawned) {
            lark::Log::Error("The character template '" + game->playerPrefab + "' has no Player");
            return;
        }
        Game::PlayerInstance = spawned->gameObject();
    }
    const LevelTemplate* level = game->CurrentLevelSegmentPrefab();
    const lark::GameObject* tmpl = level ? FindLevelTemplate(level->path) : nullptr;
    // The template's segment is preferred; the copy's own serves when no template is found.
    if (Player* player = CurrentPlayer())
        player->Restart(tmpl ? tmpl->GetComponent<LevelSegment>() : segment);
}

// --- play ------------------------------------------------------------------------------------------

void RoundFlow::StartLevel() {
    LevelSegment* segment = CurrentLevel();
    // Running physics means the level has started, so a second call does not restart the timers.
    if (!segment || segment->PhysicsEnabled()) return;
    ILevelHud& hud = ILevelHud::Current();
    hud.SetHintNotification(false);
    Game::LevelStarted = true;
    hud.SetCountdownVisible(false);

    segment->SetPhysicsEnabled(true);
    segment->SetHintsEnabled(false);
    segment->StartTimers();

    Player* player = CurrentPlayer();
    if (!player) return;
    // The character leaves the copy here and keeps its world position. DestroyCopy then no longer
    // finds it under the copy, which is why RemoveCurrentLevel hides it separately.
    player->transform().SetParent(nullptr, true);
    if (player->rb) {
        player->rb->SetSimulated(true);
        player->rb->SetFreezePosition(false, false);
        // Position is freed but rotation stays frozen, so the character can move without tipping
        // over.
        player->rb->SetFreezeRotation(true);
    }
    if (!segment->noDeathCountdown) player->StartBlockedCheck();
    if (!segment->staticLevel) {
        if (player->CurrentArt) player->CurrentArt->PlayState("Walk");
        if (lark::AudioPlayer* audio = Audio()) audio->Play("Player_Move_Start");
    }
}

void RoundFlow::DelayedRestart(float _delay) {
    Game* game = Game::Inst;
    if (!game) return;
    // Hosted on the game manager, as SegmentTransition stops routines on the level copy. The wait
    // is passed by value to outlast this call, and Inst is looked up again afterwards because the
    // flow may be gone by then. A scene delay of 1.5 plus 0.5 waits 2 seconds.
    game->StartRoutine([](float wait) -> lark::Routine {
        co_await lark::WaitForSeconds(wait);
        if (Inst) Inst->SegmentTransition(false, true, false);
    }(game->deathSceneRestartDelay + _delay));
}

// --- progression -----------------------------------------------------------------------------------

void RoundFlow::OpenScreenFromHud(PanelID _to) {
    PanelManager* panels = Panels();
    if (!panels) return;
    // A screen that does not exist gets the popup instead, and the HUD stays where it is.
    if (!panels->GetPanel(_to)) {
        ShowComingSoon();
        return;
    }
    panels->SwitchToScreen(PanelID::HUD, _to);
}

void RoundFlow::ShowComingSoon() {
    lark::Log::Info("Coming soon");
    PanelManager* panels = Panels();
    if (!panels || !panels->popupController) return;
    panels->popupController->PopupOrQueue(PopupMessageBase::PopupInfo(
        LocIDs::None, nullptr, LocIDs::ComingSoon, {LocIDs::Confirm_Ok}, PopupIDs::Okay));
}

void RoundFlow::LeaveToMenu(PanelID _to, bool _showStars) {
    // The level goes before the menu opens. A fade started by the same transition still builds the
    // next level behind the menu, and FadeFinish leaves that one unstarted.
    RemoveCurrentLevel();
    if (PanelManager* panels = Panels()) {
        // The currency bar first: a screen without navigation turns the bar off as it opens.
        panels->EnableScreen(PanelID::Currency);
        panels->EnableScreen(PanelID::Nav);
    }
    RoundLinks::Current().SetCurrencyStarsShown(_showStars);
    OpenScreenFromHud(_to);
}

void RoundFlow::NextLevelProgression() {
    Game* game = Game::Inst;
    if (!game) return;
    RoundLinks& links = RoundLinks::Current();
    const int levels = static_cast<int>(game->CurrentSketchbook().levelSegments.size());
    const int books = static_cast<int>(game->CurrentSketchbookDefinitions().size());
    const int seasons = static_cast<int>(game->seasonDefinitions.size());

    bool toSeasonSelect = false;
    // Moves level first, then sketchbook, then season, and sets the lower indices back to 0 on
    // each carry. With 10 levels per book, level 9 of book 0 leads to level 0 of book 1. After the
    // very last level the indices stay as they are.
    if (game->CurrentLevelIndex < levels - 1) {
        game->CurrentLevelIndex += 1;
    } else if (game->CurrentSketchbookIndex() < books - 1) {
        game->CurrentLevelIndex = 0;
        game->SetCurrentSketchbookIndex(game->CurrentSketchbookIndex() + 1);
    } else if (game->CurrentSeasonIndex() < seasons - 1) {
        game->CurrentLevelIndex = 0;
        game->SetCurrentSeasonIndex(game->CurrentSeasonIndex() + 1);
        game->SetCurrentSketchbookIndex(0);
    } else {
        toSeasonSelect = true;
    }
    if (toSeasonSelect) {
        LeaveToMenu(PanelID::SeasonSelect, false);
        links.SeasonSelectNextSeason();
    }
    links.RecordQuickPlay();

    // The sketchbook is tested before the level, so a locked book leads to the book menu and not
    // to its level list. The new indices are kept in both cases.
    if (!game->CurrentSketchbook().Unlocked) {
        LeaveToMenu(PanelID::SketchbookSelect, true);
        return;
    }
    const LevelTemplate* level = game->CurrentLevelSegmentPrefab();
    if (level && level->Unlocked) return;
    LeaveToMenu(PanelID::LevelSelect, true);
}

void RoundFlow::NextChallengeProgression() {
    Game* game = Game::Inst;
    if (!game) return;
    // The next challenge along the strip as it stands now: the list index alone says nothing
    // of which challenges are offered today.
    const int next = RoundLinks::Current().NextDailyChallenge(game->CurrentLevelIndex);
    // A negative result means that no further challenge is on offer.
    if (next >= 0) {
        game->CurrentLevelIndex = next;
        return;
    }
    LeaveToMenu(PanelID::DailyChallenges, false);
    Game::InDailyChallenge = false;
    // Puts the normal level back after the menu is up, so the midpoint that follows builds that
    // one and not the finished challenge.
    game->CurrentLevelIndex = Game::PrevNormalLevel;
}

}  // namespace Larkmoor
