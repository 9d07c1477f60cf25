// Random selection, list and geometry helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/ListPool.h"
#include "game/foundation/QuenbyUtils.h"

namespace Larkmoor {
namespace {

// Checks weighted draws, shuffles, list and pool helpers, geometry and scene-layer helpers, mostly
// by calling EdUtils functions directly. Tests that draw random numbers run on a fixture that
// reseeds the shared generator first, while those with fixed answers use plain tests, often
// looping over a table of cases. Random results are checked by properties such as range,
// membership or frequency within a tolerance, not by exact sequences. The small item type defined
// here supplies the weights for the item-based draws, and its id shows which item was picked.
struct Reward : IProbabilityItem {
    Reward() = default;
    Reward(int i, float w) : id(i), weight(w) {}
    int id = -1;
    float weight = 0;
    float Probability() const override { return weight; }
};

// GoogleTest runs SetUp before every test on this fixture. Since the generator is global,
// reseeding it there keeps a test's draws independent of which tests ran earlier.
class Seeded : public ::testing::Test {
protected:
    void SetUp() override { lark::Random::Global().Seed(1234); }
};

// ---- Weighted draws ----------------------------------------------------------------------

TEST(WeightedIndex, PicksTheFirstIndexWhoseRunningSumExceedsTheDraw) {
    struct Case {
        std::vector<float> weights;
        float draw;
        int expected;
    };
    // For weights 1, 2, 3 the running sums are 1, 3, 6. A draw of 1 does not exceed the first sum,
    // so it gives index 1. A draw of 6 exceeds none of them and falls back to the last index, 2.
    const Case cases[] = {
        {{}, 0, -1},          {{0, 0, 0}, 0, 2},                    // nothing exceeds 0: the last index
        {{1, 0}, 0, 0},       {{1, 0}, 0.999f, 0}, {{1, 0}, 1, 1},  // the draw equals the total
        {{1, 2, 3}, 0.5f, 0}, {{1, 2, 3}, 1, 1},   {{1, 2, 3}, 2.99f, 1},
        {{1, 2, 3}, 3, 2},    {{1, 2, 3}, 6, 2},   {{0, 5, 0}, 0, 1},  // zero weights are skipped
    };
    for (const auto& c : cases) {
        // The helper sees only one case at a time, so the trace names the weights and draw in any
        // failure message.
        SCOPED_TRACE(::testing::PrintToString(c.weights) + " draw " + std::to_string(c.draw));
        EXPECT_EQ(EdUtils::WeightedIndexForDraw(c.weights, c.draw), c.expected);
    }
}

TEST_F(Seeded, WeightedRandomIndexFollowsTheWeights) {
    EXPECT_EQ(EdUtils::GetWeightedRandomIndex(std::vector<float>{}), -1);
    int counts[2] = {0, 0};
    for (int i = 0; i < 4000; ++i) {
        EXPECT_EQ(EdUtils::GetWeightedRandomIndex(std::vector<float>{0, 0, 0}), 2);
        // Index 1 could come only from a draw equal to the total of 1, so this also checks that
        // the random draw stays below the total.
        EXPECT_EQ(EdUtils::GetWeightedRandomIndex(std::vector<float>{1, 0}), 0);
        ++counts[EdUtils::GetWeightedRandomIndex(std::vector<float>{1, 3})];
    }
    // Weight 3 out of a total of 4 gives 0.75. With 4000 draws the standard deviation is about
    // 0.007, so the 0.03 tolerance leaves more than four deviations of room.
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.03);
}

TEST_F(Seeded, WeightedItemsDrawByProbability) {
    Reward a(0, 0), b(1, 2), c(2, 0);
    const std::vector<const Reward*> items = {&a, &b, &c};
    for (int i = 0; i < 200; ++i) {
        // The running sums are 0, 2, 2. The first never exceeds a draw of 0 or more, and the last
        // is reached only by a draw equal to the total, so the middle item must win.
        EXPECT_EQ(EdUtils::GetWeightedRandomIndex(items), 1);
        EXPECT_EQ(EdUtils::GetWeightedRandomItem(items), &b);
    }
    EXPECT_EQ(EdUtils::GetWeightedRandomItem(std::vector<const Reward*>{}), nullptr);
    const std::vector<Reward> values = {{7, 0}, {8, 1}};
    EXPECT_EQ(EdUtils::GetWeightedRandomItem(values).id, 8);
}

TEST_F(Seeded, WeightedShuffledDrawsWithoutReplacementAndFilters) {
    std::vector<std::shared_ptr<Reward>> items;
    // Weights run from 1 to 6, so each item has a real chance of being drawn at every step and the
    // order of the result is random.
    for (int i = 0; i < 6; ++i) items.push_back(std::make_shared<Reward>(i, 1.0f + i));

    auto all = EdUtils::WeightedShuffled(items);
    ASSERT_EQ(all.size(), items.size());
    std::vector<int> ids;
    for (auto& r : all) ids.push_back(r->id);
    // Sorting removes the random order, so the comparison below fails if any item was dropped or
    // drawn twice.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    EXPECT_TRUE(EdUtils::WeightedShuffled(items, [](const auto&) { return false; }).empty());

    auto even = EdUtils::WeightedShuffled(items, [](const auto& r) { return r->id % 2 == 0; });
    ASSERT_EQ(even.size(), 3u);
    for (auto& r : even) EXPECT_EQ(r->id % 2, 0);

    // With weights [0, 0, 5] the heavy item comes first, then the zero-weight ones from the end.
    Reward x(0, 0), y(1, 0), z(2, 5);
    // The first draw has sums 0, 0, 5 and takes z. The remaining weights total 0, so nothing
    // exceeds the draw and the last index is taken each time: y, then x.
    auto order = EdUtils::WeightedShuffled(std::vector<Reward*>{&x, &y, &z});
    EXPECT_EQ(order, (std::vector<Reward*>{&z, &y, &x}));
}

// ---- Shuffles and plain random helpers ---------------------------------------------------

TEST_F(Seeded, ShuffleOfNoneOrOneElementChangesNothing) {
    std::vector<int> empty;
    EXPECT_TRUE(EdUtils::Shuffle(empty).empty());
    std::vector<int> one = {42};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(EdUtils::Shuffle(one), std::vector<int>{42});
}

TEST_F(Seeded, ShuffledCopiesAndLeavesTheInputAlone) {
    const std::array<int, 5> input = {1, 2, 3, 4, 5};
    bool changedOrder = false;
    for (int i = 0; i < 20; ++i) {
        auto out = EdUtils::Shuffled(input);
        // The order must be compared before the sort below, which puts the copy back into the
        // input's order.
        changedOrder |= out != input;
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out, input);
    }
    // A single shuffle may return the original order by chance, so only one changed order among
    // the twenty is required.
    EXPECT_TRUE(changedOrder);
    EXPECT_EQ(input, (std::array<int, 5>{1, 2, 3, 4, 5}));
}

