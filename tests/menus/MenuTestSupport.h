/*
 * Builds a complete menu game in memory for each test and drives it with simulated pointer events.
 * SetUp clears class-wide state and creates the services and systems, the test may then seed the
 * store or replace hooks, and Start adds the managers and the canvas. A tap looks up a control in
 * the UI's current list, injects a press and a release at its centre and runs frames in between
 * and after. Requests to start a level or show a popup are recorded instead of carried out, and
 * tests compare those records. TearDown takes the game apart before the services it uses.
 */
#pragma once
// A headless game with the menu canvas: memory store, silent audio, the shipped text table,
// a game manager over content given in code, and a software target the UI draws into. Taps go
// through the UI's list of interactable controls and real pointer events.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioPlayer.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/SceneRenderers.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/MemorySettingsStore.h"
#include "engine/ui/UISystem.h"
#include "game/audio/GameSounds.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/Settings.h"
#include "game/drawing/DrawingContent.h"
#include "game/level/LevelRegistration.h"
#include "game/levelart/LevelArtRegistration.h"
#include "game/loc/LocManager.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/menus/LevelInfo.h"
#include "game/ui/menus/LevelPictures.h"
#include "game/ui/menus/MenuBuilder.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/Widgets.h"
#include "tests/support/ShippedContent.h"

namespace MenuTest {

using namespace Larkmoor;

using lark::test::AssetRoot;

// Seasons of sketchbooks with the given level counts; books after the first need 3 stars per
// earlier level.
inline std::vector<SeasonDefinition> Seasons(const std::vector<std::vector<int>>& _levels) {
    std::vector<SeasonDefinition> seasons;
    // Papers repeat every three seasons and book colours every three books, so any number of
    // either can be built.
    const lark::Color papers[] = {
        {0.91f, 0.89f, 0.85f, 1}, {0.90f, 0.93f, 0.86f, 1}, {0.85f, 0.86f, 0.92f, 1}};
    const lark::Color books[] = {
        {0.96f, 0.84f, 0.55f, 1}, {0.66f, 0.84f, 0.76f, 1}, {0.95f, 0.66f, 0.62f, 1}};
    for (size_t s = 0; s < _levels.size(); ++s) {
        SeasonDefinition season;
        season.menuTitleColor = {0.23f, 0.18f, 0.16f, 1};
        season.backgroundColorAssignments.fill(papers[s % 3]);
        for (size_t b = 0; b < _levels[s].size(); ++b) {
            SketchbookDefinition book;
            // The first book of a season asks for no stars and each later one for a flat 10,
            // whatever the level counts before it.
            book.starsRequired = b == 0 ? 0 : 10;
            book.bgColor = books[b % 3];
            // The shadow is the book's own colour at three quarters strength: a red of 0.96
            // becomes 0.72.
            book.shadowColor = {book.bgColor.r * 0.75f, book.bgColor.g * 0.75f, book.bgColor.b * 0.75f, 1};
            book.frameColor = {0.23f, 0.18f, 0.16f, 1};
            // Paths are built from zero-based indices, so the third level of the first season's
            // second book is "levels/s0_b1_l2.json". A count of zero gives a book without levels.
            for (int l = 0; l < _levels[s][b]; ++l)
                book.levelSegments.push_back({"levels/s" + std::to_string(s) + "_b" + std::to_string(b) +
                                                  "_l" + std::to_string(l) + ".json",
                                              false});
            season.sketchbookDefinitions.push_back(std::move(book));
        }
        seasons.push_back(std::move(season));
    }
    return seasons;
}

// Keeps every popup request in the queue, so tests can read what was asked for.
class RecordingPopups : public PopupMessageBase {
    LARK_COMPONENT(RecordingPopups)
public:
    void Show() override {}
    void Hide() override {}
    // Answering true makes a popup look open already, and with Show and Hide doing nothing, no
    // code in this class takes a request off the queue.
    bool IsShowing() override { return true; }
    PopupWindowContainer* ShowContainer(PopupIDs) override { return nullptr; }
    // Returns a copy in queue order with duplicates kept, so a popup asked for twice shows up as
    // two entries.
    std::vector<PopupIDs> Requested() const {
        std::vector<PopupIDs> ids;
        for (auto& p : PopupQueue) ids.push_back(p.popupId);
        return ids;
    }
};

// The component types of level files, so level pictures can be drawn from the shipped levels.
inline void RegisterLevelContent() {
    // The registry is global and each test's SetUp calls this, so the flag limits registration to
    // once per process.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = lark::ComponentRegistry::Global();
    lark::test::RegisterLevelFileComponents(r);
    r.Register<lark::MeshRenderer>();
}

class MenuFixture : public ::testing::Test {
protected:
    // Flow tests skip drawing (it is what makes a frame slow); picture tests draw.
    explicit MenuFixture(lark::Vec2 _screen = {540, 960}, bool _draw = false)
        : screen_(_screen), draw_(_draw) {}

