// Scratching the foil: a stroke 512 texels long with a radius of 20 painted into a 1024 x 1024
// mask in segments of the minimum step, with four prizes listening (three on the stroke), against
// the floor: a plain loop clearing the same texels, row run by row run as the stroke writes them
// (found by painting it once). The union of those texels cleared once each, the cheapest
// possible clearing, is shown too ("union_us"). Painting allocates nothing once warm (checked).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/FloorReport.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/scratchie/PNL_Scratchie.h"
#include "game/scratchie/Rasteriser.h"
#include "game/scratchie/UI_ScratchieObject.h"

namespace {

long gAllocations = 0;
bool gCounting = false;

}  // namespace

void* operator new(std::size_t _n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(_n ? _n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* _p) noexcept {
    std::free(_p);
}
void operator delete(void* _p, std::size_t) noexcept {
    std::free(_p);
}

namespace {

using lark::Color32;
using lark::Vec2;

constexpr int kSize = 1024;
constexpr float kRadius = 20;
constexpr float kLength = 512;
constexpr float kStep = 5;
constexpr Color32 kFoil{200, 200, 210, 255}, kClear{0, 0, 0, 0};

// Hears every write as row runs, clamped into the mask.
struct RunRecorder : Larkmoor::IPixelListener {
    std::vector<std::array<int, 3>> runs;  // y, x0, x1
    void CheckPixel(int _x, int _y) override { CheckRow(_y, _x, _x); }
    void CheckRow(int _y, int _x0, int _x1) override {
        runs.push_back({_y, std::clamp(_x0, 0, kSize - 1), std::clamp(_x1, 0, kSize - 1)});
    }
};

// The stroke, along `_dir`, from (256, 512 - 256 * dir.y) on.
struct Stroke {
    Vec2 from, dir;
    void Paint(Larkmoor::Rasteriser& _r) const {
        Vec2 last = from;
        Larkmoor::BandEdge edge = Larkmoor::StartEdge(last, last + dir, kRadius);
        for (float t = kStep; t <= kLength + 0.01f; t += kStep) {
            const Vec2 to = from + dir * t;
            edge = Larkmoor::PaintBand(_r, edge, last, to, kRadius, kClear);
            last = to;
        }
    }
};

void Scratch(benchmark::State& state, Vec2 _dir) {
    auto texture = std::make_shared<lark::Texture>(kSize, kSize, kFoil);
    Larkmoor::Rasteriser r(texture);
    const Stroke stroke{{256, 512 - 256 * _dir.y}, _dir.Normalized()};
    // Four prizes of 75 x 75 cells: three along the stroke and one beside it. A prize's
    // anchored position is its top-left corner in card units, y down.
    lark::GameObject card("Card");
    card.AddComponent<lark::RectTransform>()->sizeDelta = {2.0f * kSize, 2.0f * kSize};
    auto* definition = card.AddComponent<Larkmoor::ScratchieDefinition>();
    std::vector<std::unique_ptr<lark::GameObject>> objects;
    std::vector<Larkmoor::UI_ScratchieObject*> prizes;
    auto solid = std::make_shared<lark::Texture>(8, 8, Color32{1, 1, 1, 255});
    for (int i = 0; i < 4; ++i) {
        const Vec2 at =
            i < 3 ? stroke.from + stroke.dir * (100.0f + 150.0f * i) - Vec2{37, 37} : Vec2{100, 900};
        objects.push_back(std::make_unique<lark::GameObject>("Prize"));
        auto* rt = objects.back()->AddComponent<lark::RectTransform>();
        rt->sizeDelta = {150, 150};
        rt->anchoredPosition = {at.x * 2, 2.0f * kSize - at.y * 2 - 150};
        prizes.push_back(objects.back()->AddComponent<Larkmoor::UI_ScratchieObject>());
    }
    std::vector<std::array<int, 3>> spans;  // the union, row by row: y, x0, x1
    // The prizes hidden again and the stroke's texels back to foil, the rest left as it is
    // (both loops then meet the texture equally warm).
    auto reset = [&] {
        for (Larkmoor::UI_ScratchieObject* p : prizes) {
            p->Init(definition, {}, {1, Larkmoor::RewardType::Coins, 10}, solid);
            r.Subscribe(p, p->grid.Area());
        }
        for (const auto& s : spans)
            std::fill(r.Pixels.begin() + s[0] * kSize + s[1], r.Pixels.begin() + s[0] * kSize + s[2] + 1,
                      kFoil);
    };
    reset();
    RunRecorder recorder;
    r.Subscribe(&recorder);

    stroke.Paint(r);
    r.Unsubscribe(&recorder);
    const std::vector<std::array<int, 3>>& runs = recorder.runs;
    for (int y = 0; y < kSize; ++y) {
        int x = 0;
        while (x < kSize) {
            if (r.Pixels[static_cast<size_t>(x + y * kSize)].a != 0) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < kSize && r.Pixels[static_cast<size_t>(x + y * kSize)].a == 0) ++x;
            spans.push_back({y, x0, x - 1});
        }
    }
    long cleared = 0, written = 0;
    for (const auto& s : spans) cleared += s[2] - s[1] + 1;
    for (const auto& s : runs) written += s[2] - s[1] + 1;
    // The premise: the band is about 512 x 40 texels, and the three prizes on it heard it.
    if (cleared < 512 * 40 * 0.9 || cleared > 552 * 42) {
        state.SkipWithError("the stroke did not clear a band of the expected size");
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (prizes[static_cast<size_t>(i)]->grid.hiddenPixels ==
            prizes[static_cast<size_t>(i)]->grid.totalPixels) {
            state.SkipWithError("a prize on the stroke heard nothing");
            return;
        }
    if (prizes[3]->grid.hiddenPixels != prizes[3]->grid.totalPixels) {
        state.SkipWithError("the prize beside the stroke heard it");
        return;
    }
    std::vector<Color32> plain(static_cast<size_t>(kSize) * kSize, kFoil);

    double ours = 0, floor = 0, once = 0;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        gAllocations = 0;
        gCounting = true;
        auto t0 = lark::bench::Clock::now();
        stroke.Paint(r);
        benchmark::DoNotOptimize(r.Pixels.data());
        auto t1 = lark::bench::Clock::now();
        gCounting = false;
        allocations += gAllocations;
        for (const auto& s : runs) {
            Color32* row = plain.data() + static_cast<size_t>(s[0]) * kSize;
            std::fill(row + s[1], row + s[2] + 1, kClear);
        }
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        auto t2 = lark::bench::Clock::now();
        for (const auto& s : spans) {
            Color32* row = plain.data() + static_cast<size_t>(s[0]) * kSize;
            std::fill(row + s[1], row + s[2] + 1, kFoil);
        }
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        auto t3 = lark::bench::Clock::now();
        ours += lark::bench::Seconds(t0, t1);
        floor += lark::bench::Seconds(t1, t2);
        once += lark::bench::Seconds(t2, t3);
    }
    if (allocations != 0) {
        state.SkipWithError("painting allocated once warm");
        return;
    }
    state.counters["texels"] = static_cast<double>(cleared);
    state.counters["writes"] = static_cast<double>(written);
    state.counters["union_us"] = once / static_cast<double>(state.iterations()) * 1e6;
    lark::bench::Report(state, ours, floor, "plain_loop_us");
}

void BM_ScratchStraight(benchmark::State& state) {
    Scratch(state, {1, 0});
}
void BM_ScratchDiagonal(benchmark::State& state) {
    Scratch(state, {1, 0.6f});
}
BENCHMARK(BM_ScratchStraight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScratchDiagonal)->Unit(benchmark::kMicrosecond);

}  // namespace
