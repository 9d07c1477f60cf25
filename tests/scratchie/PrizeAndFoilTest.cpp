// The prizes under the foil and the foil's stroke: a prize's coverage grid counts only what
// can be seen of it, it reveals exactly when at most a tenth of its visible cells is still
// hidden and never goes back; the foil paints nothing on the frame the finger goes down, moves
// on only in steps of the minimum distance, joins each segment to the last one's end edge, and
// a new round brings the whole foil back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scratchie/PNL_Scratchie.h"
#include "game/scratchie/ScratchieMask.h"
#include "game/scratchie/UI_ScratchieObject.h"

namespace Larkmoor {
namespace {

using lark::Color32;
using lark::Vec2;

std::shared_ptr<lark::Texture> Picture(int _w, int _h, bool (*_opaque)(int, int)) {
    auto t = std::make_shared<lark::Texture>(_w, _h);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x)
            t->SetPixel(x, y, _opaque(x, y) ? Color32{9, 9, 9, 255} : Color32{9, 9, 9, 40});
    return t;
}

int Count(const CoverageGrid& _g, PixelState _s) {
    return static_cast<int>(std::count(_g.pixelStates.begin(), _g.pixelStates.end(), _s));
}

TEST(PrizeCoverage, OnlyTheVisiblePartOfThePictureCounts) {
    auto all = Picture(8, 8, [](int, int) { return true; });
    auto none = Picture(8, 8, [](int, int) { return false; });
    auto leftHalf = Picture(8, 8, [](int x, int) { return x < 4; });
    auto cover = Picture(4, 4, [](int, int) { return true; });
    const struct {
        const char* name;
        std::shared_ptr<lark::Texture> picture;
        std::vector<CoverageGrid::Cover> covers;
        int hidden;
    } cases[] = {
        {"opaque", all, {}, 100},
        {"transparent", none, {}, 0},
        {"left half", leftHalf, {}, 50},
        // A cover over the top half (prize units, y up from the bottom-left corner).
        {"top half covered", all, {{cover.get(), {0, 10}, {20, 10}}}, 50},
        {"covered whole", all, {{cover.get(), {-5, -5}, {40, 40}}}, 0},
        {"cover beside it", all, {{cover.get(), {30, 0}, {10, 10}}}, 100},
        {"top right of the left half", leftHalf, {{cover.get(), {10, 10}, {10, 10}}}, 50},
    };
    for (const auto& c : cases) {
        CoverageGrid g;
        g.Build({10, 10}, {3, 4}, c.picture.get(), {20, 20}, c.covers, 0.25f);
        EXPECT_EQ(g.totalPixels, c.hidden) << c.name;
        EXPECT_EQ(g.hiddenPixels, c.hidden) << c.name;
        EXPECT_EQ(Count(g, PixelState::Hidden), c.hidden) << c.name;
    }
}

// A card of 40 x 40 units with one 20 x 20 prize 10 units in from its top-left: with the
// default half-resolution foil its grid is 10 x 10 cells from foil texel (5, 5).
struct CardFixture {
    lark::Time time;
    lark::Scene scene{time};
    lark::GameObject& card = *scene.CreateObject("Card");
    lark::GameObject* prizeObject = nullptr;
    UI_ScratchieObject* prize = nullptr;
    CardFixture() {
        card.AddComponent<lark::RectTransform>()->sizeDelta = {40, 40};
        auto* definition = card.AddComponent<ScratchieDefinition>();
        prizeObject = scene.CreateObject("Prize", &card);
        auto* rt = prizeObject->AddComponent<lark::RectTransform>();
        rt->anchoredPosition = {10, 10};
        rt->sizeDelta = {20, 20};
        prize = prizeObject->AddComponent<UI_ScratchieObject>();
        prize->Init(definition, {}, {1, RewardType::Coins, 25},
                    Picture(16, 16, [](int, int) { return true; }));
    }
};

TEST(PrizeReveal, RevealsWhenATenthIsLeftAndNeverGoesBack) {
    CardFixture f;
    UI_ScratchieObject& p = *f.prize;
    ASSERT_EQ(p.grid.checkRes, (lark::Vec2Int{10, 10}));
    ASSERT_EQ(p.grid.checkPos, (lark::Vec2Int{5, 5}));
    ASSERT_EQ(p.grid.totalPixels, 100);
    p.CheckPixel(4, 5);    // beside the grid
    p.CheckPixel(15, 15);  // past its far corner
    EXPECT_EQ(p.grid.hiddenPixels, 100);
    int uncovered = 0;
    for (int y = 5; y < 15 && uncovered < 89; ++y)
        for (int x = 5; x < 15 && uncovered < 89; ++x, ++uncovered) p.CheckPixel(x, y);
    p.CheckPixel(5, 5);  // the same texel again
    EXPECT_EQ(p.grid.hiddenPixels, 11);
    EXPECT_FALSE(p.IsRevealed) << "11 of 100 still hidden";
    p.CheckPixel(14, 13);
    EXPECT_EQ(p.grid.hiddenPixels, 10);
    EXPECT_TRUE(p.IsRevealed) << "10 of 100 still hidden is the threshold";
    for (int x = 5; x < 15; ++x) p.CheckPixel(x, 14);
    EXPECT_TRUE(p.IsRevealed);
    EXPECT_EQ(p.grid.hiddenPixels, 10) << "a revealed prize stops counting";
}

// The rasteriser hands a prize whole rows; it stops at the same write a cell-by-cell count
// does and leaves the same cells hidden, whether the picture fills its grid or leaves every
// other cell empty (rows are taken several cells at a time).
TEST(PrizeReveal, RowsRevealAtTheSameWriteAsSingleTexels) {
    const struct {
        const char* name;
        bool (*opaque)(int, int);
    } pictures[] = {{"opaque", [](int, int) { return true; }},
                    {"checkered", [](int _x, int _y) { return (_x + _y) % 2 == 0; }}};
    for (const auto& picture : pictures)
        for (const Vec2 to : {Vec2{18, 12}, Vec2{12, 18}, Vec2{17, 17}}) {
            CardFixture byRow, byTexel;
            for (CardFixture* f : {&byRow, &byTexel})
                f->prize->Init(f->card.GetComponent<ScratchieDefinition>(), {}, {1, RewardType::Coins, 25},
                               Picture(10, 10, picture.opaque));
            ASSERT_GT(byRow.prize->grid.totalPixels, 0) << picture.name;
            auto texture = std::make_shared<lark::Texture>(20, 20, Color32{255, 255, 255, 255});
            Rasteriser r(texture);
            r.Subscribe(byRow.prize, byRow.prize->grid.Area());
            float half = 1;
            for (int pass = 0; pass < 8 && !byRow.prize->IsRevealed; ++pass, half += 1.5f) {
                struct Relay : IPixelListener {
                    UI_ScratchieObject* to;
                    void CheckPixel(int _x, int _y) override { to->CheckPixel(_x, _y); }
                } relay;
                relay.to = byTexel.prize;
                r.Subscribe(&relay);
                PaintBand(r, StartEdge({3, 3}, to, half), {3, 3}, to, half, {0, 0, 0, 0});
                r.Unsubscribe(&relay);
                EXPECT_EQ(byRow.prize->IsRevealed, byTexel.prize->IsRevealed) << picture.name;
                EXPECT_EQ(byRow.prize->grid.hiddenPixels, byTexel.prize->grid.hiddenPixels) << picture.name;
                EXPECT_EQ(byRow.prize->grid.pixelStates, byTexel.prize->grid.pixelStates) << picture.name;
            }
            EXPECT_TRUE(byRow.prize->IsRevealed) << picture.name << ": the bands never uncovered the prize";
        }
}

// The developer view shows the grid in place of the picture: hidden cells red, cells
// scratched free green, and once the prize reveals (at the same write as without the view)
// every uncovered cell blue; empty cells stay clear.
TEST(PrizeReveal, TheDebugViewShowsTheGridAndRevealsAtTheSameWrite) {
    CardFixture plain, viewed;
    auto* image = viewed.prizeObject->AddComponent<lark::UIImage>();
    viewed.prize->image = image;
    viewed.prize->debug = true;
    auto checkered = [](int _x, int _y) { return (_x + _y) % 2 == 0; };
    for (CardFixture* f : {&plain, &viewed})
        f->prize->Init(f->card.GetComponent<ScratchieDefinition>(), {}, {1, RewardType::Hints, 1},
                       Picture(10, 10, checkered));
    UI_ScratchieObject& p = *viewed.prize;
    ASSERT_TRUE(p.debugTex);
    EXPECT_EQ(image->texture, p.debugTex);
    ASSERT_EQ(p.debugTex->Width(), p.grid.checkRes.x);
    ASSERT_EQ(p.debugTex->Height(), p.grid.checkRes.y);
    const Color32 red{230, 40, 40, 200}, green{40, 200, 60, 200}, blue{40, 80, 230, 200}, clear{};
    auto expectColours = [&](const char* _when) {
        for (int j = 0; j < p.grid.checkRes.y; ++j)
            for (int i = 0; i < p.grid.checkRes.x; ++i) {
                const PixelState s = p.grid.At(i, j);
                const Color32 expected = s == PixelState::Hidden  ? red
                                         : s == PixelState::Empty ? clear
                                         : p.IsRevealed           ? blue
                                                                  : green;
                EXPECT_EQ(p.debugTex->GetPixel(i, j), expected) << _when << ": cell " << i << "," << j;
            }
    };
    expectColours("before scratching");

    auto texture = std::make_shared<lark::Texture>(20, 20, Color32{255, 255, 255, 255});
    Rasteriser r(texture);
    r.Subscribe(plain.prize, plain.prize->grid.Area());
    r.Subscribe(&p, p.grid.Area());
    bool sawGreen = false;
    float half = 1;
    for (int pass = 0; pass < 8 && !p.IsRevealed; ++pass, half += 1.5f) {
        PaintBand(r, StartEdge({3, 3}, {17, 17}, half), {3, 3}, {17, 17}, half, {0, 0, 0, 0});
        EXPECT_EQ(p.IsRevealed, plain.prize->IsRevealed) << "pass " << pass;
        EXPECT_EQ(p.grid.pixelStates, plain.prize->grid.pixelStates) << "pass " << pass;
        sawGreen |= !p.IsRevealed && Count(p.grid, PixelState::Revealed) > 0;
        expectColours(p.IsRevealed ? "revealed" : "scratching");
    }
    EXPECT_TRUE(sawGreen) << "no pass uncovered cells short of the reveal";
    EXPECT_TRUE(p.IsRevealed) << "the bands never uncovered the prize";
}

TEST(PrizeReveal, APrizeWithNothingToSeeIsNeverRevealedByScratching) {
    CardFixture f;
    f.prize->Init(f.card.GetComponent<ScratchieDefinition>(), {}, {1, RewardType::Hints, 1},
                  Picture(16, 16, [](int, int) { return false; }));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) f.prize->CheckPixel(x, y);
    EXPECT_EQ(f.prize->grid.totalPixels, 0);
    EXPECT_FALSE(f.prize->IsRevealed);
}

