// Whole frames of the shipped levels, the character walking on the level's hint line, each
// against a floor measured in the same run; "ratio" = ours / floor.
//   EngineFrame: a frame without rendering (input, scene callbacks, routines, the physics step
//     and its contacts) against raw Box2D stepping a copy of that frame's world.
//   HeadlessFrame: a frame whose pixels nobody sees, against the same frame with no renderer.
//   DrawnFrame: a frame drawn at 480x800, against one full-screen texture copy at that size.
// Each case checks its premise (the level started, the character there and alive, short of
// the goal, contacts in the world) and fails loudly when it does not hold; "moved" is how far
// the character walked meanwhile (survival levels keep it still). Beside the ratio of the mean
// times, "median_ratio" compares the median iteration of each side, which a busy machine's
// occasional preempted iteration does not move.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "bench/Box2DCopy.h"
#include "bench/FloorReport.h"
#include "tests/play/PlayScene.h"

namespace Larkmoor::playtest {
namespace {

using lark::bench::Clock;
using lark::bench::CopyWorld;
using lark::bench::CountContacts;
using lark::bench::Report;
using lark::bench::Samples;
using lark::bench::Seconds;
constexpr double kDt = 1.0 / 60.0;
constexpr int kFrames = 100;  // counted frames a repetition: short of every level's goal

// One shipped level entered through the real game, its hint line drawn by the pointer and
// the character set walking on it.
class WalkingLevel : public PlayScene {
public:
    void TestBody() override {}
    using PlayScene::Physics;
    using PlayScene::Renderer;
    using PlayScene::RenderSystem;
    using PlayScene::runtime;

