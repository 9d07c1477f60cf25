/*
 * Builds a playable game inside the test process and drives it frame by frame. The constructor
 * sets the process-wide input, links and layer names, creates managers, screens, camera and
 * drawing manager, and wakes the managers last. A test then calls Enter with a level's indices,
 * and Drag or the single pointer calls turn world points into screen events, running a frame after
 * each so the game can react. Rendering is added only on request. The shared state allows one
 * scene at a time, and the destructor takes it down in a fixed order.
 */
#include "tests/play/PlayScene.h"

#include <mutex>

#include "engine/anim/SkeletonAnimator.h"
#include "game/foundation/FoundationSetup.h"
#include "tests/support/RoundStatics.h"
#include "tests/support/ShippedContent.h"

namespace Larkmoor::playtest {

// The three numbers are positions in the loaded tree, the same ones Enter hands to StartQuickPlay,
// so nothing may be filtered or reordered here. ValuesIn calls this while tests are being
// registered, before a PlayScene exists, so it can't rely on the constructor's setup.
std::vector<LevelRef> ShippedLevels() {
    ContentTree tree = LoadContentTree(AssetRoot());
    std::vector<LevelRef> out;
    for (size_t s = 0; s < tree.seasons.size(); ++s)
        for (size_t b = 0; b < tree.seasons[s].sketchbookDefinitions.size(); ++b) {
            const auto& levels = tree.seasons[s].sketchbookDefinitions[b].levelSegments;
            for (size_t l = 0; l < levels.size(); ++l)
                out.push_back(
                    {static_cast<int>(s), static_cast<int>(b), static_cast<int>(l), levels[l].path});
        }
    return out;
}

std::vector<LevelRef> ShippedChallengeLevels() {
    std::vector<LevelRef> out;
    const std::vector<LevelTemplate>& challenges = ShippedChallenges();
    for (size_t l = 0; l < challenges.size(); ++l)
        out.push_back({LevelRef::Challenge, LevelRef::Challenge, static_cast<int>(l), challenges[l].path});
    return out;
}

// Loaded on the first call and kept until the process ends. The hook that Enter installs returns
// pointers into this list, so it must not be rebuilt.
const std::vector<LevelTemplate>& ShippedChallenges() {
    static const std::vector<LevelTemplate> list = LoadChallengeList(AssetRoot(), "content/challenges.json");
    return list;
}

// Each scene's constructor calls this, but the registry is shared by the process, so registration
// runs once however many tests follow.
void RegisterPlayComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& r = lark::ComponentRegistry::Global();
        RegisterFoundationComponents(r);
        lark::test::RegisterLevelFileComponents(r);
        r.Register<lark::TrailRenderer>();
        r.Register<lark::MeshRenderer>();
        r.Register<lark::ParticleSystem>();
        r.Register<lark::SkeletonAnimator>();
    });
}

namespace {
CoreContext MakeContext(lark::SettingsStore* _store) {
    CoreContext c;
    c.store = _store;
    c.assetRoot = AssetRoot();
    return c;
}
RoundLinks& QuietLinks() {
    static RoundLinks links;
    return links;
}
}  // namespace

PlayScene::PlayScene() : context_(MakeContext(&store)) {
    RegisterPlayComponents();
    lark::ContentLibrary::Global().SetRoot(AssetRoot());
    lark::test::ResetRoundStatics();
    lark::Layers::SetName(8, "OnDraw");
    lark::Layers::SetName(9, "Drawing");
    lark::Layers::SetName(10, "Wall");
    lark::Layers::SetName(11, "TrapDoor");
    RoundLinks::Set(&QuietLinks());
    ILevelHud::Set(&hud);

    runtime_ = std::make_unique<lark::Runtime>();
    physics_ = std::make_unique<lark::PhysicsSystem>(*runtime_);
    runtime_->AddSystem(&input);
    lark::Input::SetCurrent(&input);

    lark::GameObject* managers = scene().CreateObject("Managers");
    // Inactive while components are attached, so none wakes before its fields are set and the
    // screens, camera and drawing manager exist.
    managers->SetActive(false);
    managers->AddComponent<RemoteSync>();
    auto gameManager = std::make_unique<Game>();
    gameManager->playerPrefab = "characters/player.json";
    gameManager->levelTransitionTime = 0.5f;
    managers->AttachComponent(std::move(gameManager));
    flow_ = managers->AddComponent<RoundFlow>();

    BuildUi();
    camera_ = scene().CreateObject("Main Camera");
    camera_->tag = "MainCamera";
    camera_->transform().SetPosition({0, 0, -10});
    camera_->AddComponent<lark::Camera>()->orthographicSize = 6;

    lark::ScopedLogCapture quiet;
    drawing_ = CreateDrawingManager(scene(), drawingTemplates_);
    managers->SetActive(true);
    Frames(1);
}

PlayScene::~PlayScene() {
    // The runtime doesn't own these two systems, so they are taken out before it goes. Physics was
    // built on the runtime and the render system on the renderer, so each is destroyed before what
    // it refers to. The HUD stays set until the scene's components are gone.
    if (renderSystem_) runtime_->RemoveSystem(renderSystem_.get());
    runtime_->RemoveSystem(&input);
    lark::Input::SetCurrent(nullptr);
    physics_.reset();
    runtime_.reset();
    renderSystem_.reset();
    renderer_.reset();
    ILevelHud::Set(nullptr);
    lark::test::ClearRoundStatics();
}