// The foil of an 80 x 60 card: 40 x 30 texels; the band is 20 texels wide.
struct FoilFixture {
    lark::Time time;
    lark::Scene scene{time};
    lark::GameObject& object = *scene.CreateObject("Foil");
    ScratchieMask* mask = nullptr;
    FoilFixture() {
        object.AddComponent<lark::RectTransform>()->sizeDelta = {80, 60};
        mask = object.AddComponent<ScratchieMask>();
        mask->scratchMask = object.AddComponent<lark::UIImage>();
        mask->scratchMask->color = {0.8f, 0.8f, 0.8f, 1};
        mask->lastScratchPos = {};
        mask->Init(nullptr);
        PNL_Scratchie::timerRunning = false;
    }
    int Cleared() const {
        int n = 0;
        for (const Color32& c : mask->rasteriser->Pixels) n += c.a == 0;
        return n;
    }
};

TEST(FoilStroke, TheDownFramePaintsNothingAndStartsTheTimerOnlyFarFromTheLastPoint) {
    FoilFixture f;
    f.mask->Scratch({3, 2}, true);  // under 5 texels from where the last stroke ended
    EXPECT_FALSE(PNL_Scratchie::timerRunning);
    EXPECT_FALSE(f.mask->firstScratchFrame);
    EXPECT_EQ(f.mask->lastScratchPos, (Vec2{0, 0}));
    f.mask->Scratch({10, 10}, true);
    EXPECT_TRUE(PNL_Scratchie::timerRunning);
    EXPECT_TRUE(f.mask->firstScratchFrame);
    EXPECT_EQ(f.Cleared(), 0) << "the frame the finger went down painted";
    f.mask->Scratch({13, 11}, false);  // a short move
    EXPECT_EQ(f.Cleared(), 0);
    EXPECT_EQ(f.mask->lastScratchPos, (Vec2{10, 10})) << "a short move moved the stroke point";
    f.mask->Scratch({20, 10}, false);
    EXPECT_GT(f.Cleared(), 0);
    EXPECT_EQ(f.mask->lastScratchPos, (Vec2{20, 10}));
    EXPECT_FALSE(f.mask->firstScratchFrame);
}

