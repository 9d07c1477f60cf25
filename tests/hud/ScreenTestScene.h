#pragma once
// A headless game with the in-level screens: settings in memory, the text table, the game
// manager with a small content tree, the drawing manager, physics, a canvas with the panel
// manager, the HUD, the end-of-round screen, a popups screen with the advert notice and a
// stand-in level-select screen. Pictures are drawn by the software renderer and probed for
// what they show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/ContentLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platformsvc/AdsFake.h"
#include "engine/platformsvc/PlatformServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/Text.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/store/MemorySettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawingManager.h"
#include "game/foundation/Pooling.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelSegment.h"
#include "game/loc/LocManager.h"
#include "game/rewards/AdUnavailableOverlay.h"
#include "game/rewards/BackKeyRules.h"
#include "game/rewards/EorScreen.h"
#include "game/rewards/PNL_EOR.h"
#include "game/services/AdManager.h"
#include "game/ui/UiSetup.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/hud/HudScreen.h"
#include "game/ui/hud/PNL_HUD.h"
#include "game/ui/hud/ScreenKit.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"
#include "game/ui/panels/Popups.h"
#include "tests/render/RenderTestUtil.h"
#include "tests/support/PictureDir.h"

namespace ScreenTest {

inline std::string AssetRoot() {
    const char* env = std::getenv("LARKMOOR_ASSETS");
    return env ? env : LARKMOOR_SOURCE_DIR "/assets";
}

// Records the level changes the screens ask for instead of running them.
class RecordingHooks : public Larkmoor::LevelHooks {
public:
    struct Call {
        bool progress, skip, eor;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> transitions;
    void SegmentTransition(bool _p, bool _s, bool _e) override { transitions.push_back({_p, _s, _e}); }
    void DelayedRestart(float) override {}
    std::string CharacterArtFor(Larkmoor::Environment) const override { return {}; }
};

class ScreenScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    lark::MemorySettingsStore store;
    std::unique_ptr<Larkmoor::ScopedCoreContext> context;
    std::unique_ptr<Larkmoor::LocManager> loc;
    lark::FakeAds ads;
    std::unique_ptr<lark::ScopedPlatformServices> services;
    lark::Runtime runtime;
    lark::PhysicsSystem physics{runtime};
    lark::Input input;
    std::unique_ptr<lark::Renderer> renderer = lark::CreateSoftwareRenderer(kWidth, kHeight);
    lark::FontLibrary fonts;
    lark::RenderSystem render{*renderer};
    lark::UISystem ui{&input, nullptr, &fonts};
    Larkmoor::DrawingTemplates drawingTemplates;
    RecordingHooks hooks;

    Larkmoor::Game* game = nullptr;
    Larkmoor::DrawingManager* drawing = nullptr;
    Larkmoor::PanelManager* panels = nullptr;
    Larkmoor::PNL_HUD* hud = nullptr;
    Larkmoor::PNL_EOR* eor = nullptr;
    Larkmoor::PopupWindowUI* popups = nullptr;
    lark::GameObject* uiRoot = nullptr;
    lark::GameObject* level = nullptr;
    Larkmoor::LevelSegment* segment = nullptr;
    lark::Image picture;  // the last picture drawn

    void SetUp() override {
        Larkmoor::Game::ResetClassState();
        Larkmoor::Pooling::ResetForTests();
        Larkmoor::AdManager::ResetClassState();
        Larkmoor::RemoteSync::ResetCurrentValues();
        Larkmoor::ScreenLinks::Reset();
        lark::Layers::ResetNames();
        context = std::make_unique<Larkmoor::ScopedCoreContext>(
            Larkmoor::CoreContext{&store, nullptr, nullptr, AssetRoot()});
        lark::PlatformServices platform;
        platform.ads = &ads;
        services = std::make_unique<lark::ScopedPlatformServices>(platform);
        loc = std::make_unique<Larkmoor::LocManager>(AssetRoot(), store);
        loc->Start(Larkmoor::LocLanguages::English);
        lark::ContentLibrary::Global().SetRoot(AssetRoot());
        Larkmoor::LevelHooks::Set(&hooks);

        runtime.AddSystem(&input);
        lark::Input::SetCurrent(&input);
        ui.SetScreenSize({kWidth, kHeight});
        runtime.AddSystem(&ui);

        Larkmoor::RegisterUiContent();
        Larkmoor::RegisterEorContent();

        auto made = std::make_unique<Larkmoor::Game>();
        made->contentFile.clear();
        made->seasonDefinitions = Seasons();
        Larkmoor::PencilDefinition grey;
        grey.nameId = Larkmoor::LocIDs::Grey_Pencil;
        grey.initiallyUnlocked = true;
        made->pencils = {grey};
        game = static_cast<Larkmoor::Game*>(
            runtime.scene().CreateObject("Game")->AttachComponent(std::move(made)));
        runtime.scene().CreateObject("Ads")->AddComponent<Larkmoor::AdManager>();
        runtime.scene().CreateObject("RemoteSync")->AddComponent<Larkmoor::RemoteSync>();

        Larkmoor::DrawingGame::Install(nullptr);
        drawing = Larkmoor::CreateDrawingManager(runtime.scene(), drawingTemplates);

        BuildUi();
        MakeLevel();
        runtime.RunFrames(1);
    }