    // Returns what went wrong, or an empty string.
    std::string Start(const LevelRef& ref, bool render) {
        if (render) WithRenderer();
        Enter(ref.season, ref.book, ref.level);
        if (!Segment()) return ref.path + ": the level was never shown";
        const std::vector<lark::Vec2> hint = HintLine();
        if (hint.empty()) return ref.path + ": no hint line";
        Drag(hint);
        if (!RunUntil([] { return Game::LevelStarted; }, 1.0f)) return ref.path + ": the level never started";
        Frames(20);
        startX_ = CharacterX();
        return {};
    }
    float Moved() const { return CharacterX() - startX_; }
    float CharacterX() const { return Character() ? Character()->transform().position().x : 0; }
    // The premise after the counted frames.
    std::string Check(const LevelRef& ref) const {
        if (Deaths() != 0) return ref.path + ": the character died in the counted frames";
        if (Flow().GoalReached()) return ref.path + ": the goal came inside the counted frames";
        if (!Character() || !Character()->gameObject()->activeInHierarchy())
            return ref.path + ": no character in the level";
        return {};
    }

private:
    float startX_ = 0;
};

void EngineFrame(benchmark::State& state, const LevelRef& ref) {
    WalkingLevel level;
    if (std::string e = level.Start(ref, false); !e.empty()) return state.SkipWithError(e.c_str());
    lark::PhysicsWorld& world = level.Physics().world();
    double ours = 0, floor = 0;
    int skipped = 0, contacts = 0;
    Samples samples(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        std::unique_ptr<b2World> copy = CopyWorld(world.Box2DWorld(), &skipped);
        contacts += CountContacts(*copy);
        const uint64_t steps = world.StepCount();
        auto t0 = Clock::now();
        level.runtime().Frame(kDt);
        auto t1 = Clock::now();
        for (uint64_t s = steps; s < world.StepCount(); ++s) copy->Step(static_cast<float>(kDt), 8, 3);
        auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        floor += Seconds(t1, t2);
        samples.Add(Seconds(t0, t1), Seconds(t1, t2));
    }
    if (std::string e = level.Check(ref); !e.empty()) return state.SkipWithError(e.c_str());
    if (skipped) return state.SkipWithError("the world holds joints the copy cannot make");
    if (contacts == 0) return state.SkipWithError("the copied world has no contacts");
    Report(state, ours, floor, "raw_box2d_us");
    samples.Report(state, "raw_box2d_us");
    state.counters["moved"] = level.Moved();
    state.counters["contacts"] = contacts / static_cast<double>(state.iterations());
}

void HeadlessFrame(benchmark::State& state, const LevelRef& ref) {
    WalkingLevel level;
    if (std::string e = level.Start(ref, true); !e.empty()) return state.SkipWithError(e.c_str());
    lark::Renderer& renderer = *level.Renderer();
    lark::RenderSystem* drawing = level.RenderSystem();
    renderer.SetPixelsDiscarded(true);
    double ours = 0, floor = 0;
    bool drawingFirst = true;  // alternates, so neither side always gets the colder frame
    Samples samples(static_cast<size_t>(state.max_iterations));
    auto timedFrame = [&](bool withRenderer) {
        if (!withRenderer) level.runtime().RemoveSystem(drawing);
        auto t0 = Clock::now();
        level.runtime().Frame(kDt);
        auto t1 = Clock::now();
        if (!withRenderer) level.runtime().AddSystem(drawing);
        (withRenderer ? ours : floor) += Seconds(t0, t1);
        return Seconds(t0, t1);
    };
    for (auto _ : state) {
        const double first = timedFrame(drawingFirst);
        const double second = timedFrame(!drawingFirst);
        samples.Add(drawingFirst ? first : second, drawingFirst ? second : first);
        drawingFirst = !drawingFirst;
    }
    if (std::string e = level.Check(ref); !e.empty()) return state.SkipWithError(e.c_str());
    Report(state, ours, floor, "no_renderer_us");
    samples.Report(state, "no_renderer_us");
}

// SDL's software renderer on a surface like the game's, copying a full-screen texture.
class TextureCopy {
public:
    TextureCopy(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        texture_ = sdl_ ? SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h)
                        : nullptr;
        if (texture_) {
            std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u);
            SDL_UpdateTexture(texture_, nullptr, pixels.data(), w * 4);
        }
    }
    ~TextureCopy() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return texture_ != nullptr; }
    void Copy() {
        SDL_RenderCopy(sdl_, texture_, nullptr, nullptr);
        SDL_RenderFlush(sdl_);
    }
    uint32_t Probe() const { return static_cast<const uint32_t*>(surface_->pixels)[surface_->w + 1]; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

void DrawnFrame(benchmark::State& state, const LevelRef& ref) {
    WalkingLevel level;
    if (std::string e = level.Start(ref, true); !e.empty()) return state.SkipWithError(e.c_str());
    lark::Renderer& renderer = *level.Renderer();
    if (renderer.Size().x != 480 || renderer.Size().y != 800) return state.SkipWithError("not 480x800");
    renderer.SetPixelsDiscarded(false);
    TextureCopy copy(480, 800);
    if (!copy.ok()) return state.SkipWithError("no SDL texture for the floor");
    double ours = 0, floor = 0;
    int triangles = 0;
    double redrawnPixels = 0, drawnTriangles = 0;
    const int layerRedraws = renderer.layerRedraws();
    Samples samples(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto t0 = Clock::now();
        level.runtime().Frame(kDt);
        auto t1 = Clock::now();
        copy.Copy();
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(copy.Probe());
        triangles += renderer.Stats().triangles;
        redrawnPixels += renderer.Stats().redrawnPixels;
        drawnTriangles += renderer.Stats().drawnTriangles;
        ours += Seconds(t0, t1);
        floor += Seconds(t1, t2);
        samples.Add(Seconds(t0, t1), Seconds(t1, t2));
    }
    if (std::string e = level.Check(ref); !e.empty()) return state.SkipWithError(e.c_str());
    if (triangles == 0) return state.SkipWithError("nothing was drawn");
    Report(state, ours, floor, "texture_copy_us");
    samples.Report(state, "texture_copy_us");
    state.counters["triangles"] = triangles / static_cast<double>(state.iterations());
    state.counters["redrawn_px"] = redrawnPixels / static_cast<double>(state.iterations());
    state.counters["drawn_triangles"] = drawnTriangles / static_cast<double>(state.iterations());
    state.counters["layer_redraws"] = renderer.layerRedraws() - layerRedraws;
}

}  // namespace
}  // namespace Larkmoor::playtest

int main(int argc, char** argv) {
    using namespace Larkmoor::playtest;
    for (const LevelRef& ref : ShippedLevels()) {
        const std::string name =
            std::to_string(ref.season) + ":" + std::to_string(ref.book) + ":" + std::to_string(ref.level);
        // The headless case runs two frames an iteration.
        for (auto [kind, fn, iterations] : {std::tuple{"EngineFrame/", &EngineFrame, kFrames},
                                            std::tuple{"HeadlessFrame/", &HeadlessFrame, kFrames / 2},
                                            std::tuple{"DrawnFrame/", &DrawnFrame, kFrames}})
            benchmark::RegisterBenchmark((std::string(kind) + name).c_str(), fn, ref)
                ->Iterations(iterations)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
