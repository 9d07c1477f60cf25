/*
 * Builds a small playable world in memory and gives tests short calls to drive it and read the
 * outcome. The constructor installs the runtime, physics, input and recorder; Build then adds the
 * content, managers and screens, and fills the pointers that the other helpers use, so it has to
 * come first. After that, EnterLevel, FirstLine, ReachGoal, Die, NextLevel and Retry act as the
 * player would and run enough frames for their direct effect to show. Levels and the character are
 * templates owned by the fixture and registered under a path, from which the game makes its
 * copies. Much of the state is static, so it is reset before a test's objects are made and cleared
 * after they are gone.
 */
#pragma once
// A headless main scene for the round flow: the game manager with content given in code,
// the round flow, tunable settings at their fallbacks, the screens the flow switches between
// (bare panels), the screen fader, a camera, physics, pointer input and the real drawing
// manager. Levels and the character are small templates built here; a recorder stands in for
// the HUD, the end-of-round screen, the menus and the gateways.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/store/MemorySettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawingManager.h"
#include "game/foundation/Pooling.h"
#include "game/level/LevelAreas.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelSegment.h"
#include "game/level/Player.h"
#include "game/round/RoundFlow.h"
#include "game/round/RoundLinks.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/Widgets.h"
#include "tests/support/RoundStatics.h"

namespace Larkmoor::roundtest {

// What the flow told the screens and the gateways, in order.
class RecordingLinks : public RoundLinks {
public:
    // One PrepareEor call. The list grows by one per completion reported, so its size also shows
    // that a level was completed once or not at all.
    struct Eor {
        int stars, coins;
        bool reset;
    };
    std::vector<Eor> eors;
    std::vector<std::string> designEvents;
    // Each entry is status, first parameter and score joined by colons, such as "start:1:0" for
    // level 1 begun with score 0.
    std::vector<std::string> progression;  // "start:0", "complete:0:3"
    int interstitialChecks = 0;
    int hintPrompts = 0;
    int initForLevel = 0;
    bool boost = false;
    std::vector<int> offeredChallenges;  // list indices along the challenges strip

    void InitForLevel() override { ++initForLevel; }
    void ShowHintPrompt() override { ++hintPrompts; }
    void PrepareEor(int _stars, int _coins, bool _reset) override {
        eors.push_back({_stars, _coins, _reset});
    }
    // Looks for the entry that follows the given list index on the strip. With {1, 0}, asking for
    // 1 gives 0 and asking for 0 gives -1. An index that isn't offered and an empty strip also
    // give -1.
    int NextDailyChallenge(int _listIndex) const override {
        // Written as i + 1 < size() because size() - 1 would wrap around to a huge number on an
        // empty strip. Stopping before the last entry keeps the read of i + 1 in range.
        for (size_t i = 0; i + 1 < offeredChallenges.size(); ++i)
            if (offeredChallenges[i] == _listIndex) return offeredChallenges[i + 1];
        return -1;
    }
    bool CoinBoostActive() const override { return boost; }
    void CheckForInterstitial() override { ++interstitialChecks; }
    void DesignEvent(std::string_view _event) override { designEvents.emplace_back(_event); }
    // The second and third parameters are dropped, so tests can't see them. A status other than
    // Start or Complete is recorded as "fail:".
    void ProgressionEvent(lark::ProgressionStatus _status, std::string_view _p1, std::string_view,
                          std::string_view, int _score) override {
        const char* s = _status == lark::ProgressionStatus::Start      ? "start:"
                        : _status == lark::ProgressionStatus::Complete ? "complete:"
                                                                       : "fail:";
        progression.push_back(s + std::string(_p1) + ":" + std::to_string(_score));
    }
    // Design events that start with the prefix.
    std::vector<std::string> Events(std::string_view _prefix) const {
        std::vector<std::string> out;
        // rfind with position 0 can match at the very start alone, which makes it a prefix test:
        // "LevelStart" doesn't pick up "ChallengeLevelStart:L_1".
        for (const auto& e : designEvents)
            if (e.rfind(_prefix, 0) == 0) out.push_back(e);
        return out;
    }
};

// How a test level is made.
struct LevelRecipe {
    // Lead that may be used for three stars; using exactly this much still earns them.
    float leadFor3Stars = 2;
    // Infinity is never reached, so a default level can't be completed by its timer and needs the
    // goal.
    float completionTime = std::numeric_limits<float>::infinity();
    bool withTicket = true;
    // ReachGoal looks up the Goal object, so a level made without one has to be completed by its
    // timer.
    bool withGoal = true;
    bool withHint = false;
    float goalX = 2.0f;
    // A loose crate the replay must put back.
    bool withCrate = true;
};

class RoundScene : public ::testing::Test {
protected:
    // 30 frames at 60 a second, with the midpoint at frame 15. Many waits in the tests are worked
    // out from this value and from the 0.5 s death delay.
    static constexpr float kTransition = 0.5f;

