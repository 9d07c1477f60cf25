#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/ContentCheck.h"
#include "app/GameScreens.h"
#include "app/LayoutTour.h"
#include "app/Registration.h"
#include "app/ScreenEntry.h"
#include "app/lab/Lab.h"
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
#include "engine/platformsvc/LocalNotifications.h"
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
#include "game/audio/GameSounds.h"
#include "game/core/CoreContext.h"
#include "game/core/CoreReport.h"
#include "game/core/Game.h"
#include "game/core/SaveData.h"
#include "game/core/Settings.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/DrawingManager.h"
#include "game/loc/DeviceLanguage.h"
#include "game/loc/LocManager.h"
#include "game/round/LevelEntry.h"
#include "game/round/RoundSetup.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/UiSetup.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/hud/SaveNotice.h"
#include "game/ui/hud/ScreenKit.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/panels/Notifiers.h"

namespace larkmoor_app {

using namespace lark;
namespace fs = std::filesystem;

namespace {

const char* kMainScene = "scenes/main.json";

// The shipped content: --assets, then $LARKMOOR_ASSETS, then the installed copy (share/larkmoor
// beside the binary's bin/), then an assets/ folder above the binary (a build in the source
// tree), then the source tree the binary was built from.
std::string FindAssets(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    if (const char* env = std::getenv("LARKMOOR_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (exe.parent_path() / LARKMOOR_DATA_FROM_BIN).lexically_normal();
        if (fs::exists(installed / kMainScene, ec)) return installed.string();
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "assets" / kMainScene, ec)) return (p / "assets").string();
    }
    return LARKMOOR_SOURCE_DIR "/assets";
}

// Commits the frame's settings writes at the end of every frame, and tells the player when
// progress stops being saved (from the start, or once a write failed).
class StoreFlush : public RuntimeSystem {
public:
    StoreFlush(SettingsStore& store, bool memoryOnly) : store_(store), memoryOnly_(memoryOnly) {}
    void EndFrame(Runtime& rt) override {
        store_.Flush();
        const bool saving = !memoryOnly_ && !store_.WritesPending();
        if (!saving && !told_) Larkmoor::ShowProgressNotSavedNotice(rt.scene());
        told_ = !saving;
    }

private:
    SettingsStore& store_;
    bool memoryOnly_;
    bool told_ = false;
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
    // Frames run before the counted ones (a screen tour's) move the last frame on; while they
    // run, none is the last.
    void SetLastFrame(int64_t frame) { lastFrame_ = frame; }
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
    int64_t lastFrame_;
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

// F11 or Alt+Enter in the window ("key fullscreen" in a script) switch between the window and
// the whole desktop.
class FullscreenKey : public RuntimeSystem {
public:
    FullscreenKey(Input& input, Renderer& renderer) : input_(input), renderer_(renderer) {}
    void LateFrame(Runtime&) override {
        if (input_.GetKeyDown(Key::Fullscreen)) renderer_.SetFullscreen(!renderer_.Fullscreen());
    }

private:
    Input& input_;
    Renderer& renderer_;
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

bool WriteReport(const std::string& path, Runtime& rt, const Options& o, const std::string& assets) {
    nlohmann::json j;
    j["version"] = LARKMOOR_VERSION;
    j["assets"] = assets;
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

// A start-up step that cannot go on: its message is printed and the run ends with 1.
struct StartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- open the store -----------------------------------------------------------------------------

// Saved progress first: a damaged file is kept aside and said so, never overwritten.
// *memoryOnly says that the store has no file to save to at all.
std::unique_ptr<SettingsStore> OpenStore(const std::string& dataDir, bool* memoryOnly) {
    StoreOpenReport report;
    std::unique_ptr<SettingsStore> store = SqliteSettingsStore::Open(SettingsFilePath(dataDir), &report);
    if (report.status != StoreOpenStatus::Ok) std::fprintf(stderr, "larkmoor: %s\n", report.message.c_str());
    *memoryOnly = report.status == StoreOpenStatus::FellBackToMemory && !store->WritesPending();
    Report::SetSection("store", [report, s = store.get(), noFile = *memoryOnly] {
        const char* status = report.status == StoreOpenStatus::Ok                    ? "ok"
                             : report.status == StoreOpenStatus::RecoveredFromDamage ? "recovered"
                                                                                     : "memory";
        return nlohmann::json{{"status", status},
                              {"path", report.path},
                              {"asidePath", report.asidePath},
                              {"message", report.message},
                              {"saving", !noFile && !s->WritesPending()},
                              {"unsaved", s->Unsaved()}};
    });
    return store;
}

// Save backup: replaces or writes the whole store, then stops.
int RunSaveBackup(SettingsStore& store, const Options& o) {
    std::string error;
    bool ok = o.exportSave.empty() ? Larkmoor::ImportSave(store, o.importSave, &error)
                                   : Larkmoor::ExportSave(store, o.exportSave, &error);
    store.Flush();
    if (!ok) {
        std::fprintf(stderr, "larkmoor: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// --- load content -------------------------------------------------------------------------------

struct LoadedContent {
    std::string assets;
    const GameObject* mainScene = nullptr;
    std::unique_ptr<Larkmoor::LocManager> loc;
};

// Refuses to run half-loaded: a malformed scene or text table stops the game, naming the place.
// The problems of the content tree, listed as --check-content prints them.
std::string ProblemList(const std::vector<std::string>& problems, size_t most) {
    std::string out;
    for (size_t i = 0; i < problems.size() && i < most; ++i) out += "\n  " + problems[i];
    if (problems.size() > most) out += "\n  ... and " + std::to_string(problems.size() - most) + " more";
    return out;
}

// The content library rooted at the content to use, with every problem of its tree.
std::vector<std::string> RootAndCheckContent(const std::string& assets) {
    RegisterComponents();
    ContentLibrary::Global().SetRoot(assets);
    return CheckContent(assets);
}

LoadedContent LoadContent(const Options& o, SettingsStore& store) {
    LoadedContent c;
    c.assets = FindAssets(o);
    // A tree with a broken file would fail somewhere in the middle of a game: refuse it now.
    if (auto problems = RootAndCheckContent(c.assets); !problems.empty())
        throw StartError("the game content in " + c.assets + " has " + std::to_string(problems.size()) +
                         " problem(s) (larkmoor --check-content lists them all):" + ProblemList(problems, 5));
    try {
        c.mainScene = &ContentLibrary::Global().Template(kMainScene);
    } catch (const ContentError& e) {
        throw StartError(std::string("cannot load the game content: ") + e.what());
    }
    try {
        c.loc = std::make_unique<Larkmoor::LocManager>(c.assets, store);
    } catch (const std::exception& e) {
        throw StartError(std::string("cannot load the text table: ") + e.what());
    }
    c.loc->AddLanguageListener([](Larkmoor::LocLanguages l) { Larkmoor::ApplyLanguageFace(l); });
    return c;
}

// --- set up the platform ------------------------------------------------------------------------

// Adverts: headless runs get instant ones unless told otherwise, so no run waits for a tap.
void ChooseAdsMode(const Options& o) {
    if (!o.ads.empty())
        SetAdsModeOverride(ParseAdsMode(o.ads));
    else if (o.headless)
        SetAdsModeOverride(AdsMode::Instant);
}

std::shared_ptr<ScriptedInputSource> LoadScript(const Options& o) {
    if (o.input.empty()) return nullptr;
    std::vector<ScriptedEvent> events;
    std::string error;
    if (!LoadInputScript(o.input, events, &error)) throw StartError(error);
    return std::make_shared<ScriptedInputSource>(std::move(events));
}

std::unique_ptr<Renderer> OpenScreen(const Options& o) {
    if (o.headless) {
        auto renderer = CreateSoftwareRenderer(o.width, o.height);
        if (!renderer) throw StartError("cannot create the headless renderer");
        return renderer;
    }
    auto renderer = CreateWindowRenderer("Larkmoor", o.width, o.height);
    if (!renderer) throw StartError("no window could be opened (no display?); try --headless");
    return renderer;
}

std::unique_ptr<AudioPlayer> OpenAudio(const Options& o) {
    if (o.headless) return std::make_unique<SilentAudioPlayer>(Larkmoor::BuildGameSoundBank());
    return std::make_unique<MixerAudioPlayer>(Larkmoor::BuildGameSoundBank());
}

// What a run plays on: platform services, tunables, pointer input, the screen and sound. The
// scene is torn down while all of it still exists.
struct Platform {
    Platform(const Options& o, const std::string& dataDir, const std::string& assets, SettingsStore& store)
        : services(fs::path(dataDir), o.headless),
          installedServices(services.services()),
          remote(fs::path(dataDir) / "remote_settings.json",
                 fs::path(dataDir) / "remote_settings.cache.json"),
          script(LoadScript(o)),
          renderer(OpenScreen(o)),
          windowInput(o.headless ? nullptr : std::make_shared<SdlInputSource>()),
          audio(OpenAudio(o)),
          coreContext({&store, &remote, audio.get(), assets}) {
        remote.UseFirstStartValues(fs::path(assets) / "content" / "remote_settings.json");
        inputSource = script ? std::shared_ptr<InputSource>(script) : windowInput;
        AudioPlayer::SetCurrent(audio.get());
        Larkmoor::SimpleFTUE::store = &store;  // first-time hints remember what was shown
    }
    ~Platform() { Larkmoor::SimpleFTUE::store = nullptr; }
    int64_t ScriptEnd() const { return script ? script->lastFrame() : 0; }

    LocalPlatformServices services;
    ScopedPlatformServices installedServices;
    FileRemoteSettings remote;
    std::shared_ptr<ScriptedInputSource> script;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<SdlInputSource> windowInput;
    std::shared_ptr<InputSource> inputSource;  // the script when there is one, else the window
    std::unique_ptr<AudioPlayer> audio;
    Larkmoor::ScopedCoreContext coreContext;
    // Templates the drawing manager draws with; they outlive the scene.
    Larkmoor::DrawingTemplates drawingTemplates;
};

// --- add systems --------------------------------------------------------------------------------

// The frames to run: --frames, else headless until the script ends plus a second (or 600).
int FrameCount(const Options& o, int64_t scriptEnd) {
    if (o.frames >= 0 || !o.headless) return o.frames;
    if (!o.checkLayout.empty()) return 0;
    if (scriptEnd > 0) return static_cast<int>(scriptEnd) + 60;
    if (!o.screen.empty() || !o.popup.empty()) return 1;  // the screen as it was reached
    return 600;
}

// The runtime and every system of the frame loop.
struct Systems {
    Systems(const Options& o, Platform& p, SettingsStore& store, bool storeMemoryOnly, int frames)
        : physics(rt),
          flush(store, storeMemoryOnly),
          renderSystem(*p.renderer),
          ui(&input, p.renderer.get(), &fonts),
          audioClock(*p.audio),
          strip(*p.renderer, o, frames),
          languageKey(input, o.uiGallery),
          fullscreenKey(input, *p.renderer),
          pressCounter(input) {
        if (!o.record.empty()) {
            auto recorder = std::make_shared<InputRecorder>(o.record);
            if (!recorder->ok()) throw StartError("cannot write the input recording to " + o.record);
            input.SetRecorder(recorder);
        }
        Input::SetCurrent(&input);
        input.SetSource(p.inputSource);
        // The window's focus changes, or a script's, reach whoever listens for them; while the
        // window is away the game holds still and silent, and goes on where it was.
        input.onFocus = [this, &audio = *p.audio](bool focus) {
            PlatformFocus::Instance().Notify(focus);
            rt.held = !focus;
            audio.SetPaused(!focus);
        };
        if (!o.screenshotDir.empty()) {
            std::error_code ec;
            fs::create_directories(o.screenshotDir, ec);
        }
        // Order matters: input is sampled before the UI takes its share; the world is drawn, then
        // the UI over it; the render system presents at the end of the frame, then screenshots.
        rt.AddSystem(&input);
        rt.AddSystem(&audioClock);
        rt.AddSystem(&p.remote);
        rt.AddSystem(&renderSystem);
        rt.AddSystem(&ui);
        p.services.ads().SetScreen(p.renderer.get(), &fonts, &input);
        rt.AddSystem(&p.services.ads());
        rt.AddSystem(&p.services.notifications());
        rt.AddSystem(&languageKey);
        rt.AddSystem(&fullscreenKey);
        rt.AddSystem(&pressCounter);
        rt.AddSystem(&strip);
        rt.AddSystem(&flush);
    }

    Runtime rt;
    PhysicsSystem physics;
    Input input;
    StoreFlush flush;
    RenderSystem renderSystem;
    FontLibrary fonts;
    UISystem ui;
    AudioClock audioClock;
    ScreenshotStrip strip;
    LanguageKey languageKey;
    FullscreenKey fullscreenKey;
    PressCounter pressCounter;
};

// --- report sections ----------------------------------------------------------------------------

constexpr const char* kRunSections[] = {"store", "physics", "core", "ui", "links", "clock"};

// The settings' sound and music categories as the player hears them: the player's `level`,
// `muted`, and the `volume` heard (the game's own volume times the level, 0 while muted).
nlohmann::json AudioCategoryReport(const AudioPlayer& _audio) {
    nlohmann::json out = nlohmann::json::object();
    if (!Larkmoor::Settings::Inst) return out;
    for (const auto* list :
         {&Larkmoor::Settings::Inst->soundCategories, &Larkmoor::Settings::Inst->musicCategories})
        for (const std::string& c : *list)
            out[c] = {{"level", _audio.CategoryLevel(c)},
                      {"muted", _audio.CategoryMuted(c)},
                      {"volume", _audio.CategoryVolume(c)}};
    return out;
}

void AddReportSections(Systems& s, Platform& p, const Larkmoor::LocManager& loc) {
    // Links the player asked to open: launched with the desktop's opener, or only recorded
    // in headless runs.
    Report::SetSection("links", [&urls = p.services.urls()] {
        return nlohmann::json{{"opener", std::string(urls.Method())},
                              {"opened", urls.opened()},
                              {"refused", urls.refused()},
                              {"files", urls.filesOpened()}};
    });
    Report::SetSection("physics", [&rt = s.rt] {
        std::vector<Rigidbody2D*> bodies;
        rt.scene().FindComponents(bodies);
        nlohmann::json list = nlohmann::json::array();
        for (auto* b : bodies) {
            Vec3 at = b->transform().position();
            list.push_back({{"name", b->gameObject()->FullName()},
                            {"position", {at.x, at.y}},
                            {"rotation", b->transform().rotation()},
                            {"awake", b->IsAwake()}});
        }
        return nlohmann::json{{"bodies", list}};
    });

    Report::SetSection("core", [] {
        return Larkmoor::Game::Inst ? Larkmoor::MakeCoreReport(*Larkmoor::Game::Inst).ToJson()
                                    : nlohmann::json();
    });
    Report::SetSection("ui", [&s, &p, &loc] {
        nlohmann::json controls = nlohmann::json::array();
        for (const auto& c : Larkmoor::ListInteractableControls(s.ui, s.rt.scene()))
            controls.push_back(
                {{"name", c.objectName},
                 {"path", c.path},
                 {"kind", c.kind},
                 {"label", c.label},
                 {"rect", {c.screenRect.x, c.screenRect.y, c.screenRect.width, c.screenRect.height}},
                 {"enabled", c.enabled},
                 {"clicks", c.clicks},
                 {"hittable", c.hittable}});
        return nlohmann::json{
            {"language", std::string(Larkmoor::LocLanguageName(loc.currentLanguage))},
            {"pointerOverUI", s.ui.pressConsumed()},
            {"currencyStars",
             Larkmoor::TextFieldNoLoc::GetUpdateEvent(Larkmoor::TextFieldDataField::TotalStars).currentValue},
            {"currencyCoins",
             Larkmoor::IntField::GetUpdateEvent(Larkmoor::IntField::DataField::TotalCoins).currentValue},
            {"pressesTakenByUI", s.pressCounter.takenByUI},
            {"pressesReachingGame", s.pressCounter.reachingGame},
            {"soundMuted", Larkmoor::Settings::Inst && Larkmoor::Settings::Inst->SoundMuted()},
            {"musicMuted", Larkmoor::Settings::Inst && Larkmoor::Settings::Inst->MusicMuted()},
            {"soundVolume", Larkmoor::Settings::Inst ? Larkmoor::Settings::Inst->SoundVolume() : 1.0f},
            {"musicVolume", Larkmoor::Settings::Inst ? Larkmoor::Settings::Inst->MusicVolume() : 1.0f},
            {"audioCategories", AudioCategoryReport(*p.audio)},
            {"comingSoonShowing", Larkmoor::ComingSoonNotice::AnyShowing(s.rt.scene())},
            {"soundsStarted",
             lark::AudioPlayer::Current() ? lark::AudioPlayer::Current()->TotalPlayCount() : 0},
            {"quickPlay",
             {{"season", Larkmoor::PNL_GameSelect::quickPlaySeasonIndex},
              {"sketchbook", Larkmoor::PNL_GameSelect::quickPlaySketchbookIndex},
              {"level", Larkmoor::PNL_GameSelect::quickPlayLevelIndex},
              {"number", Larkmoor::PNL_GameSelect::QuickPlayLevel()}}},
            {"held", s.rt.held},
            {"soundPaused", p.audio->Paused()},
            {"fullscreen", p.renderer->Fullscreen()},
            {"controls", controls}};
    });
}

// --- build the scene ----------------------------------------------------------------------------

// The main scene and the game's screens (or the gallery); the command line's level entry when
// --level asks for one.
std::unique_ptr<Larkmoor::CommandLineLevelEntry> BuildScene(const Options& o, const LoadedContent& content,
                                                            const std::string& dataDir, Platform& p,
                                                            Scene& scene) {
    if (o.uiGallery) {
        Larkmoor::BuildUiGallery(scene);
        return nullptr;
    }
    scene.Instantiate(*content.mainScene);
    BuildGameScreens(scene, content.assets, dataDir);
    // Lines cost what they measure: every point lies exactly one spacing from the last. They
    // weigh what they measure too: a short stroke is light (a 2-unit one weighs about what
    // the character does), so a dab of pencil dropped on the character does not crush it.
    Larkmoor::DrawingManager* drawing = Larkmoor::CreateDrawingManager(scene, p.drawingTemplates);
    drawing->forceEqualVertDistance = true;
    drawing->dynamicMass = true;
    drawing->massScale = 0.025f;
    Larkmoor::EnsureRoundFlow(scene);
    std::string error;
    // The screen tour enters its own level (--level's, when given).
    const bool touring = !o.screen.empty() || !o.checkLayout.empty();
    auto entry = Larkmoor::MakeCommandLineLevelEntry(
        o.level.empty() || touring ? std::nullopt : std::optional<std::string_view>(o.level), o.drawHint,
        &error);
    if (!error.empty()) throw StartError(error);
    if (entry && o.drawHintEveryLevel) entry->DrawInEveryLevel();
    return entry;
}

// The scene is built: choose the language (the player's choice, --language, or the device's).
void StartLanguage(const Options& o, Larkmoor::LocManager& loc) {
    if (o.language.empty()) {
        loc.Start();
        return;
    }
    auto parsed = Larkmoor::ParseLocLanguage(o.language);
    Larkmoor::LocLanguages chosen = parsed ? *parsed : Larkmoor::LocLanguageFromLocale(o.language);
    loc.Start(chosen);
    loc.SetLanguage(chosen);  // for this run only; the saved choice stays
}

// --- main loop ----------------------------------------------------------------------------------

void RunFrames(const Options& o, int frames, Platform& p, Runtime& rt) {
    FixedClock fixedClock(1.0 / 60.0);
    RealClock realClock;
    Clock& clock = o.headless ? static_cast<Clock&>(fixedClock) : static_cast<Clock&>(realClock);
    clock.NextFrameDelta();
    std::vector<InputEvent> ignored;  // window events while a script drives the pointer
    for (int i = 0; frames < 0 || i < frames; ++i) {
        rt.Frame(clock.NextFrameDelta());
        if (p.windowInput && p.windowInput != p.inputSource) {
            ignored.clear();
            p.windowInput->Poll(rt.time().frameCount(), ignored);
        }
        if (p.windowInput && p.windowInput->quitRequested()) break;
        if (QuitRequested()) break;
    }
}

// The run's outputs: the last frame's screenshot and the report.
int WriteOutputs(const Options& o, Renderer& renderer, Runtime& rt, const std::string& assets) {
    int code = 0;
    if (!o.screenshot.empty() && !renderer.WritePng(o.screenshot)) {
        std::fprintf(stderr, "larkmoor: cannot write the screenshot to %s\n", o.screenshot.c_str());
        code = 1;
    }
    if (!o.report.empty() && !WriteReport(o.report, rt, o, assets)) code = 1;
    return code;
}

// The window keeps its size and fullscreen between runs (--size and --fullscreen say otherwise).
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

Options WithSavedWindow(Options o, const SettingsStore& store) {
    if (o.headless) return o;
    if (!o.sizeGiven) {
        o.width = std::clamp(store.GetInt(kWindowWidthKey, o.width), 64, 8192);
        o.height = std::clamp(store.GetInt(kWindowHeightKey, o.height), 64, 8192);
        o.fullscreen = o.fullscreen || store.GetInt(kWindowFullscreenKey, 0) != 0;
    }
    return o;
}

void SaveWindow(const Renderer& renderer, SettingsStore& store) {
    const bool fullscreen = renderer.Fullscreen();
    store.SetInt(kWindowFullscreenKey, fullscreen ? 1 : 0);
    if (fullscreen) return;  // the window's own size stays for when it comes back
    const Vec2Int size = renderer.WindowSize();
    store.SetInt(kWindowWidthKey, size.x);
    store.SetInt(kWindowHeightKey, size.y);
}

// --screen and --popup (their names were checked with the command line).
std::unique_ptr<ScreenEntry> MakeScreenEntry(const Options& o) {
    if (o.screen.empty() && o.popup.empty()) return nullptr;
    std::optional<Larkmoor::PopupIDs> popup;
    if (!o.popup.empty()) popup = Larkmoor::ParsePopupID(o.popup);
    return std::make_unique<ScreenEntry>(o.screen, popup);
}

// The game's local clock: from --now, or headless from the moment of launch, it runs with the
// frames so a headless run's calendar rules come out the same every time. In a window without
// --now it is the system clock.
std::unique_ptr<StartedClock> MakeStartedClock(const Options& o, Runtime& rt) {
    if (o.now.empty() && !o.headless) return nullptr;
    // A whole second, as stored dates are: what is read back equals what was written.
    SystemTime start = std::chrono::floor<std::chrono::seconds>(SystemClock().Now());
    if (const std::optional<LocalStart> t = ParseNow(o.now))
        start = FromLocal({t->year, t->month, t->day, t->hour, t->minute, 0});
    return std::make_unique<StartedClock>(start, rt);
}

int RunGame(const Options& given) {
    const std::string dataDir = given.dataDir.empty() ? DefaultDataDir() : given.dataDir;
    bool storeMemoryOnly = false;
    std::unique_ptr<SettingsStore> store = OpenStore(dataDir, &storeMemoryOnly);
    if (!given.exportSave.empty() || !given.importSave.empty()) return RunSaveBackup(*store, given);
    const Options o = WithSavedWindow(given, *store);

    LoadedContent content = LoadContent(o, *store);
    ChooseAdsMode(o);
    Platform platform(o, dataDir, content.assets, *store);
    if (o.fullscreen) platform.renderer->SetFullscreen(true);
    const int frames = FrameCount(o, platform.ScriptEnd());
    Systems systems(o, platform, *store, storeMemoryOnly, frames);
    AddReportSections(systems, platform, *content.loc);
    // Installed before the scene is built: the game reads the date as it starts.
    std::unique_ptr<StartedClock> startedClock = MakeStartedClock(o, systems.rt);
    std::optional<ScopedPlatformClock> clockInstalled;
    if (startedClock) clockInstalled.emplace(*startedClock);
    std::unique_ptr<ScreenEntry> screenEntry = MakeScreenEntry(o);
    if (!o.now.empty())
        Report::SetSection("clock", [&o] {
            return nlohmann::json{{"started", o.now},
                                  {"now", FormatDateTime(PlatformClock::Current().Now())}};
        });

    std::unique_ptr<Larkmoor::CommandLineLevelEntry> levelEntry;
    try {
        levelEntry = BuildScene(o, content, dataDir, platform, systems.rt.scene());
    } catch (const StartError&) {
        throw;
    } catch (const std::exception& e) {
        throw StartError(std::string("the game could not start: ") + e.what());
    }
    if (levelEntry) systems.rt.AddSystem(levelEntry.get());
    StartLanguage(o, *content.loc);

    int code = 0;
    if (screenEntry || !o.checkLayout.empty()) {
        TourDriver driver{[&rt = systems.rt](int n) {
                              for (int i = 0; i < n; ++i) rt.Frame(1.0 / 60.0);
                          },
                          o.level.empty() ? std::nullopt : Larkmoor::ParseLevelAddress(o.level)};
        systems.strip.SetLastFrame(std::numeric_limits<int64_t>::max());
        // The pointer script is written for the screen: its first frame comes once that shows.
        systems.input.SetSource(nullptr);
        driver.frames(2);  // the game starts (its first screens show) before the tour moves on
        if (!o.checkLayout.empty())
            code = RunLayoutCheck(o.checkLayout, driver, systems.ui, systems.rt.scene(), systems.fonts,
                                  *content.loc);
        else if (!screenEntry->Open(driver))
            code = 1;
        systems.input.SetSource(platform.inputSource, systems.rt.time().frameCount() + 1);
        systems.strip.SetLastFrame(systems.rt.time().frameCount() + std::max(frames, 0));
    }

    RunFrames(o, frames, platform, systems.rt);

    code = std::max(code, WriteOutputs(o, *platform.renderer, systems.rt, content.assets));
    if (!o.headless) SaveWindow(*platform.renderer, *store);
    store->Flush();
    if (levelEntry) systems.rt.RemoveSystem(levelEntry.get());
    ContentLibrary::Global().SetRoot({});  // the templates go while everything they refer to still exists
    for (const char* section : kRunSections) Report::RemoveSection(section);
    Input::SetCurrent(nullptr);
    AudioPlayer::SetCurrent(nullptr);
    return code;
}

// --check-content: the problems, then how many; 1 when there is any.
int CheckContentOnly(const Options& o) {
    const std::string assets = FindAssets(o);
    const auto problems = RootAndCheckContent(assets);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%s: %zu problem(s)\n", assets.c_str(), problems.size());
    ContentLibrary::Global().SetRoot({});
    return problems.empty() ? 0 : 1;
}

}  // namespace

int Run(const Options& o) {
    Random::Global().Seed(o.seed);
    if (o.checkContent) return CheckContentOnly(o);
    if (!o.labMode.empty()) return RunLab(o, FindAssets(o));
    try {
        return RunGame(o);
    } catch (const StartError& e) {
        std::fprintf(stderr, "larkmoor: %s\n", e.what());
        return 1;
    }
}

}  // namespace larkmoor_app
