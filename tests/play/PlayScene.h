#pragma once
// The real game in-process, headless: the shipped content tree and level files, the real
// character, the round flow, the drawing manager and physics, with bare screens standing in
// for the menus and a recorder for the HUD. A test enters a shipped level, drags the pointer
// the way a finger would and watches what the game does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Components2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/SceneRenderers.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/store/MemorySettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/ContentModel.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/daily/DailyChallenges.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawingManager.h"
#include "game/drawing/DrawnLine.h"
#include "game/foundation/Pooling.h"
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
#include "tests/support/ShippedContent.h"

namespace Larkmoor::playtest {

// A shipped level, by its place in the content tree, or a daily challenge by its place in the
// challenge list (season and book Challenge).
struct LevelRef {
    static constexpr int Challenge = -1;
    int season, book, level;
    std::string path;
};
std::vector<LevelRef> ShippedLevels();
std::vector<LevelRef> ShippedChallengeLevels();
const std::vector<LevelTemplate>& ShippedChallenges();
using lark::test::AssetRoot;
void RegisterPlayComponents();

// What the HUD was asked to show.
class RecordingHud : public ILevelHud {
public:
    bool countdownVisible = false;
    std::vector<std::string> countdownTexts;  // each distinct text, in order
    void SetCountdownVisible(bool _v) override { countdownVisible = _v; }
    void SetCountdownText(std::string_view _t) override {
        if (!_t.empty() && (countdownTexts.empty() || countdownTexts.back() != _t))
            countdownTexts.emplace_back(_t);
    }
};

class PlayScene : public ::testing::Test {
protected:
    PlayScene();
    ~PlayScene() override;

    lark::Scene& scene() { return runtime_->scene(); }
    lark::Runtime& runtime() { return *runtime_; }
    Game& game() { return *Game::Inst; }
    void Frames(int _n) { runtime_->RunFrames(_n); }
    void Seconds(float _s) { runtime_->RunFrames(static_cast<int>(_s * 60.0f + 0.5f)); }

    // Enters a level through the quick-play path (a challenge as its screen does) and waits
    // until it is shown and drawable.
    void Enter(int _season, int _book, int _level);
    LevelSegment* Segment() const { return flow_->CurrentLevel(); }
    Player* Character() const { return flow_->CurrentPlayer(); }
    RoundFlow& Flow() const { return *flow_; }
    DrawingManager& Drawing() const { return *drawing_; }

    // The level copy's first hint line, in world coordinates.
    std::vector<lark::Vec2> HintLine() const;
    // Presses at the first point, drags along the polyline at a finger's pace and lets go.
    void Drag(const std::vector<lark::Vec2>& _points, float _speed = 3.0f);
    void Press(lark::Vec2 _world);
    void MoveTo(lark::Vec2 _world);
    void Release(lark::Vec2 _world);
    // Runs frames until the predicate holds or the time runs out; true when it held.
    template <class F>
    bool RunUntil(F&& _done, float _seconds) {
        const int frames = static_cast<int>(_seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (_done()) return true;
            Frames(1);
        }
        return _done();
    }

    int Deaths() const { return Game::levelDeaths; }
    // Saves the current frame as a PNG (only with a renderer, see WithRenderer).
    bool Screenshot(const std::string& _path);
    void WithRenderer();
    lark::Renderer* Renderer() const { return renderer_.get(); }
    lark::RenderSystem* RenderSystem() const { return renderSystem_.get(); }
    lark::PhysicsSystem& Physics() const { return *physics_; }

    lark::MemorySettingsStore store;
    RecordingHud hud;
    lark::Input input;

private:
    void BuildUi();

    ScopedCoreContext context_;
    std::unique_ptr<lark::Runtime> runtime_;
    std::unique_ptr<lark::PhysicsSystem> physics_;
    std::unique_ptr<lark::Renderer> renderer_;
    std::unique_ptr<lark::RenderSystem> renderSystem_;
    DrawingTemplates drawingTemplates_;
    RoundFlow* flow_ = nullptr;
    PanelManager* panels_ = nullptr;
    DrawingManager* drawing_ = nullptr;
    lark::GameObject* camera_ = nullptr;
};

}  // namespace Larkmoor::playtest