    RoundScene() : context_(MakeContext()) {
        // Game, the links and the current input are reached through statics that outlive a single
        // test, so the reset comes before this fixture installs its own.
        lark::test::ResetRoundStatics();
        lark::Layers::SetName(8, "TrapDoor");
        RoundLinks::Set(&links);
        runtime_ = std::make_unique<lark::Runtime>();
        physics_ = std::make_unique<lark::PhysicsSystem>(*runtime_);
        runtime_->AddSystem(&input);
        lark::Input::SetCurrent(&input);
        MakeCharacterTemplate();
    }

    // The input is taken out while the runtime still exists, then physics goes before the runtime
    // it refers to. The explicit resets destroy the scene before the statics are cleared; left to
    // the members' own destruction, that would happen afterwards.
    ~RoundScene() override {
        runtime_->RemoveSystem(&input);
        lark::Input::SetCurrent(nullptr);
        physics_.reset();
        runtime_.reset();
        lark::test::ClearRoundStatics();
    }

    // Runs in the constructor's initialiser list. store is declared ahead of context_, so it is
    // already constructed when its address is taken.
    CoreContext MakeContext() {
        CoreContext c;
        c.store = &store;
        return c;
    }

    lark::Scene& scene() { return runtime_->scene(); }
    lark::Runtime& runtime() { return *runtime_; }
    void Frames(int _n) { runtime_->RunFrames(_n); }
    // Rounds to the nearest frame: 0.125 s is 7.5 + 0.5, so 8 frames. Without the added half, a
    // product that lands a hair below a whole number would lose a frame.
    void Seconds(float _s) { runtime_->RunFrames(static_cast<int>(_s * 60.0f + 0.5f)); }
    // Past a whole fade, with a few frames to spare.
    void PastFade() { Seconds(kTransition + 0.1f); }

