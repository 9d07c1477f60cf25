// One colouring fill of a 1024 x 1024 area (finding the area, then painting it in one flat
// colour) against the floor: one memcpy of the whole texture.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/FloorReport.h"
#include "engine/render/RenderTypes.h"
#include "game/minigames/ColourFill.h"

namespace {

constexpr int kSize = 1024;

void BM_FillLargeArea(benchmark::State& state) {
    using Larkmoor::TexelKind;
    // A frame of line art two texels thick round one open area.
    std::vector<TexelKind> kinds(static_cast<size_t>(kSize) * kSize, TexelKind::Area);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2)
                kinds[static_cast<size_t>(y) * kSize + x] = TexelKind::Outline;
    const int expected = (kSize - 4) * (kSize - 4);
    std::vector<lark::Color32> texels(kinds.size()), copy(kinds.size());
    Larkmoor::FillRegion region;
    region.Reserve(kSize, kSize);
    const Larkmoor::FillSource source{{200, 80, 40, 255}, {200, 80, 40, 255}, nullptr};
    const int seed = kSize / 2 * kSize + kSize / 2;
    // Warm: the spans and the search stack reach their size.
    region.Compute(kinds, kSize, kSize, seed);

    double ours = 0, floor = 0;
    for (auto _ : state) {
        auto t0 = lark::bench::Clock::now();
        region.Compute(kinds, kSize, kSize, seed);
        Larkmoor::PaintRing(texels, kSize, region.Spans(), region.SeedX(), region.SeedY(), region.MaxRadius(),
                            -1, region.MaxRadius() + 1, source);
        benchmark::DoNotOptimize(texels.data());
        auto t1 = lark::bench::Clock::now();
        std::memcpy(copy.data(), texels.data(), texels.size() * sizeof(lark::Color32));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto t2 = lark::bench::Clock::now();
        ours += lark::bench::Seconds(t0, t1);
        floor += lark::bench::Seconds(t1, t2);
    }
    // The premise: the fill found and painted the whole area, and nothing of the frame.
    if (region.Count() != expected || texels[seed].r != 200 || texels[0].a != 0) {
        state.SkipWithError("the fill did not cover exactly the framed area");
        return;
    }
    lark::bench::Report(state, ours, floor, "memcpy_us");
}
BENCHMARK(BM_FillLargeArea)->Unit(benchmark::kMicrosecond);

}  // namespace