void PlayScene::BuildUi() {
    lark::GameObject* ui = scene().CreateObject("UI");
    // Stays inactive until the initial panel, popup controller and fader are in place, so the
    // panel manager doesn't wake half set up.
    ui->SetActive(false);
    ui->AddComponent<lark::Canvas>();
    panels_ = ui->AddComponent<PanelManager>();
    panels_->initialPanels = {PanelID::MainMenu};
    for (PanelID id :
         {PanelID::MainMenu, PanelID::HUD, PanelID::EOR, PanelID::LevelSelect, PanelID::SketchbookSelect,
          PanelID::SeasonSelect, PanelID::DailyChallenges, PanelID::Nav, PanelID::Currency})
        CreatePanel(scene(), ui, id, std::string(PanelIDName(id)));
    Panel* popupsPanel = CreatePanel(scene(), ui, PanelID::Popups, "Popups");
    auto* popups = popupsPanel->gameObject()->AddComponent<PopupWindowUI>();
    panels_->popupController = popups;
    lark::GameObject* fader = scene().CreateObject("Fader", ui);
    fader->AddComponent<lark::CanvasGroup>();
    fader->AddComponent<Fader>();
    ui->SetActive(true);
}

void PlayScene::WithRenderer() {
    if (renderer_) return;
    renderer_ = lark::CreateSoftwareRenderer(480, 800);
    ASSERT_NE(renderer_, nullptr);
    renderSystem_ = std::make_unique<lark::RenderSystem>(*renderer_);
    runtime_->AddSystem(renderSystem_.get());
}

bool PlayScene::Screenshot(const std::string& _path) {
    if (!renderer_) return false;
    // Draws the state as it is now, which also moves the game on by one frame.
    Frames(1);
    return renderer_->WritePng(_path);
}

void PlayScene::Enter(int _season, int _book, int _level) {
    panels_->SwitchToScreen(PanelID::MainMenu, PanelID::HUD);
    if (_season == LevelRef::Challenge) {
        Game::dailyChallengeLevelAt = [](int _i) -> const LevelTemplate* {
            const auto& list = ShippedChallenges();
            return _i >= 0 && _i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(_i)] : nullptr;
        };
        game().StartRound(_level, true);
    } else {
        game().StartQuickPlay(_season, _book, _level);
    }
    // Waits at most 180 frames. A failed ASSERT returns from Enter only, not from the test, so a
    // test that needs the level checks Segment() itself.
    ASSERT_TRUE(RunUntil([this] { return flow_->LevelShown() && !flow_->Fading() && Segment(); }, 3.0f))
        << "level " << _season << ":" << _book << ":" << _level << " was never shown";
    Frames(2);
}

std::vector<lark::Vec2> PlayScene::HintLine() const {
    std::vector<lark::Vec2> out;
    LevelSegment* segment = Segment();
    // The result is empty without a level or hint line, so callers check its size before using
    // front() or back().
    if (!segment || segment->hintLineRenderers.empty()) return out;
    lark::LineRenderer* line = segment->hintLineRenderers.front();
    const lark::Transform& t = line->gameObject()->transform();
    for (lark::Vec2 p : line->points) {
        if (line->useWorldSpace) {
            out.push_back(p);
        } else {
            const lark::Vec3 w = t.TransformPoint({p.x, p.y, 0});
            out.push_back({w.x, w.y});
        }
    }
    return out;
}

namespace {
void Send(lark::Input& _input, lark::Vec2 _world, lark::PointerAction _action) {
    const lark::Camera* camera = lark::Camera::main();
    lark::InputEvent e;
    e.type = lark::InputEvent::Type::Pointer;
    e.action = _action;
    e.pointer = 0;
    // Converted anew for each event, so a drag keeps to its world path even if the camera moves
    // between frames.
    e.position = camera ? camera->WorldToScreenPoint(_world) : _world;
    _input.Inject(e);
}
}  // namespace

void PlayScene::Press(lark::Vec2 _world) {
    Send(input, _world, lark::PointerAction::Down);
    Frames(1);
}
void PlayScene::MoveTo(lark::Vec2 _world) {
    Send(input, _world, lark::PointerAction::Move);
    Frames(1);
}
void PlayScene::Release(lark::Vec2 _world) {
    Send(input, _world, lark::PointerAction::Up);
    Frames(1);
}

void PlayScene::Drag(const std::vector<lark::Vec2>& _points, float _speed) {
    if (_points.empty()) return;
    Press(_points.front());
    // Let the pointer body settle on the press point before the stroke grows.
    for (int i = 0; i < 2; ++i) MoveTo(_points.front());
    const float step = _speed / 60.0f;
    for (size_t i = 1; i < _points.size(); ++i) {
        const lark::Vec2 a = _points[i - 1], b = _points[i];
        const float len = lark::Vec2::Distance(a, b);
        // At the default speed a step is 3 / 60 = 0.05 units, so a segment 0.67 long takes
        // ceil(13.4) = 14 moves. A zero-length segment would give 0; max keeps it at one move.
        const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
        for (int k = 1; k <= n; ++k) MoveTo(lark::Vec2::Lerp(a, b, static_cast<float>(k) / n));
    }
    for (int i = 0; i < 3; ++i) MoveTo(_points.back());
    Release(_points.back());
}

}  // namespace Larkmoor::playtest