TEST_F(Seeded, ShuffleSwapsOverTheWholeRange) {
    // Swapping each position with any position (not only later ones) makes the orders of three
    // elements unequal: 1-3-2, 2-1-3 and 2-3-1 come 5 times in 27, the others 4 times.
    std::map<std::vector<int>, int> seen;
    // Three positions with three choices each give 27 equally likely swap sequences, so 27000
    // trials make the expected count of an order 1000 times its share in 27.
    const int trials = 27000;
    for (int i = 0; i < trials; ++i) {
        // The list is shuffled in place, so each trial needs a fresh one. The expected shares hold
        // only when starting from 1, 2, 3.
        std::vector<int> v = {1, 2, 3};
        ++seen[EdUtils::Shuffle(v)];
    }
    const std::map<std::vector<int>, int> expectedIn27 = {{{1, 2, 3}, 4}, {{1, 3, 2}, 5}, {{2, 1, 3}, 5},
                                                          {{2, 3, 1}, 5}, {{3, 1, 2}, 4}, {{3, 2, 1}, 4}};
    // An even shuffle would give about 4500 of each order, 500 away from both 4000 and 5000. A
    // tolerance of 250 therefore tells the two behaviours apart and still allows for random
    // spread.
    for (auto& [order, in27] : expectedIn27) EXPECT_NEAR(seen[order], in27 * 1000, 250);
}