    // Seasons of sketchbooks with the given level counts; every level is made from `_recipe`.
    void Build(const std::vector<std::vector<int>>& _levelCounts, LevelRecipe _recipe = {}) {
        std::vector<SeasonDefinition> seasons;
        for (size_t s = 0; s < _levelCounts.size(); ++s) {
            SeasonDefinition season;
            season.backgroundColorAssignments.fill({0.9f, 0.9f, 0.8f, 1});
            for (size_t b = 0; b < _levelCounts[s].size(); ++b) {
                SketchbookDefinition book;
                book.starsRequired = b == 0 ? 0 : 1000;  // later sketchbooks open by stars only
                for (int l = 0; l < _levelCounts[s][b]; ++l) {
                    // The same string goes into the sketchbook and into the template registry, and
                    // that is how the game finds the level. The first level of the first
                    // sketchbook is "levels/s0_b0_l0.json", a form that tests may also spell out.
                    const std::string path = "levels/s" + std::to_string(s) + "_b" + std::to_string(b) +
                                             "_l" + std::to_string(l) + ".json";
                    book.levelSegments.push_back({path, false});
                    Level(path, _recipe);
                }
                season.sketchbookDefinitions.push_back(std::move(book));
            }
            seasons.push_back(std::move(season));
        }

        lark::GameObject* managers = scene().CreateObject("Managers");
        // Kept inactive until the game is configured and the screens, camera and drawing manager
        // exist, so that the managers wake up in a complete scene.
        managers->SetActive(false);
        managers->AddComponent<RemoteSync>();
        // Built apart from the scene so that its fields are filled in before AttachComponent hands
        // it over. The unique_ptr is empty after that, and later access goes through Game::Inst.
        auto game = std::make_unique<Game>();
        game->contentFile.clear();
        game->seasonDefinitions = std::move(seasons);
        PencilDefinition grey;
        grey.nameId = LocIDs::Grey_Pencil;
        grey.initiallyUnlocked = true;
        game->pencils = {grey};
        // Must equal the path under which MakeCharacterTemplate registered the character.
        game->playerPrefab = "characters/player.json";
        game->levelTransitionTime = kTransition;
        managers->AttachComponent(std::move(game));
        flow = managers->AddComponent<RoundFlow>();

        BuildUi();
        cameraObject = scene().CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<lark::Camera>()->orthographicSize = 5;

        {
            // Captures the log while the scene wakes up. The capture ends with this block, so
            // messages logged during the test itself are not held back.
            lark::ScopedLogCapture quiet;
            drawing = CreateDrawingManager(scene(), drawingTemplates_);
            managers->SetActive(true);
            ui->SetActive(true);
            Frames(1);
        }
        // Read after activation and one frame. Until then game_ is null, which is why the helpers
        // that use it can't be called before Build.
        game_ = Game::Inst;
    }

    void BuildUi() {
        ui = scene().CreateObject("UI");
        ui->SetActive(false);
        ui->AddComponent<lark::Canvas>();
        panels = ui->AddComponent<PanelManager>();
        panels->initialPanels = {PanelID::MainMenu};
        // Just the screens that the flow switches between are made. A PanelID left out, such as
        // Jackpot, serves as a screen that isn't built.
        for (PanelID id :
             {PanelID::MainMenu, PanelID::HUD, PanelID::EOR, PanelID::LevelSelect, PanelID::SketchbookSelect,
              PanelID::SeasonSelect, PanelID::DailyChallenges, PanelID::Nav, PanelID::Currency}) {
            Panel* panel = CreatePanel(scene(), ui, id, std::string(PanelIDName(id)));
            // Menu screens keep the navigation bar up.
            if (id == PanelID::LevelSelect || id == PanelID::SketchbookSelect ||
                id == PanelID::SeasonSelect || id == PanelID::DailyChallenges)
                panel->gameObject()->AddComponent<NavMenuPanel>();
        }
        Panel* popupsPanel = CreatePanel(scene(), ui, PanelID::Popups, "Popups");
        popups = popupsPanel->gameObject()->AddComponent<PopupWindowUI>();
        panels->popupController = popups;
        lark::GameObject* okay = scene().CreateObject("Okay", popupsPanel->gameObject());
        okay->AddComponent<PopupWindowContainer>()->popupId = PopupIDs::Okay;

        // The early return skips whatever follows, so the fader has to stay the last thing made
        // here; a part added below it would be missing from scenes without a fader.
        if (!withFader) return;
        lark::GameObject* fader = scene().CreateObject("Fader", ui);
        fader->AddComponent<lark::CanvasGroup>();
        fader->AddComponent<Fader>();
    }

