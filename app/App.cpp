#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/GameScreens.h"
#include "app/Registration.h"
#include "game/audio/GameSounds.h"
#include "engine/audio/MixerAudioPlayer.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/SdlInputSource.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platformsvc/AdsSimulated.h"
#include "engine/platformsvc/PlatformServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererFactory.h"
#include "engine/runtime/Report.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/PlatformClock.h"
#include "engine/services/RemoteSettings.h"
#include "engine/store/DataDir.h"
#include "engine/store/SqliteSettingsStore.h"
#include "engine/ui/UISystem.h"
#include "game/core/CoreContext.h"
#include "game/core/CoreReport.h"
#include "game/core/Game.h"
#include "game/core/SaveData.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/DrawingManager.h"
#include "game/loc/DeviceLanguage.h"
#include "game/loc/LocManager.h"
#include "game/round/LevelEntry.h"
#include "game/round/RoundSetup.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/UiSetup.h"
#include "game/ui/binding/DisplayFields.h"

namespace larkmoor_app {

using namespace lark;
namespace fs = std::filesystem;

namespace {

const char* kMainScene = "scenes/main.json";

// The shipped content: --assets, then $LARKMOOR_ASSETS, then next to the binary's source tree.
std::string FindAssets(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    if (const char* env = std::getenv("LARKMOOR_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "assets" / kMainScene)) return (p / "assets").string();
    return LARKMOOR_SOURCE_DIR "/assets";
}

// Commits the frame's settings writes at the end of every frame.
class StoreFlush : public RuntimeSystem {
public:
    explicit StoreFlush(SettingsStore& store) : store_(store) {}
    void EndFrame(Runtime&) override { store_.Flush(); }

private:
    SettingsStore& store_;
};

// Feeds game time to the audio player.
class AudioClock : public RuntimeSystem {
public:
    explicit AudioClock(AudioPlayer& audio) : audio_(audio) {}
    void LateFrame(Runtime& rt) override { audio_.Advance(rt.time().deltaTime()); }

private:
    AudioPlayer& audio_;
};

// Writes every Nth finished frame (after the render system presented it). Headless, only
// the frames that will be written get their pixels drawn.
class ScreenshotStrip : public RuntimeSystem {
public:
    ScreenshotStrip(Renderer& renderer, const Options& o, int lastFrame)
        : renderer_(renderer), options_(o), lastFrame_(lastFrame) {}
    void SampleInput(Runtime& rt) override {
        if (!options_.headless) return;
        const int64_t f = rt.time().frameCount();
        bool wanted = (lastFrame_ > 0 && f >= lastFrame_ && !options_.screenshot.empty()) ||
                      (options_.screenshotEvery > 0 && f % options_.screenshotEvery == 0);
        renderer_.SetPixelsDiscarded(!wanted);
    }
    void EndFrame(Runtime& rt) override {
        if (options_.screenshotEvery <= 0 || rt.time().frameCount() % options_.screenshotEvery != 0) return;
        char name[64];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(rt.time().frameCount()));
        renderer_.WritePng((fs::path(options_.screenshotDir) / name).string());
    }

private:
    Renderer& renderer_;
    const Options& options_;
    int lastFrame_;
};

// The developer key that steps through the languages (F2 or L in the window, "key language"
// in a script). Only the gallery listens, where the choice is not saved.
class LanguageKey : public RuntimeSystem {
public:
    LanguageKey(Input& input, bool enabled) : input_(input), enabled_(enabled) {}
    void LateFrame(Runtime&) override {
        if (enabled_ && input_.GetKeyDown(Key::Language)) Larkmoor::CycleGalleryLanguage();
    }

private:
    Input& input_;
    bool enabled_;
};

// Counts pointer presses the UI took and those left for the game (the drawing) to use.
class PressCounter : public RuntimeSystem {
public:
    explicit PressCounter(Input& input) : input_(input) {}
    void LateFrame(Runtime&) override {
        if (!input_.GetPointerDown()) return;
        if (input_.IsPointerOverUI())
            ++takenByUI;
        else
            ++reachingGame;
    }
    int takenByUI = 0, reachingGame = 0;

private:
    Input& input_;
};

bool WriteReport(const std::string& path, Runtime& rt, const Options& o) {
    nlohmann::json j;
    j["version"] = LARKMOOR_VERSION;
    j["seed"] = o.seed;
    j["frames"] = rt.time().frameCount();
    j["gameTime"] = rt.time().time();
    j["realTime"] = rt.time().realtimeSinceStartup();
    nlohmann::json active = nlohmann::json::array();
    for (auto& r : rt.scene().roots())
        if (r->activeSelf() && !r->destroyed()) active.push_back(r->name);
    j["activeObjects"] = active;
    Report::Fill(j);
    std::ofstream f(path);
    if (!f) {
        Log::Error("Cannot write the report to " + path);
        return false;
    }
    f << j.dump(2) << "\n";
    return static_cast<bool>(f);
}

}  // namespace

int Run(const Options& o) {
    Random::Global().Seed(o.seed);

    // Saved progress first: a damaged file is kept aside and said so, never overwritten.
    std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    StoreOpenReport storeReport;
    std::unique_ptr<SettingsStore> store = SqliteSettingsStore::Open(SettingsFilePath(dataDir), &storeReport);
    if (storeReport.status != StoreOpenStatus::Ok) {
        std::fprintf(stderr, "larkmoor: %s\n", storeReport.message.c_str());
    }
    Report::SetSection("store", [&storeReport] {
        const char* status = storeReport.status == StoreOpenStatus::Ok                    ? "ok"
                             : storeReport.status == StoreOpenStatus::RecoveredFromDamage ? "recovered"
                                                                                          : "memory";
        return nlohmann::json{
            {"status", status}, {"path", storeReport.path}, {"asidePath", storeReport.asidePath}};
    });

    // Save backup: replaces or writes the whole store, then stops.
    if (!o.exportSave.empty() || !o.importSave.empty()) {
        std::string error;
        bool ok = o.exportSave.empty() ? Larkmoor::ImportSave(*store, o.importSave, &error)
                                       : Larkmoor::ExportSave(*store, o.exportSave, &error);
        store->Flush();
        if (!ok) {
            std::fprintf(stderr, "larkmoor: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    // Content: refuse to run half-loaded.
    RegisterComponents();
    std::string assets = FindAssets(o);
    ContentLibrary& content = ContentLibrary::Global();
    content.SetRoot(assets);
    const GameObject* mainScene = nullptr;
    try {
        mainScene = &content.Template(kMainScene);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "larkmoor: cannot load the game content: %s\n", e.what());
        return 1;
    }

    // Texts: a malformed table stops the game, naming the line.
    std::unique_ptr<Larkmoor::LocManager> loc;
    try {
        loc = std::make_unique<Larkmoor::LocManager>(assets, *store);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "larkmoor: cannot load the text table: %s\n", e.what());
        return 1;
    }
    loc->AddLanguageListener([](Larkmoor::LocLanguages l) { Larkmoor::ApplyLanguageFace(l); });

    // Adverts: headless runs get instant ones unless told otherwise, so no run waits for a tap.
    if (!o.ads.empty())
        SetAdsModeOverride(ParseAdsMode(o.ads));
    else if (o.headless)
        SetAdsModeOverride(AdsMode::Instant);
    LocalPlatformServices platformServices{fs::path(dataDir)};
    ScopedPlatformServices installedServices(platformServices.services());

    FileRemoteSettings remote(fs::path(dataDir) / "remote_settings.json",
                              fs::path(dataDir) / "remote_settings.cache.json");

    std::shared_ptr<InputSource> inputSource;
    int64_t scriptEnd = 0;
    if (!o.input.empty()) {
        std::vector<ScriptedEvent> events;
        std::string error;
        if (!LoadInputScript(o.input, events, &error)) {
            std::fprintf(stderr, "larkmoor: %s\n", error.c_str());
            return 1;
        }
        auto scripted = std::make_shared<ScriptedInputSource>(std::move(events));
        scriptEnd = scripted->lastFrame();
        inputSource = scripted;
    }

    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<SdlInputSource> windowInput;
    if (o.headless) {
        renderer = CreateSoftwareRenderer(o.width, o.height);
    } else {
        renderer = CreateWindowRenderer("Larkmoor", o.width, o.height);
        if (!renderer) {
            std::fprintf(stderr, "larkmoor: no window could be opened (no display?); try --headless\n");
            return 1;
        }
        windowInput = std::make_shared<SdlInputSource>();
        windowInput->onFocus = [](bool focus) { PlatformFocus::Instance().Notify(focus); };
        if (!inputSource) inputSource = windowInput;
    }
    if (!renderer) return 1;

    std::unique_ptr<AudioPlayer> audio;
    if (o.headless)
        audio = std::make_unique<SilentAudioPlayer>(Larkmoor::BuildGameSoundBank());
    else
        audio = std::make_unique<MixerAudioPlayer>(Larkmoor::BuildGameSoundBank());
    AudioPlayer::SetCurrent(audio.get());
    // Declared before the runtime so the scene is torn down while they still exist.
    Larkmoor::ScopedCoreContext coreContext({store.get(), &remote, audio.get(), assets});

    // Templates the drawing manager draws with; they outlive the scene.
    Larkmoor::DrawingTemplates drawingTemplates;

    Runtime rt;
    PhysicsSystem physics(rt);
    Input input;
    Input::SetCurrent(&input);
    input.SetSource(inputSource);
    if (!o.record.empty()) {
        auto recorder = std::make_shared<InputRecorder>(o.record);
        if (!recorder->ok()) {
            std::fprintf(stderr, "larkmoor: cannot write the input recording to %s\n", o.record.c_str());
            return 1;
        }
        input.SetRecorder(recorder);
    }
    if (!o.screenshotDir.empty()) {
        std::error_code ec;
        fs::create_directories(o.screenshotDir, ec);
    }

    StoreFlush flush(*store);
    RenderSystem renderSystem(*renderer);
    FontLibrary fonts;
    UISystem ui(&input, renderer.get(), &fonts);
    AudioClock audioClock(*audio);
    int frames = o.frames;
    if (frames < 0 && o.headless) frames = scriptEnd > 0 ? static_cast<int>(scriptEnd) + 60 : 600;
    ScreenshotStrip strip(*renderer, o, frames);
    LanguageKey languageKey(input, o.uiGallery);
    PressCounter pressCounter(input);
    // Order matters: input is sampled before the UI takes its share; the world is drawn, then
    // the UI over it; the render system presents at the end of the frame, then screenshots.
    rt.AddSystem(&input);
    rt.AddSystem(&audioClock);
    rt.AddSystem(&remote);
    rt.AddSystem(&renderSystem);
    rt.AddSystem(&ui);
    platformServices.ads().SetScreen(renderer.get(), &fonts, &input);
    rt.AddSystem(&platformServices.ads());
    rt.AddSystem(&languageKey);
    rt.AddSystem(&pressCounter);
    rt.AddSystem(&strip);
    rt.AddSystem(&flush);

    Report::SetSection("physics", [&rt] {
        std::vector<Rigidbody2D*> bodies;
        rt.scene().FindComponents(bodies);
        nlohmann::json list = nlohmann::json::array();
        for (auto* b : bodies) {
            Vec3 p = b->transform().position();
            list.push_back({{"name", b->gameObject()->FullName()},
                            {"position", {p.x, p.y}},
                            {"rotation", b->transform().rotation()},
                            {"awake", b->IsAwake()}});
        }
        return nlohmann::json{{"bodies", list}};
    });

    Report::SetSection("core", [] {
        return Larkmoor::Game::Inst ? Larkmoor::MakeCoreReport(*Larkmoor::Game::Inst).ToJson()
                                    : nlohmann::json();
    });
    Report::SetSection("ui", [&ui, &rt, &loc, &pressCounter] {
        nlohmann::json controls = nlohmann::json::array();
        for (const auto& c : Larkmoor::ListInteractableControls(ui, rt.scene()))
            controls.push_back(
                {{"name", c.objectName},
                 {"path", c.path},
                 {"kind", c.kind},
                 {"label", c.label},
                 {"rect", {c.screenRect.x, c.screenRect.y, c.screenRect.width, c.screenRect.height}},
                 {"enabled", c.enabled},
                 {"clicks", c.clicks}});
        return nlohmann::json{
            {"language", std::string(Larkmoor::LocLanguageName(loc->currentLanguage))},
            {"pointerOverUI", ui.pressConsumed()},
            {"currencyStars",
             Larkmoor::TextFieldNoLoc::GetUpdateEvent(Larkmoor::TextFieldDataField::TotalStars).currentValue},
            {"currencyCoins",
             Larkmoor::IntField::GetUpdateEvent(Larkmoor::IntField::DataField::TotalCoins).currentValue},
            {"pressesTakenByUI", pressCounter.takenByUI},
            {"pressesReachingGame", pressCounter.reachingGame},
            {"controls", controls}};
    });

    std::unique_ptr<Larkmoor::CommandLineLevelEntry> levelEntry;
    try {
        if (o.uiGallery) {
            Larkmoor::BuildUiGallery(rt.scene());
        } else {
            rt.scene().Instantiate(*mainScene);
            BuildGameScreens(rt.scene(), assets, dataDir);
            // Lines cost what they measure: every point lies exactly one spacing from the last.
            Larkmoor::CreateDrawingManager(rt.scene(), drawingTemplates)->forceEqualVertDistance = true;
            Larkmoor::EnsureRoundFlow(rt.scene());
            std::string error;
            levelEntry = Larkmoor::MakeCommandLineLevelEntry(
                o.level.empty() ? std::nullopt : std::optional<std::string_view>(o.level), o.drawHint,
                &error);
            if (!error.empty()) {
                std::fprintf(stderr, "larkmoor: %s\n", error.c_str());
                return 1;
            }
            if (levelEntry) rt.AddSystem(levelEntry.get());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "larkmoor: the game could not start: %s\n", e.what());
        return 1;
    }
    // The scene is built: choose the language (the player's choice, --language, or the device's).
    if (!o.language.empty()) {
        auto parsed = Larkmoor::ParseLocLanguage(o.language);
        Larkmoor::LocLanguages chosen = parsed ? *parsed : Larkmoor::LocLanguageFromLocale(o.language);
        loc->Start(chosen);
        loc->SetLanguage(chosen);  // for this run only; the saved choice stays
    } else {
        loc->Start();
    }

    FixedClock fixedClock(1.0 / 60.0);
    RealClock realClock;
    Clock& clock = o.headless ? static_cast<Clock&>(fixedClock) : static_cast<Clock&>(realClock);
    clock.NextFrameDelta();
    std::vector<InputEvent> ignored;  // window events while a script drives the pointer
    for (int i = 0; frames < 0 || i < frames; ++i) {
        rt.Frame(clock.NextFrameDelta());
        if (windowInput && windowInput != inputSource) {
            ignored.clear();
            windowInput->Poll(rt.time().frameCount(), ignored);
        }
        if (windowInput && windowInput->quitRequested()) break;
    }

    int code = 0;
    if (!o.screenshot.empty() && !renderer->WritePng(o.screenshot)) {
        std::fprintf(stderr, "larkmoor: cannot write the screenshot to %s\n", o.screenshot.c_str());
        code = 1;
    }
    if (!o.report.empty() && !WriteReport(o.report, rt, o)) code = 1;
    store->Flush();
    if (levelEntry) rt.RemoveSystem(levelEntry.get());
    content.SetRoot({});  // the templates go while everything they refer to still exists
    for (const char* section : {"store", "physics", "core", "ui"}) Report::RemoveSection(section);
    Input::SetCurrent(nullptr);
    AudioPlayer::SetCurrent(nullptr);
    return code;
}

}  // namespace larkmoor_app