TEST_F(Seeded, RandomIndexSignAndPointStayInRange) {
    const std::vector<int> three = {5, 6, 7};
    bool sawMinus = false, sawPlus = false;
    for (int i = 0; i < 500; ++i) {
        const int index = EdUtils::GetRandomIndex(three);
        EXPECT_TRUE(index >= 0 && index < 3);
        const int pick = EdUtils::GetRandom(three);
        EXPECT_TRUE(pick >= 5 && pick <= 7);
        const int sign = EdUtils::RandomSign();
        EXPECT_TRUE(sign == -1 || sign == 1);
        // The range check alone would pass a helper that returned the same sign every time, so
        // both signs must also turn up.
        sawMinus |= sign == -1;
        sawPlus |= sign == 1;
        // The rectangle starts at x -2 with width 4, so x runs from -2 to 2. Its height of 0
        // leaves y only the value 1.
        const lark::Vec2 p = EdUtils::GetRandomPointInside(lark::Rect{-2, 1, 4, 0});
        EXPECT_TRUE(p.x >= -2 && p.x <= 2);
        EXPECT_EQ(p.y, 1) << "a flat rectangle gives its one height";
    }
    EXPECT_TRUE(sawMinus && sawPlus);
}

// ---- Lists -------------------------------------------------------------------------------

TEST(ListHelpers, LastCopyFromSplitIntoAndAddOrUpdate) {
    std::vector<int> v = {1, 2, 3, 4, 5};
    EXPECT_EQ(EdUtils::Last(v), 5);
    EXPECT_EQ(EdUtils::SecondLast(v), 4);
    // Last returns a reference into the list, so this assignment changes the list itself. The 50
    // shows up again in the expectations below.
    EdUtils::Last(v) = 50;
    EXPECT_EQ(v.back(), 50);

    std::vector<int> list = {9, 9};
    EdUtils::CopyFrom(list, std::array<int, 3>{7, 8, 9});
    EXPECT_EQ(list, (std::vector<int>{7, 8, 9}));
    // The last two arguments are a start index and a count: three elements from index 1, replacing
    // the old contents of the target.
    EdUtils::CopyFrom(list, v, 1, 3);
    EXPECT_EQ(list, (std::vector<int>{2, 3, 4}));
    EdUtils::CopyFrom(list, v, 3, 10);
    EXPECT_EQ(list, (std::vector<int>{4, 50})) << "a range past the end is cut to the source";

    std::vector<int> tail = {99};
    // The source keeps its first two elements and the tail receives the rest. The 99 shows that
    // earlier contents of the tail are discarded, not appended to.
    EdUtils::SplitInto(v, 2, tail);
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
    EXPECT_EQ(tail, (std::vector<int>{3, 4, 50}));
    EdUtils::SplitInto(v, 2, tail);
    EXPECT_TRUE(tail.empty()) << "splitting at the end leaves an empty tail";

    std::map<std::string, int> m;
    EdUtils::AddOrUpdate(m, std::string("a"), 1);
    EdUtils::AddOrUpdate(m, std::string("a"), 2);
    EXPECT_EQ(m.at("a"), 2);
    std::unordered_map<int, float> u;
    EdUtils::AddOrUpdate(u, 3, 1.5f);
    EXPECT_EQ(u.at(3), 1.5f);
}

TEST(ListPool, GrowsByOneAtTheEndAndKeepsHandedOutListsValid) {
    ListPool<lark::Vec2> points(32, 512);
    EXPECT_EQ(points.Count(), 32);
    for (int i = 0; i < 32; ++i) EXPECT_GE(points[i].capacity(), 512u);
    // This reference is held while the pool grows below. It would dangle if growth moved the list
    // objects, as a plain vector of lists may do when it reallocates.
    std::vector<lark::Vec2>& first = points[0];
    first.push_back({1, 2});
    // Each index asked for equals the current count, so every access adds exactly one list and the
    // pool ends at 100.
    for (int i = 32; i < 100; ++i) EXPECT_GE(points[i].capacity(), 512u) << "index " << i;
    EXPECT_EQ(points.Count(), 100);
    ASSERT_EQ(first.size(), 1u) << "a list taken before the pool grew is still the pool's list";
    EXPECT_EQ(&first, &points[0]);
}