    // A level template: a ground, the spawn point above it, a goal to the right, a loose
    // crate, the scratch-card ticket and (when asked) a hint line.
    lark::GameObject* Level(const std::string& _path, const LevelRecipe& _recipe) {
        auto root = std::make_unique<lark::GameObject>("Level " + _path);
        auto* segment = root->AddComponent<LevelSegment>();
        segment->leadFor3Stars = _recipe.leadFor3Stars;
        segment->completionTime = _recipe.completionTime;
        // The ground's top is at -1.5 + 0.5 = -1. The character's box is 0.6 high, so its bottom
        // starts at -0.9, a little above the ground. Tests compare the waiting character's x with
        // this -2.
        segment->playerSpawnPos = {-2, -0.6f, 0};
        segment->noDeathCountdown = true;

        auto child = [&](const std::string& name, lark::Vec2 at) {
            auto o = std::make_unique<lark::GameObject>(name);
            o->transform().SetLocalPosition({at.x, at.y, 0});
            // The raw pointer is taken before the move, since o is empty once the root owns the
            // child.
            lark::GameObject* raw = o.get();
            lark::Scene::AttachOutsideScene(*root, std::move(o));
            return raw;
        };
        lark::GameObject* ground = child("Ground", {0, -1.5f});
        ground->AddComponent<lark::BoxCollider2D>()->size = {12, 1};
        if (_recipe.withGoal) {
            // At the default x of 2 the 0.5 wide trigger begins at 1.75. The character's right
            // edge starts at -1.8, which leaves 3.55 units to walk, so a short wait in a test
            // doesn't reach the goal by itself.
            lark::GameObject* goal = child("Goal", {_recipe.goalX, -0.5f});
            auto* box = goal->AddComponent<lark::BoxCollider2D>();
            box->size = {0.5f, 1};
            box->isTrigger = true;
            goal->AddComponent<GoalArea>();
        }
        if (_recipe.withCrate) {
            // Stands beyond the goal, out of the character's way, but still over the ground, which
            // spans -6 to 6. Its bottom is at 1.75, so it has 2.75 units to fall.
            lark::GameObject* crate = child("Crate", {4, 2});
            crate->AddComponent<lark::Rigidbody2D>();
            crate->AddComponent<lark::BoxCollider2D>()->size = {0.5f, 0.5f};
        }
        if (_recipe.withTicket) {
            lark::GameObject* ticket = child("Ticket", {0, 0});
            // The marker is all the ticket has. It gets no collider, so the character can't touch
            // it and tests look at its active flag alone.
            ticket->AddComponent<TicketMarker>();
        }
        if (_recipe.withHint) {
            lark::GameObject* hints = child("--Hints--", {0, 0});
            auto hintLine = std::make_unique<lark::GameObject>("Hint 0");
            auto* line = hintLine->AddComponent<lark::LineRenderer>();
            line->points = {{2.5f, 0.5f}, {3.5f, 0.5f}, {4.5f, 0.5f}};
            lark::Scene::AttachOutsideScene(*hints, std::move(hintLine));
        }
        lark::GameObject* raw = root.get();
        RegisterLevelTemplate(_path, raw);
        // The registry was given a raw pointer, so the template has to live as long as the
        // fixture. Growing the vector moves the unique_ptrs but not the objects, so pointers
        // registered earlier stay valid.
        levelTemplates_.push_back(std::move(root));
        return raw;
    }

    void MakeCharacterTemplate() {
        characterTemplate_ = std::make_unique<lark::GameObject>("Character");
        characterTemplate_->tag = "Player";
        auto* rb = characterTemplate_->AddComponent<lark::Rigidbody2D>();
        rb->SetFreezeRotation(true);
        characterTemplate_->AddComponent<lark::BoxCollider2D>()->size = {0.4f, 0.6f};
        auto* player = characterTemplate_->AddComponent<Player>();
        player->speed = 2;
        // Tests count on these numbers: a replay starts 30 frames after a death, and the second
        // death on a level brings the hint prompt.
        player->deathDelay = 0.5f;
        player->hintPromptDeaths = 2;
        player->numSplatCasts = 0;
        RegisterLevelTemplate("characters/player.json", characterTemplate_.get());
    }

