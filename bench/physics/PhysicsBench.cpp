// Drawn-line physics cost against raw Box2D floors measured in the same run.
// Each benchmark times our layer and its floor alternately and reports "ratio" = ours / floor.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <memory>

#include "bench/FloorReport.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/StrokeFixtures.h"

namespace lark {
namespace {

using lark::bench::Clock;
using lark::bench::Report;
using lark::bench::Seconds;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kWidth = 0.1f;
constexpr float kDamping = 0.5f;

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

enum class Stroke { Straight, Smooth, Jagged };

std::vector<Vec2> LineStroke(Stroke kind, int i) {
    switch (kind) {
        case Stroke::Straight:
            return test::StraightStroke(512, {0, 0}, {1, 0});
        case Stroke::Smooth:
            return Wander(100 + i, 512);
        case Stroke::Jagged:
            return test::RandomWalk(100 + i, 512);
    }
    return {};
}

// (a) Building a line body from a 512-point stroke, against a floor of one linear pass over
// the stroke's points computing its outline (as the drawn line does) plus raw Box2D creating
// the same pieces with mass computed once. Also reported: that Box2D part alone, and the
// naive one-box-per-segment build.
void BuildLine(benchmark::State& state, Stroke kind) {
    std::vector<Vec2> centre = LineStroke(kind, 5);
    std::vector<Vec2> outline = test::StrokeOutline(centre, kWidth);
    PhysicsWorld world;
    b2World raw(b2Vec2(0, -9.81f));
    std::vector<ConvexPiece> pieces;
    ShapeBuilder().BuildPolygon(outline, pieces);
    std::vector<ConvexPiece> naive = SegmentBoxes(centre);
    std::vector<Vec2> pass(outline.size());
    double ours = 0, same = 0, outlinePass = 0, perSegment = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        BodyId b = world.CreateBody({});
        world.CreateCollider(b, {}, ShapeDef::Polygon(outline));
        benchmark::DoNotOptimize(world.GetMass(b));
        auto t1 = Clock::now();
        const size_t n = centre.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vec2 d = (centre[i + 1] - centre[i]).Normalized() * (kWidth * 0.5f);
            pass[n - 1 - i] = centre[i] + Vec2{d.y, -d.x};
            pass[n + i] = centre[i] + Vec2{-d.y, d.x};
        }
        benchmark::DoNotOptimize(pass.data());
        auto t2 = Clock::now();
        b2Body* rb = RawBody(raw, pieces, b2_dynamicBody, {0, 0});
        auto t3 = Clock::now();
        b2Body* nb = RawBody(raw, naive, b2_dynamicBody, {0, 0});
        auto t4 = Clock::now();
        ours += Seconds(t0, t1);
        outlinePass += Seconds(t1, t2);
        same += Seconds(t2, t3);
        perSegment += Seconds(t3, t4);
        world.DestroyBody(b);
        raw.DestroyBody(rb);
        raw.DestroyBody(nb);
        world.Step(0);
        raw.Step(0, 0, 0);
    }
    const double it = static_cast<double>(state.iterations());
    Report(state, ours, outlinePass + same, "floor_us");
    state.counters["same_pieces_us"] = same / it * 1e6;
    state.counters["outline_pass_us"] = outlinePass / it * 1e6;
    state.counters["per_segment_us"] = perSegment / it * 1e6;
    state.counters["ratio_vs_per_segment"] = ours / perSegment;
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
void BM_BuildStraightLine(benchmark::State& s) {
    BuildLine(s, Stroke::Straight);
}
void BM_BuildWanderingLine(benchmark::State& s) {
    BuildLine(s, Stroke::Smooth);
}
void BM_BuildJaggedLine(benchmark::State& s) {
    BuildLine(s, Stroke::Jagged);
}
BENCHMARK(BM_BuildStraightLine);
BENCHMARK(BM_BuildWanderingLine);
BENCHMARK(BM_BuildJaggedLine);

// (b), (c) One step of 50 resting lines, ours against a raw Box2D world. Smooth and jagged
// lines rest on the floor against the naive one-box-per-segment build; straight ones against
// one box each. The premise is checked after settling: every line touches the floor, and in
// the asleep case every line (ours and raw) has gone to sleep. Long curved lines rock on a
// flat floor for a long time, so every line (ours and raw alike) is damped to come to rest.
void RestingLines(benchmark::State& state, Stroke kind, bool awake) {
    constexpr int kLines = 50;
    PhysicsWorld world;
    BodyId floorBody = world.CreateBody({.type = BodyType::Static, .position = {0, -0.5f}});
    world.CreateCollider(floorBody, {}, ShapeDef::Box({8000, 1}));
    b2World raw(b2Vec2(0, -9.81f));
    b2BodyDef fd;
    fd.position = {0, -0.5f};
    b2PolygonShape floorShape;
    floorShape.SetAsBox(4000, 0.5f);
    raw.CreateBody(&fd)->CreateFixture(&floorShape, 0);

    size_t rawFixtures = 0, ourFixtures = 0;
    std::vector<BodyId> ours;
    std::vector<b2Body*> rawLines;
    for (int i = 0; i < kLines; ++i) {
        std::vector<Vec2> c = LineStroke(kind, i);
        float minY = 1e9f, minX = 1e9f;
        for (Vec2 p : c) minY = std::min(minY, p.y), minX = std::min(minX, p.x);
        Vec2 at{-3900.0f + 150.0f * static_cast<float>(i) - minX, 0.06f - minY};
        BodyDef bd;
        bd.position = at;
        bd.allowSleep = !awake;
        bd.linearDamping = kDamping;
        bd.angularDamping = kDamping;
        BodyId b = world.CreateBody(bd);
        ColliderId col = world.CreateCollider(b, {}, ShapeDef::Line(c, kWidth));
        ourFixtures += static_cast<size_t>(world.PieceCount(col));
        ours.push_back(b);
        if (kind != Stroke::Straight) {
            std::vector<ConvexPiece> naive = SegmentBoxes(c);
            b2Body* rb = RawBody(raw, naive, b2_dynamicBody, {at.x, at.y});
            rb->SetSleepingAllowed(!awake);
            rb->SetLinearDamping(kDamping);
            rb->SetAngularDamping(kDamping);
            rawLines.push_back(rb);
            rawFixtures += naive.size();
        } else {
            b2BodyDef rd;
            rd.type = b2_dynamicBody;
            rd.position = {at.x + 12.775f, at.y};
            rd.allowSleep = !awake;
            rd.linearDamping = kDamping;
            rd.angularDamping = kDamping;
            b2PolygonShape box;
            box.SetAsBox(12.775f, kWidth * 0.5f);
            b2Body* rb = raw.CreateBody(&rd);
            rb->CreateFixture(&box, 1);
            rawLines.push_back(rb);
            ++rawFixtures;
        }
    }
    auto oursAsleep = [&] {
        int n = 0;
        for (BodyId b : ours) n += !world.IsAwake(b);
        return n;
    };
    auto rawAsleep = [&] {
        int n = 0;
        for (b2Body* b : rawLines) n += !b->IsAwake();
        return n;
    };
    auto touching = [&] {
        int n = 0;
        std::array<ContactPoint, 64> points{};
        for (BodyId b : ours) n += world.GetContacts(b, points) > 0;
        return n;
    };
    auto rawTouching = [&] {
        int n = 0;
        for (b2Body* b : rawLines) {
            bool any = false;
            for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) any |= e->contact->IsTouching();
            n += any;
        }
        return n;
    };
    // Settle: at least four seconds, then up to a minute until every line rests (and sleeps
    // when it may).
    for (int i = 0; i < 3600; ++i) {
        if (i >= 240 && touching() == kLines && rawTouching() == kLines &&
            (awake || (oursAsleep() == kLines && rawAsleep() == kLines)))
            break;
        world.Step(kDt);
        raw.Step(kDt, 8, 3);
    }
    if (touching() != kLines || rawTouching() != kLines)
        return state.SkipWithError("not every line rests on the floor");
    if (!awake && (oursAsleep() != kLines || rawAsleep() != kLines))
        return state.SkipWithError("not every line fell asleep");
    if (awake && (oursAsleep() != 0 || rawAsleep() != 0)) return state.SkipWithError("a line fell asleep");