// ---- Geometry ----------------------------------------------------------------------------

void ExpectNear(lark::Vec2 a, lark::Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

TEST(Geometry, NearestPointOnFiniteLineClampsToTheSegment) {
    struct Case {
        lark::Vec2 point, start, end, expected;
    };
    // For the slanted projection, the dot product 4 over the squared length 8 gives 0.5, hence the
    // midpoint (1, 1). In the last case the squared length is 0, so that division has no usable
    // result and the start is expected instead.
    const Case cases[] = {
        {{1, 5}, {0, 0}, {4, 0}, {1, 0}},    // projects inside
        {{9, 1}, {0, 0}, {4, 0}, {4, 0}},    // beyond the end
        {{-3, -3}, {0, 0}, {4, 0}, {0, 0}},  // before the start
        {{0, 2}, {-1, 1}, {1, 3}, {0, 2}},   // on a slanted segment
        {{2, 0}, {0, 0}, {2, 2}, {1, 1}},    // slanted projection
        {{5, 5}, {1, 1}, {1, 1}, {1, 1}},    // a point-like segment gives its start
    };
    for (const auto& c : cases)
        ExpectNear(EdUtils::NearestPointOnFiniteLine(c.point, c.start, c.end), c.expected);
    const lark::Vec3 p =
        EdUtils::NearestPointOnFiniteLine(lark::Vec3{1, 1, 7}, lark::Vec3{0, 0, 0}, lark::Vec3{0, 0, 4});
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.z, 4, 1e-5);
}

TEST(Geometry, MatchRevolutionMovesByWholeTurnsWhileStrictlyCloser) {
    struct Case {
        float deg, reference, expected;
    };
    // From 10 toward 350 the distance is 340, and one turn up to 370 cuts it to 20. From 0 toward
    // 540, 360 is already 180 away and 720 would be no closer, so it stops there.
    const Case cases[] = {
        {350, 0, -10}, {10, 350, 370},   {0, 0, 0},       {0, 180, 0},  // a tie stays
        {0, 181, 360}, {0, 540, 360},    {0, -540, -360}, {720, 0, 0},
        {-725, 0, -5}, {90, 3690, 3690}, {179, -1, 179},  {1e6f, 0, 1e6f - 2778 * 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.deg) + " toward " + std::to_string(c.reference));
        EXPECT_NEAR(EdUtils::MatchRevolution(c.deg, c.reference), c.expected, 0.05);
    }
}

TEST(Geometry, BezierPoints) {
    const std::vector<lark::Vec2> cubic = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    ExpectNear(EdUtils::GetBezierPoint(cubic, 0), {0, 0});
    ExpectNear(EdUtils::GetBezierPoint(cubic, 1), {1, 0});
    // At 0.5 the cubic weights are 1/8, 3/8, 3/8, 1/8, giving x = 3/8 + 1/8 = 0.5 and y = 3/8 +
    // 3/8 = 0.75.
    ExpectNear(EdUtils::GetBezierPoint(cubic, 0.5f), {0.5f, 0.75f});
    ExpectNear(EdUtils::GetBezierPoint(cubic, 2), {1, 0});  // t is clamped
    ExpectNear(EdUtils::GetBezierPoint(cubic, -1), {0, 0});
    const std::vector<lark::Vec2> quadratic = {{0, 0}, {1, 2}, {2, 0}};
    ExpectNear(EdUtils::GetBezierPoint(quadratic, 0.5f), {1, 1});
    ExpectNear(EdUtils::GetBezierPoint(quadratic, 0.25f), {0.5f, 0.75f});
    // Two points are neither a quadratic nor a cubic curve, and the result is the zero vector, not
    // a point between them.
    ExpectNear(EdUtils::GetBezierPoint(std::vector<lark::Vec2>{{3, 3}, {4, 4}}, 0.5f), {0, 0});
    const std::vector<lark::Vec3> cubic3 = {{0, 0, 0}, {0, 0, 3}, {0, 0, 3}, {0, 0, 0}};
    EXPECT_NEAR(EdUtils::GetBezierPoint(cubic3, 0.5f).z, 2.25f, 1e-5);
}