    // --- the player's side -------------------------------------------------------------------
    Game& game() { return *game_; }
    LevelSegment* Segment() { return flow->CurrentLevel(); }
    lark::GameObject* Copy() { return game_->CurrentLevelSegment; }
    Player* Character() { return flow->CurrentPlayer(); }
    bool Shown(PanelID _id) { return panels->IsScreenEnabled(_id); }
    // False when there is no level copy, when the level has no ticket and when the ticket is
    // switched off, so a false result alone doesn't tell which.
    bool TicketActive() {
        auto* ticket = Copy() ? Copy()->FindDescendant("Ticket") : nullptr;
        return ticket && ticket->activeSelf();
    }

    // A level button: the HUD replaces the menu, then the round starts.
    void EnterLevel(int _season, int _book, int _level) {
        // Assumes that the main menu is showing, as it is after Build. A test that enters a level
        // from another screen makes the switch itself.
        panels->SwitchToScreen(PanelID::MainMenu, PanelID::HUD);
        game_->StartQuickPlay(_season, _book, _level);
        PastFade();
    }
    // The first finished line starts the level (what the drawn line does three frames on).
    void FirstLine() {
        // Starts play directly instead of drawing through the pointer input, so no line is left in
        // the scene and no lead is spent.
        DrawingGame::Get().StartLevel();
        Frames(1);
    }
    // The character walks into the goal area.
    void ReachGoal() {
        // Completes the goal without any walking, so the outcome doesn't depend on the character's
        // position or on physics timing.
        Copy()->FindDescendant("Goal")->GetComponent<GoalArea>()->LevelComplete();
        Frames(1);
    }
    // Sets the remaining lead from the maximum: with 6, UseLead(2) leaves 4. A second call
    // replaces the first instead of adding to it. Call it after EnterLevel, which sets the maximum
    // for the level.
    void UseLead(float _lead) { game_->SetLeadLeft(Game::maxLead - _lead); }
    void Die() {
        // Needs a living character; after a death, Character() is null until the replay's midpoint
        // has brought a new one.
        Character()->Kill(nullptr);
        Frames(1);
    }
    // The end-of-round screen's buttons, once its opening has played.
    void NextLevel() {
        // Waits for the end-of-round screen to finish opening before it is switched away.
        Settle();
        panels->SwitchToScreen(PanelID::EOR, PanelID::HUD);
        // The first argument asks for the next level. Retry passes false there and gets the same
        // level again.
        game_->SegmentTransition(true, false, true);
        PastFade();
    }
    void Retry() {
        Settle();
        panels->SwitchToScreen(PanelID::EOR, PanelID::HUD);
        flow->SegmentTransition(false, false, true);
        PastFade();
    }
    // Every screen transition has ended.
    void Settle() { Frames(30); }

    // Marks the scratch-card ticket on a level (the pickup itself is another folder's).
    class TicketMarker : public lark::Component, public ILevelScratchiePickup {
        LARK_COMPONENT(TicketMarker)
    };

    // store, links and input are handed out by address in the constructor, so they are plain
    // members that last as long as the fixture.
    lark::MemorySettingsStore store;
    RecordingLinks links;
    lark::Input input;
    RoundFlow* flow = nullptr;
    PanelManager* panels = nullptr;
    PopupWindowUI* popups = nullptr;
    DrawingManager* drawing = nullptr;
    lark::GameObject* ui = nullptr;
    lark::GameObject* cameraObject = nullptr;
    bool withFader = true;  // set before Build

private:
    ScopedCoreContext context_;
    DrawingTemplates drawingTemplates_;
    // Declared before runtime_, and therefore destroyed after the scene that holds copies of these
    // templates.
    std::vector<std::unique_ptr<lark::GameObject>> levelTemplates_;
    std::unique_ptr<lark::GameObject> characterTemplate_;
    std::unique_ptr<lark::Runtime> runtime_;
    std::unique_ptr<lark::PhysicsSystem> physics_;
    Game* game_ = nullptr;
};

}  // namespace Larkmoor::roundtest
