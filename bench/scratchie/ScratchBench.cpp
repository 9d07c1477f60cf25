// Scratching the foil: a stroke 512 texels long with a radius of 20 painted into a 1024 x 1024
// mask in segments of the minimum step, with four prizes listening, against the floor: a plain
// loop clearing the same texels. Painting allocates nothing once warm (checked here as well).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/FloorReport.h"
#include "engine/render/Texture.h"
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

// A prize's grid that counts what it hears, as the card's prizes do.
struct Prize : Larkmoor::IPixelListener {
    Larkmoor::CoverageGrid grid;
    void CheckPixel(int _x, int _y) override {
        if (grid.Uncover(_x, _y) && grid.UncoveredTo(-1)) std::abort();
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
    // Four prizes of 75 x 75 cells along the stroke and one beside it.
    std::vector<Prize> prizes(4);
    auto solid = std::make_shared<lark::Texture>(8, 8, Color32{1, 1, 1, 255});
    for (int i = 0; i < 4; ++i) {
        const Vec2 at =
            i < 3 ? stroke.from + stroke.dir * (100.0f + 150.0f * i) - Vec2{37, 37} : Vec2{100, 900};
        prizes[static_cast<size_t>(i)].grid.Build({75, 75}, {static_cast<int>(at.x), static_cast<int>(at.y)},
                                                  solid.get(), {150, 150}, {}, 0.25f);
    }
    auto listen = [&] {
        for (Prize& p : prizes) r.Subscribe(&p, p.grid.Area());
    };
    auto reset = [&] {
        for (Prize& p : prizes)
            p.grid.Build(p.grid.checkRes, p.grid.checkPos, solid.get(), {150, 150}, {}, 0.25f);
        r.Clear(kFoil);
    };
    listen();

    // The floor's texels: the ones the stroke clears, row by row, found by painting it once.
    stroke.Paint(r);
    std::vector<std::array<int, 3>> spans;  // y, x0, x1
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
    long cleared = 0;
    for (const auto& s : spans) cleared += s[2] - s[1] + 1;
    // The premise: the band is about 512 x 40 texels, and the three prizes on it heard it.
    if (cleared < 512 * 40 * 0.9 || cleared > 552 * 42) {
        state.SkipWithError("the stroke did not clear a band of the expected size");
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (prizes[static_cast<size_t>(i)].grid.hiddenPixels ==
            prizes[static_cast<size_t>(i)].grid.totalPixels) {
            state.SkipWithError("a prize on the stroke heard nothing");
            return;
        }
    std::vector<Color32> plain(static_cast<size_t>(kSize) * kSize, kFoil);

    double ours = 0, floor = 0;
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
        for (const auto& s : spans) {
            Color32* row = plain.data() + static_cast<size_t>(s[0]) * kSize;
            for (int x = s[1]; x <= s[2]; ++x) row[x] = kClear;
        }
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        auto t2 = lark::bench::Clock::now();
        ours += lark::bench::Seconds(t0, t1);
        floor += lark::bench::Seconds(t1, t2);
    }
    if (allocations != 0) {
        state.SkipWithError("painting allocated once warm");
        return;
    }
    state.counters["texels"] = static_cast<double>(cleared);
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
