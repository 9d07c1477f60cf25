// Drawn-line physics cost against raw Box2D floors measured in the same run.
// Each benchmark times our layer and its floor alternately and reports "ratio" = ours / floor.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/StrokeFixtures.h"

namespace lark {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kWidth = 0.1f;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A smooth hand-drawn stroke: the heading drifts slowly, as a finger's does.
std::vector<Vec2> Wander(uint64_t seed, int n) {
    Random rng(seed);
    std::vector<Vec2> pts;
    Vec2 p{};
    float heading = rng.Range(-0.5f, 0.5f), turn = 0;
    for (int i = 0; i < n; ++i) {
        pts.push_back(p);
        turn = std::clamp(turn + rng.Range(-0.01f, 0.01f), -0.04f, 0.04f);
        heading += turn;
        p += Vec2{std::cos(heading), std::sin(heading)} * 0.05f;
    }
    return pts;
}

void Report(benchmark::State& state, double ours, double floor, const char* floorName) {
    double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters[floorName] = floor / n * 1e6;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

// Raw Box2D: the given convex pieces on one body, densities given after, mass computed once.
b2Body* RawBody(b2World& w, const std::vector<ConvexPiece>& pieces, b2BodyType type, b2Vec2 at) {
    b2BodyDef bd;
    bd.type = type;
    bd.position = at;
    b2Body* b = w.CreateBody(&bd);
    b2FixtureDef fd;
    fd.density = 0;
    for (const ConvexPiece& p : pieces) {
        b2PolygonShape ps;
        b2Vec2 v[kMaxPieceVertices];
        for (int i = 0; i < p.count; ++i) v[i] = {p.points[i].x, p.points[i].y};
        ps.Set(v, p.count);
        fd.shape = &ps;
        b->CreateFixture(&fd)->SetDensity(1);
    }
    b->ResetMassData();
    return b;
}

// One box per segment: what a line costs when built naively.
std::vector<ConvexPiece> SegmentBoxes(const std::vector<Vec2>& c) {
    std::vector<ConvexPiece> out;
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        Vec2 d = (c[i + 1] - c[i]).Normalized(), n{-d.y * kWidth * 0.5f, d.x * kWidth * 0.5f};
        ConvexPiece p;
        Vec2 q[4] = {c[i] - n, c[i + 1] - n, c[i + 1] + n, c[i] + n};
        if (ShapeBuilder::Hull(q, 4, p)) out.push_back(p);
    }
    return out;
}

// (a) Building a line body from a 512-point stroke.
void BuildLine(benchmark::State& state, bool wander) {
    std::vector<Vec2> centre = wander ? Wander(5, 512) : test::StraightStroke(512, {0, 0}, {1, 0});
    std::vector<Vec2> outline = test::StrokeOutline(centre, kWidth);
    PhysicsWorld world;
    b2World raw(b2Vec2(0, -9.81f));
    std::vector<ConvexPiece> pieces;
    ShapeBuilder().BuildPolygon(outline, pieces);
    std::vector<ConvexPiece> naive = SegmentBoxes(centre);
    double ours = 0, same = 0, perSegment = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        BodyId b = world.CreateBody({});
        world.CreateCollider(b, {}, ShapeDef::Polygon(outline));
        benchmark::DoNotOptimize(world.GetMass(b));
        auto t1 = Clock::now();
        b2Body* rb = RawBody(raw, pieces, b2_dynamicBody, {0, 0});
        auto t2 = Clock::now();
        b2Body* nb = RawBody(raw, naive, b2_dynamicBody, {0, 0});
        auto t3 = Clock::now();
        ours += Seconds(t0, t1);
        same += Seconds(t1, t2);
        perSegment += Seconds(t2, t3);
        world.DestroyBody(b);
        raw.DestroyBody(rb);
        raw.DestroyBody(nb);
        world.Step(0);
        raw.Step(0, 0, 0);
    }
    Report(state, ours, same, "same_pieces_us");
    state.counters["per_segment_us"] = perSegment / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio_vs_per_segment"] = ours / perSegment;
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
void BM_BuildStraightLine(benchmark::State& s) {
    BuildLine(s, false);
}
void BM_BuildWanderingLine(benchmark::State& s) {
    BuildLine(s, true);
}
BENCHMARK(BM_BuildStraightLine);
BENCHMARK(BM_BuildWanderingLine);

// (b), (c) One step of 50 resting lines, ours against a raw Box2D world.
void RestingLines(benchmark::State& state, bool wander, bool awake) {
    PhysicsWorld world;
    BodyId floorBody = world.CreateBody({.type = BodyType::Static, .position = {0, -0.5f}});
    world.CreateCollider(floorBody, {}, ShapeDef::Box({4000, 1}));
    b2World raw(b2Vec2(0, -9.81f));
    b2BodyDef fd;
    fd.position = {0, -0.5f};
    b2PolygonShape floorShape;
    floorShape.SetAsBox(2000, 0.5f);
    raw.CreateBody(&fd)->CreateFixture(&floorShape, 0);

    size_t rawFixtures = 0, ourFixtures = 0;
    for (int i = 0; i < 50; ++i) {
        std::vector<Vec2> c = wander ? Wander(100 + i, 512) : test::StraightStroke(512, {0, 0}, {1, 0});
        float minY = 1e9f;
        for (Vec2 p : c) minY = std::min(minY, p.y);
        Vec2 at{-1900.0f + 70.0f * i, 0.06f - minY};
        BodyDef bd;
        bd.position = at;
        bd.allowSleep = !awake;
        BodyId b = world.CreateBody(bd);
        ColliderId col = world.CreateCollider(b, {}, ShapeDef::Line(c, kWidth));
        ourFixtures += static_cast<size_t>(world.PieceCount(col));
        if (wander) {
            std::vector<ConvexPiece> naive = SegmentBoxes(c);
            b2Body* rb = RawBody(raw, naive, b2_dynamicBody, {at.x, at.y});
            rb->SetSleepingAllowed(!awake);
            rawFixtures += naive.size();
        } else {
            b2BodyDef rd;
            rd.type = b2_dynamicBody;
            rd.position = {at.x + 12.775f, at.y};
            rd.allowSleep = !awake;
            b2PolygonShape box;
            box.SetAsBox(12.775f, kWidth * 0.5f);
            raw.CreateBody(&rd)->CreateFixture(&box, 1);
            ++rawFixtures;
        }
    }
    for (int i = 0; i < 240; ++i) {  // settle
        world.Step(kDt);
        raw.Step(kDt, 8, 3);
    }
    double ours = 0, floor = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        world.Step(kDt);
        auto t1 = Clock::now();
        raw.Step(kDt, 8, 3);
        auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        floor += Seconds(t1, t2);
    }
    Report(state, ours, floor, wander ? "per_segment_us" : "boxes_us");
    state.counters["our_fixtures"] = static_cast<double>(ourFixtures);
    state.counters["raw_fixtures"] = static_cast<double>(rawFixtures);
}
void BM_StepStraightLinesAwake(benchmark::State& s) {
    RestingLines(s, false, true);
}
void BM_StepStraightLinesAsleep(benchmark::State& s) {
    RestingLines(s, false, false);
}
void BM_StepWanderingLinesAwake(benchmark::State& s) {
    RestingLines(s, true, true);
}
void BM_StepWanderingLinesAsleep(benchmark::State& s) {
    RestingLines(s, true, false);
}
BENCHMARK(BM_StepStraightLinesAwake);
BENCHMARK(BM_StepStraightLinesAsleep);
BENCHMARK(BM_StepWanderingLinesAwake);
BENCHMARK(BM_StepWanderingLinesAsleep);

}  // namespace
}  // namespace lark