    void TearDown() override {
        lark::Input::SetCurrent(nullptr);
        runtime.scene().time().SetTimeScale(1);
        Larkmoor::LevelHooks::Set(nullptr);
        Larkmoor::ScreenLinks::Reset();
        Larkmoor::IntField::ResetHub();
        Larkmoor::EraserTutorialHud::EraserFtueActive = false;
        runtime.RemoveSystem(&ui);
        runtime.RemoveSystem(&input);
    }

    static std::vector<Larkmoor::SeasonDefinition> Seasons() {
        Larkmoor::SeasonDefinition season;
        Larkmoor::SketchbookDefinition book;
        for (int l = 0; l < 5; ++l)
            book.levelSegments.push_back({"levels/test_" + std::to_string(l) + ".json", false});
        season.sketchbookDefinitions.push_back(book);
        return {season};
    }

    void BuildUi() {
        uiRoot = runtime.scene().CreateObject("UI");
        auto* canvas = uiRoot->AddComponent<lark::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        uiRoot->AddComponent<lark::RectTransform>()->Stretch();

        hud = Larkmoor::BuildHud(runtime.scene(), uiRoot);
        eor = Larkmoor::BuildEor(runtime.scene(), uiRoot);
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(eor, nullptr);
        Larkmoor::CreatePanel(runtime.scene(), uiRoot, Larkmoor::PanelID::LevelSelect, "LevelSelect");

        // The popups screen: one container for the no-coins message, and the advert notice.
        Larkmoor::Panel* popupPanel =
            Larkmoor::CreatePanel(runtime.scene(), uiRoot, Larkmoor::PanelID::Popups, "Popups");
        lark::GameObject* box = runtime.scene().CreateObject("NoCoins", popupPanel->gameObject());
        box->AddComponent<lark::RectTransform>()->SetAnchored({0.5f, 0.5f}, {0, 0}, {700, 400});
        box->AddComponent<Larkmoor::PopupWindowContainer>()->popupId = Larkmoor::PopupIDs::NoCoins;
        popups = popupPanel->gameObject()->AddComponent<Larkmoor::PopupWindowUI>();
        popups->popupPanel = popupPanel->gameObject();
        Larkmoor::BuildAdUnavailableOverlay(runtime.scene(), popupPanel->gameObject());

        auto made = std::make_unique<Larkmoor::PanelManager>();
        made->popupController = popups;
        panels = static_cast<Larkmoor::PanelManager*>(uiRoot->AttachComponent(std::move(made)));
        panels->EnableScreenInstant(Larkmoor::PanelID::HUD);
        if (Larkmoor::Game::Inst) Larkmoor::InstallBackKeyRules(*Larkmoor::Game::Inst);
    }

    // A level copy whose full lead is 6 units (2 for three stars).
    void MakeLevel() {
        level = runtime.scene().CreateObject("Level");
        segment = level->AddComponent<Larkmoor::LevelSegment>();
        segment->leadFor3Stars = 2;
        game->CurrentLevelSegment = level;
        Larkmoor::Game::maxLead = 6;
        game->SetLeadLeft(6);
    }

    lark::GameObject* Find(const char* _name) const { return uiRoot->FindDescendant(_name); }

    void Tap(lark::Vec2 _screen) {
        lark::InputEvent e;
        e.type = lark::InputEvent::Type::Pointer;
        e.pointer = 0;
        e.position = _screen;
        e.action = lark::PointerAction::Down;
        input.Inject(e);
        runtime.RunFrames(1);
        e.action = lark::PointerAction::Up;
        input.Inject(e);
        runtime.RunFrames(1);
    }
    // Taps the middle of a control as laid out.
    void TapOn(const char* _name) {
        lark::GameObject* o = Find(_name);
        ASSERT_NE(o, nullptr) << _name;
        auto* rt = o->GetComponent<lark::RectTransform>();
        ASSERT_TRUE(rt && rt->laidOut()) << _name;
        Tap(rt->screenRect().center());
    }
    void BackKey() {
        lark::InputEvent e;
        e.type = lark::InputEvent::Type::KeyDown;
        e.key = lark::Key::Escape;
        input.Inject(e);
        runtime.RunFrames(1);
    }
    void Seconds(float _s) { runtime.RunFrames(static_cast<int>(_s * 60 + 0.5f)); }