    void SetUp() override {
        // These values are static and outlive a test, so one that ran earlier in the same process
        // would otherwise leak its position, cooldowns or popup flags into this one.
        Game::ResetClassState();
        IntField::ResetHub();
        TextFieldNoLoc::ResetHub();
        EnableSwitch::ResetHub();
        EnableSwitch::initialised = false;
        MenuServices::Reset();
        PNL_SketchbookSelect::lockedPopupShown = false;
        PNL_SeasonSelect::SelectedIndex = 0;
        PNL_GameSelect::ResetQuickPlay();
        ButtonWithCooldown::ForceReset();
        SuperButton::cooldownEndTime = 0;  // each test's clock starts again
        lark::ContentLibrary::Global().SetRoot(AssetRoot());
        RegisterLevelContent();
        audio_ = std::make_unique<lark::SilentAudioPlayer>(BuildGameSoundBank());
        // The context carries plain pointers to the store and the audio player, so both must exist
        // before it and stay alive until it is reset in TearDown.
        CoreContext c;
        c.store = &store;
        c.audio = audio_.get();
        c.assetRoot = AssetRoot();
        context_ = std::make_unique<ScopedCoreContext>(c);
        loc_ = std::make_unique<LocManager>(AssetRoot(), store);
        runtime_ = std::make_unique<lark::Runtime>();
        if (draw_) {
            renderer_ =
                lark::CreateSoftwareRenderer(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
            ui_ = std::make_unique<lark::UISystem>(&input, renderer_.get(), &fonts_);
            renderSystem_ = std::make_unique<lark::RenderSystem>(*renderer_);
        } else {
            // Without a renderer the UI has no target to take a size from, so it is given one.
            // Layout and tap positions depend on it.
            ui_ = std::make_unique<lark::UISystem>(&input, nullptr, &fonts_);
            ui_->SetScreenSize(screen_);
        }
        runtime_->AddSystem(&input);
        if (renderSystem_) runtime_->AddSystem(renderSystem_.get());
        runtime_->AddSystem(ui_.get());
        lark::Input::SetCurrent(&input);
        // Hooks capture the fixture, so TearDown resets the services before it goes away. A test
        // that wants other hooks sets them after this point.
        services().startQuickPlay = [this](int _s, int _b, int _l) { quickPlays.push_back({_s, _b, _l}); };
        services().startRound = [this](int _l) { rounds.push_back(_l); };
    }

    void TearDown() override {
        // The runtime goes first because it owns the scene, whose components may still reach for
        // the input, the texts or the context while they are destroyed.
        runtime_.reset();
        // The current input is a global pointer to a member of this fixture, so it must not
        // outlive it.
        lark::Input::SetCurrent(nullptr);
        loc_.reset();
        context_.reset();
        MenuServices::Reset();
        Game::ResetClassState();
        LevelPictures::ForgetAll();
        ForgetLevelInfo();
    }

    // The managers and the canvas; the game starts on the title screen.
    void Start(std::vector<SeasonDefinition> _seasons, LocLanguages _language = LocLanguages::English,
               MenuLayout _layout = {}, int _previewLevels = 3) {
        lark::Scene& s = scene();
        lark::GameObject* managers = s.CreateObject("Managers");
        // The object stays inactive while its components are added and filled in, so Game and
        // Settings start with their content in place when it is switched on below.
        managers->SetActive(false);
        auto* game = managers->AddComponent<Game>();
        game->contentFile.clear();
        game->seasonDefinitions = std::move(_seasons);
        // With the default of 3, levels 0 to 2 are open without being earned. Tests of unlocking
        // by stars pass a smaller number.
        game->numPreviewLevels = _previewLevels;
        PencilDefinition grey;
        grey.initiallyUnlocked = true;
        game->pencils = {grey};
        auto* settings = managers->AddComponent<Settings>();
        for (auto c : kSoundCategories) settings->soundCategories.emplace_back(c);
        for (auto c : kMusicCategories) settings->musicCategories.emplace_back(c);
        managers->SetActive(true);
        // The language is set before the canvas is built, so the labels come up in it from the
        // start.
        loc_->Start(_language);
        canvas = BuildMenuCanvas(s, nullptr, MenuStyle::Load(AssetRoot()), _layout);
        popups = canvas->AddComponent<RecordingPopups>();
        // The recorder is handed over before the canvas is activated, so requests made while the
        // panels start are caught too.
        canvas->GetComponent<PanelManager>()->popupController = popups;
        canvas->SetActive(true);
        Frames(30);
    }

    void Frames(int _n) {
        // The step is fixed, so game time depends on the frame count and not on the machine: 30
        // frames are always half a second.
        for (int i = 0; i < _n; ++i) runtime_->Frame(1.0 / 60.0);
    }

    // Draws one frame (world, then UI) and writes it; false when it could not be written.
    bool Capture(const std::string& _png) {
        if (!renderer_) return false;
        // The UI is taken out and added again after the render system, so that it is drawn over
        // the world and not under it.
        runtime_->RemoveSystem(ui_.get());
        runtime_->AddSystem(renderSystem_.get());
        runtime_->AddSystem(ui_.get());
        ui_->SetRenderer(renderer_.get());
        Frames(1);
        // Once the renderer is taken away the UI must be told its size again, or later taps would
        // be aimed with no known screen.
        ui_->SetRenderer(nullptr);
        ui_->SetScreenSize(screen_);
        runtime_->RemoveSystem(renderSystem_.get());
        return renderer_->WritePng(_png);
    }

    std::vector<lark::UIControlInfo> Controls() { return ui_->ListControls(scene()); }

    // The enabled on-screen control of that object name (the first when several), or fails.
    bool Find(const std::string& _name, lark::UIControlInfo& _out) {
        // The list is fetched anew on each call because controls move and switch on or off between
        // frames. When nothing matches, _out is left as it was.
        for (auto& c : Controls())
            if (c.objectName == _name && c.enabled) {
                _out = c;
                return true;
            }
        return false;
    }
    bool Visible(const std::string& _name) {
        lark::UIControlInfo c;
        return Find(_name, c);
    }

    // A tap at the control's centre, then time for the screens to settle.
    void Tap(const std::string& _name, int _settle = 40) {
        lark::UIControlInfo c;
        if (!Find(_name, c)) {
            std::string names;
            for (auto& x : Controls()) names += " " + x.objectName + (x.enabled ? "" : "(off)");
            // FAIL leaves Tap but not the calling test, which runs on to its next check. The
            // message lists the controls on screen, with the disabled ones marked "(off)".
            FAIL() << "no control '" << _name << "' on screen; there are:" << names;
        }
        TapAt(c.screenRect.center(), _settle);
    }
    void TapAt(lark::Vec2 _p, int _settle = 40) {
        lark::InputEvent down;
        down.action = lark::PointerAction::Down;
        down.position = _p;
        input.Inject(down);
        // Frames between press and release let the UI see them as two separate events. The release
        // copies the press's position, so it cannot pass for a drag.
        Frames(2);
        lark::InputEvent up = down;
        up.action = lark::PointerAction::Up;
        input.Inject(up);
        Frames(_settle);
    }
    // A horizontal drag across the screen's middle.
    void Swipe(float _dx, int _settle = 90) {
        const lark::Vec2 from{screen_.x * 0.5f, screen_.y * 0.55f};
        lark::InputEvent e;
        e.action = lark::PointerAction::Down;
        e.position = from;
        input.Inject(e);
        Frames(1);
        // The drag is cut into eight moves of one frame each, so a _dx of 160 moves 20 per frame.
        // The last move lands exactly on the end point, and the release reuses that position.
        for (int i = 1; i <= 8; ++i) {
            e.action = lark::PointerAction::Move;
            e.position = {from.x + _dx * i / 8.0f, from.y};
            input.Inject(e);
            Frames(1);
        }
        e.action = lark::PointerAction::Up;
        input.Inject(e);
        Frames(_settle);
    }

    bool Shown(PanelID _id) {
        PanelManager* m = PanelManager::Instance;
        // Before Start there may be no manager, and then no screen counts as shown.
        return m && m->IsScreenEnabled(_id);
    }
    void SetRating(int _s, int _b, int _l, int _stars) { Game::Inst->SetStarRating(_s, _b, _l, _stars); }

    lark::Scene& scene() { return runtime_->scene(); }
    // There is a renderer only when the fixture was built with drawing on, so flow tests must not
    // call this.
    lark::Renderer& renderer() { return *renderer_; }
    lark::UISystem& ui() { return *ui_; }
    lark::AudioPlayer& audio() { return *audio_; }
    MenuServices& services() { return MenuServices::Get(); }

    // Zero-based indices of a level. The defaulted comparison is what lets whole vectors of
    // positions be compared in one check.
    struct Position {
        int season, sketchbook, level;
        bool operator==(const Position&) const = default;
    };

    // The store is declared ahead of the objects that refer to it, so it is destroyed after them.
    lark::MemorySettingsStore store;
    lark::Input input;
    lark::GameObject* canvas = nullptr;
    RecordingPopups* popups = nullptr;
    std::vector<Position> quickPlays;
    std::vector<int> rounds;

private:
    lark::Vec2 screen_;
    bool draw_;
    std::unique_ptr<lark::SilentAudioPlayer> audio_;
    std::unique_ptr<ScopedCoreContext> context_;
    std::unique_ptr<LocManager> loc_;
    // Fonts and renderer come before the UI and render systems built on them. Members are
    // destroyed in reverse order, so the users go first.
    lark::FontLibrary fonts_;
    std::unique_ptr<lark::Renderer> renderer_;
    std::unique_ptr<lark::Runtime> runtime_;
    std::unique_ptr<lark::UISystem> ui_;
    std::unique_ptr<lark::RenderSystem> renderSystem_;
};

}  // namespace MenuTest