    double oursTime = 0, floor = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        world.Step(kDt);
        auto t1 = Clock::now();
        raw.Step(kDt, 8, 3);
        auto t2 = Clock::now();
        oursTime += Seconds(t0, t1);
        floor += Seconds(t1, t2);
    }
    Report(state, oursTime, floor, kind == Stroke::Straight ? "boxes_us" : "per_segment_us");
    state.counters["our_fixtures"] = static_cast<double>(ourFixtures);
    state.counters["raw_fixtures"] = static_cast<double>(rawFixtures);
}
void BM_StepStraightLinesAwake(benchmark::State& s) {
    RestingLines(s, Stroke::Straight, true);
}
void BM_StepStraightLinesAsleep(benchmark::State& s) {
    RestingLines(s, Stroke::Straight, false);
}
void BM_StepWanderingLinesAwake(benchmark::State& s) {
    RestingLines(s, Stroke::Smooth, true);
}
void BM_StepWanderingLinesAsleep(benchmark::State& s) {
    RestingLines(s, Stroke::Smooth, false);
}
void BM_StepJaggedLinesAwake(benchmark::State& s) {
    RestingLines(s, Stroke::Jagged, true);
}
void BM_StepJaggedLinesAsleep(benchmark::State& s) {
    RestingLines(s, Stroke::Jagged, false);
}
BENCHMARK(BM_StepStraightLinesAwake);
BENCHMARK(BM_StepStraightLinesAsleep);
BENCHMARK(BM_StepWanderingLinesAwake);
BENCHMARK(BM_StepWanderingLinesAsleep);
BENCHMARK(BM_StepJaggedLinesAwake);
BENCHMARK(BM_StepJaggedLinesAsleep);

}  // namespace
}  // namespace lark