TEST(Geometry, RotatedTurnsCounterClockwise) {
    struct Case {
        lark::Vec2 v;
        float degrees;
        lark::Vec2 expected;
    };
    const Case cases[] = {
        {{1, 0}, 90, {0, 1}},    {{1, 0}, -90, {0, -1}},
        {{1, 2}, 180, {-1, -2}}, {{0, 2}, 45, {-1.41421f, 1.41421f}},
        {{3, 4}, 360, {3, 4}},
    };
    for (const auto& c : cases) ExpectNear(EdUtils::Rotated(c.v, c.degrees), c.expected);
}

TEST(Geometry, SmallVectorHelpers) {
    // The fraction is cut toward zero: flooring would give -2 for the first value, and rounding
    // would give 3 for the second.
    EXPECT_EQ(EdUtils::ToVec2Int({-1.7f, 2.9f}), (lark::Vec2Int{-1, 2}));
    EXPECT_EQ(EdUtils::SetZ(lark::Vec2{1, 2}, 3), (lark::Vec3{1, 2, 3}));
    EXPECT_EQ(EdUtils::InvertX(lark::Vec2{1, 2}), (lark::Vec2{-1, 2}));
    EXPECT_EQ(EdUtils::InverseScale(lark::Vec2{6, 8}, {2, 4}), (lark::Vec2{3, 2}));
    EXPECT_EQ(EdUtils::SetAlpha({0.1f, 0.2f, 0.3f, 1}, 0.5f), (lark::Color{0.1f, 0.2f, 0.3f, 0.5f}));
    const std::vector<lark::Vec2> pts = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    ExpectNear(EdUtils::Average(pts), {1, 1});
    ExpectNear(EdUtils::Average(std::vector<lark::Vec2>{}), {0, 0});
    EXPECT_EQ(EdUtils::FindClosest(pts, {1, -1}), (lark::Vec2{0, 0})) << "a tie keeps the earlier point";
    EXPECT_EQ(EdUtils::FindClosest(pts, {1.9f, 1.5f}), (lark::Vec2{2, 2}));
}

TEST(SceneHelpers, LayersMasksAndFullNames) {
    struct Case {
        int layer;
        unsigned mask;
        bool expected;
    };
    // Layer 3 needs bit 0b1000, which 0b0110 lacks. Layers 32 and -1 have no bit in a 32-bit mask,
    // and C++ leaves a shift by such amounts undefined, so they must give false even with every
    // bit set.
    const Case cases[] = {{0, 1u, true},
                          {3, 0b0110u, false},
                          {31, 0x80000000u, true},
                          {32, 0xFFFFFFFFu, false},
                          {-1, 0xFFFFFFFFu, false}};
    for (const auto& c : cases) EXPECT_EQ(EdUtils::IsInLayerMask(c.layer, c.mask), c.expected) << c.layer;

    lark::GameObject root("Level");
    auto child = std::make_unique<lark::GameObject>("Cannon");
    auto grandChild = std::make_unique<lark::GameObject>("Barrel");
    // The raw pointers are taken before ownership moves into the parents, because the unique_ptr
    // variables are null afterwards.
    lark::GameObject* barrel = grandChild.get();
    lark::GameObject* cannon = child.get();
    lark::Scene::AttachOutsideScene(*cannon, std::move(grandChild));
    lark::Scene::AttachOutsideScene(root, std::move(child));
    // Starting at the middle object shows that the change goes down to the children and not up to
    // the root.
    EdUtils::SetLayerRecursive(cannon, 5);
    EXPECT_EQ(root.layer, 0);
    EXPECT_EQ(cannon->layer, 5);
    EXPECT_EQ(barrel->layer, 5);

    lark::Layers::SetName(9, "Drawing");
    EdUtils::SetLayerRecursive(&root, "Drawing");
    EXPECT_EQ(barrel->layer, 9);
    // A name with no layer leaves the whole tree as it was, so the barrel keeps layer 9 from the
    // previous call.
    EdUtils::SetLayerRecursive(&root, "NoSuchLayer");
    EXPECT_EQ(barrel->layer, 9);

    EXPECT_EQ(QuenbyUtils::GetFullName(barrel), "Level/Cannon/Barrel");
}

}  // namespace
}  // namespace Larkmoor