TEST(FoilStroke, AFingerDownCloseToTheLastStrokeContinuesItsBand) {
    FoilFixture f;
    f.mask->Scratch({10, 15}, true);
    f.mask->Scratch({20, 15}, false);
    const Vec2 edgeA = f.mask->lastScratchSideA, edgeB = f.mask->lastScratchSideB;
    EXPECT_EQ(edgeA, (Vec2{20, 25}));
    EXPECT_EQ(edgeB, (Vec2{20, 5}));
    PNL_Scratchie::timerRunning = false;
    f.mask->Scratch({22, 15}, true);  // lifted and put down 2 texels on
    EXPECT_FALSE(PNL_Scratchie::timerRunning);
    f.mask->Scratch({30, 15}, false);
    // The band runs on from the old end edge: texels between 20 and 30 are cleared, at full
    // width, with no gap at 20..22.
    for (int x = 20; x <= 30; ++x)
        for (int y = 6; y <= 24; ++y)
            EXPECT_EQ(f.mask->rasteriser->Pixels[static_cast<size_t>(x + y * 40)].a, 0) << x << "," << y;
}

TEST(FoilStroke, AFastStrokeLeavesNoGapsAtItsCorners) {
    FoilFixture f;
    const Vec2 path[] = {{4, 4}, {20, 10}, {36, 4}, {30, 26}, {6, 22}};
    f.mask->Scratch(path[0], true);
    for (size_t i = 1; i < std::size(path); ++i) f.mask->Scratch(path[i], false);
    // Every texel on the path's polyline is cleared: consecutive bands share their edges.
    for (size_t i = 1; i < std::size(path); ++i)
        for (int k = 0; k <= 40; ++k) {
            const Vec2 q = path[i - 1] + (path[i] - path[i - 1]) * (k / 40.0f);
            const int x = static_cast<int>(q.x), y = static_cast<int>(q.y);
            EXPECT_EQ(f.mask->rasteriser->Pixels[static_cast<size_t>(x + y * 40)].a, 0) << x << "," << y;
        }
}

TEST(FoilStroke, ANewRoundBringsBackTheWholeFoil) {
    FoilFixture f;
    f.mask->Scratch({10, 15}, true);
    f.mask->Scratch({30, 15}, false);
    f.mask->scratchMask->color.a = 0.2f;  // half way through the fade
    f.mask->Completed = true;
    f.mask->Init(nullptr);
    EXPECT_EQ(f.Cleared(), 0);
    EXPECT_FALSE(f.mask->Completed);
    EXPECT_EQ(f.mask->scratchMask->color, (lark::Color{0.8f, 0.8f, 0.8f, 1}));
    std::vector<Color32> shown;
    f.mask->scratchTex->GetPixels(shown);
    EXPECT_EQ(shown, f.mask->rasteriser->Pixels);
}

}  // namespace
}  // namespace Larkmoor