    void SetLanguage(Larkmoor::LocLanguages _language) {
        loc->SetLanguage(_language);
        Larkmoor::ApplyLabelLanguage();
        runtime.RunFrames(1);
    }

    // Draws the next frame into `picture`: the world first, the UI over it. Only this frame is
    // drawn (drawing is the slow part).
    void DrawPicture() {
        runtime.RemoveSystem(&ui);
        runtime.AddSystem(&render);
        runtime.AddSystem(&ui);
        ui.SetRenderer(renderer.get());
        runtime.RunFrames(1);
        ui.SetRenderer(nullptr);
        runtime.RemoveSystem(&render);
        ASSERT_TRUE(renderer->ReadPixels(picture));
    }

    // The next frame, kept in `picture` and written under LARKMOOR_SCREENSHOT_DIR (or the
    // build tree's test-pictures folder) for people to look at.
    std::string Screenshot(const std::string& _name) {
        const std::filesystem::path out = lark::test::PictureDir();
        DrawPicture();
        const std::string path = (out / (_name + ".png")).string();
        EXPECT_TRUE(renderer->WritePng(path));
        return path;
    }

    // --- what the picture shows ---------------------------------------------------------------

    static lark::Rect ScreenRect(const lark::Component* _c) {
        return _c->GetComponent<lark::RectTransform>()->screenRect();
    }
    // The share of the picture's pixels inside _area that are within _tolerance of _color.
    float ShareNear(const lark::Rect& _area, lark::Color _color, int _tolerance = 40) const {
        const lark::Color32 want = lark::Color32::From(_color);
        const int x0 = std::max(0, static_cast<int>(std::ceil(_area.x)));
        const int y0 = std::max(0, static_cast<int>(std::ceil(_area.y)));
        const int x1 = std::min(picture.width, static_cast<int>(_area.xMax()));
        const int y1 = std::min(picture.height, static_cast<int>(_area.yMax()));
        int near = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                if (lark::test::Near(picture.At(x, y), want, _tolerance)) ++near;
        return all > 0 ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
    }
    // The right end of the run of _color along row _y, searched from _fromX rightwards: the
    // last x before a pixel of another colour (allowing a few for edges drawn over it).
    int RunEnd(int _y, int _fromX, lark::Color _color, int _tolerance = 40) const {
        const lark::Color32 want = lark::Color32::From(_color);
        int end = -1, gap = 0;
        for (int x = std::max(0, _fromX); x < picture.width && gap <= 3; ++x) {
            if (lark::test::Near(picture.At(x, _y), want, _tolerance)) {
                end = x;
                gap = 0;
            } else if (end >= 0) {
                ++gap;
            }
        }
        return end;
    }
    // A label's text is drawn inside its box: the picture with only its text hidden differs
    // from the one shown within the box, by enough to read, and not at all in a margin of the
    // box's height around it (beyond that, other things may be moving).
    void ExpectTextDrawnInItsBox(lark::UIText* _text) {
        ASSERT_NE(_text, nullptr);
        SCOPED_TRACE("'" + _text->text + "' (" + _text->gameObject()->FullName() + ")");
        ASSERT_FALSE(_text->text.empty());
        const float scale = runtime.scene().time().timeScale();
        runtime.scene().time().SetTimeScale(0);  // nothing else moves between the two pictures
        DrawPicture();
        const lark::Image shown = picture;
        const float alpha = _text->color.a;
        _text->color.a = 0;
        DrawPicture();
        _text->color.a = alpha;
        runtime.scene().time().SetTimeScale(scale);
        const lark::Rect box = ScreenRect(_text);
        const float margin = box.height;
        int inside = 0, around = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                if (lark::test::Near(shown.At(x, y), picture.At(x, y), 24)) continue;
                auto within = [&](float _grow) {
                    return x + 1 >= box.x - _grow && x <= box.xMax() + _grow && y + 1 >= box.y - _grow &&
                           y <= box.yMax() + _grow;
                };
                if (within(2))
                    ++inside;
                else if (within(margin))
                    ++around;
            }
        EXPECT_GT(inside, static_cast<int>(box.width * box.height * 0.02f)) << "the text is not in its box";
        EXPECT_EQ(around, 0) << "the text is drawn outside its box";
        picture = shown;
    }
};

}  // namespace ScreenTest
