/*
 * Draws a distance joint as a hanging line of ten points. Awake needs the joint, prepares the line
 * renderer and takes the first slack value; LateUpdate then reads both ends, eases the slack
 * towards its current value and rebuilds the points. The curve comes from a numeric search for a
 * catenary parameter, whose sag is subtracted from a straight line between the ends. Nothing here
 * applies a force or changes the joint.
 */
#include "game/hazards/Rope.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Components2D.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/Game.h"

namespace Larkmoor {

namespace {
// Twine, when neither the rope nor the game names a colour.
constexpr lark::Color kTwine{0.42f, 0.31f, 0.2f, 1};
// Both searches are capped so that a length the formula can't reach in floating point still ends
// the loops.
constexpr int kMaxBoundSteps = 40;
constexpr int kMaxBisections = 200;
}  // namespace

void Rope::Fields(lark::FieldVisitor& _v) {
    _v.Field("ropeMaterial", ropeMaterial);
    _v.Ref("startJoint", startJoint);
    _v.Field("ropeWidth", ropeWidth);
    _v.Field("slackSmoothing", slackSmoothing);
    _v.Ref("lineRenderer", lineRenderer);
}

// Worked out in double, since sinh grows very fast for a small a. A result too large for a number
// becomes infinity, which still compares as longer than the wanted length.
float Rope::GetCatenaryLength(float _dist, float _a) {
    const double a = _a;
    return static_cast<float>(a * std::sinh(static_cast<double>(_dist) / a));
}

float Rope::GetCatenaryPoint(float _t, float _dist, float _a) {
    return _a * std::cosh((_t * _dist - 0.5f * _dist) / _a);
}

Rope::Points Rope::GetCatenaryPoints(lark::Vec3 _p1, lark::Vec3 _p2, float _slack) {
    Points out;
    const float d = (_p1 - _p2).Length();
    const float length = std::max(_slack, 0.0f) + d;
    const auto straight = [&] {
        for (int i = 0; i < NumRopeSectionsPerDistanceX; ++i) {
            const float t = static_cast<float>(i) / (NumRopeSectionsPerDistanceX - 1);
            out[static_cast<size_t>(i)] = {lark::Lerp(_p1.x, _p2.x, t), lark::Lerp(_p1.y, _p2.y, t), -1};
        }
    };
    // Ends on top of each other: nothing to hang between.
    if (d < 1e-5f) {
        straight();
        return out;
    }

    // The length falls from infinity towards d as a grows: bracket the wanted length.
    float a0 = 1, a1 = 1;
    // For d = 1 and a wanted length of 1.2, the first step down gives a0 = 0.1 with a value near
    // 1101, and the first step up gives a1 = 10 with about 1.002. The answer lies between them,
    // and halving starts at 5.05.
    int steps = 0;
    do a0 /= 10;
    while (GetCatenaryLength(d, a0) < length && ++steps < kMaxBoundSteps);
    steps = 0;
    do a1 *= 10;
    while (GetCatenaryLength(d, a1) > length && ++steps < kMaxBoundSteps);

    float g = (a0 + a1) / 2;
    for (int i = 0; i < kMaxBisections; ++i) {
        g = (a0 + a1) / 2;
        const float len = GetCatenaryLength(d, g);
        // Within 0.1 percent is close enough, so slack smaller than that share of the length may
        // hardly show.
        if (std::fabs(len / length - 1) <= 0.001f) break;
        // Too short a value means the parameter is too large, so the upper bound comes down;
        // otherwise the lower one goes up.
        if (len < length)
            a1 = g;
        else
            a0 = g;
    }

    // The curve is equally high at both ends, so the end points keep their places and those
    // between are lowered. With d = 2 and g = 1 the ends stand at 1.543 and the middle at 1, a
    // drop of 0.543 halfway.
    const float top = GetCatenaryPoint(0, d, g);
    straight();
    for (int i = 0; i < NumRopeSectionsPerDistanceX; ++i) {
        const float t = static_cast<float>(i) / (NumRopeSectionsPerDistanceX - 1);
        out[static_cast<size_t>(i)].y -= top - GetCatenaryPoint(t, d, g);
    }
    return out;
}

// The anchor is turned with the body: at 90 degrees an anchor of (1, 0) adds (0, 1) to its
// position. Without a joint or body the rope's own position stands in.
lark::Vec2 Rope::BodyEnd() const {
    const lark::Rigidbody2D* body = startJoint ? startJoint->attachedRigidbody() : nullptr;
    if (!body) return transform().position().xy();
    const float r = body->rotation() * lark::kDeg2Rad;
    const lark::Vec2 a = startJoint->anchor;
    return body->position() +
           lark::Vec2{a.x * std::cos(r) - a.y * std::sin(r), a.x * std::sin(r) + a.y * std::cos(r)};
}

lark::Vec2 Rope::FixedEnd() const {
    if (!startJoint) return transform().position().xy();
    // The connected anchor lies on the connected body, or in the world when there is none.
    if (const lark::Rigidbody2D* other = startJoint->connectedBody)
        return other->transform()
            .TransformPoint({startJoint->connectedAnchor.x, startJoint->connectedAnchor.y, 0})
            .xy();
    return startJoint->connectedAnchor;
}

// A joint distance of 5 with ends 4 apart gives 1. The result is negative when the ends are
// farther apart than the joint distance. Needs a joint, as it isn't checked here.
float Rope::Slack() const {
    return startJoint->GetDistance() - (BodyEnd() - FixedEnd()).Length();
}

void Rope::Awake() {
    if (!startJoint) {
        lark::Log::Error("Rope script on [" + gameObject()->name + "] has no start joint!");
        if (lark::Scene* scene = gameObject()->scene()) scene->Destroy(this);
        return;
    }
    if (!lineRenderer) lineRenderer = GetComponent<lark::LineRenderer>();
    if (!lineRenderer) lineRenderer = gameObject()->AddComponent<lark::LineRenderer>();
    lark::Color color = kTwine;
    const std::string& material =
        !ropeMaterial.empty() ? ropeMaterial : (Game::Inst ? Game::Inst->defaultRopeMaterial : ropeMaterial);
    if (!material.empty() && !lark::Color::FromHex(material.c_str(), color))
        lark::Log::Warning("Rope on [" + gameObject()->name + "]: '" + material + "' is not a colour");
    lineRenderer->useWorldSpace = true;
    lineRenderer->startWidth = lineRenderer->endWidth = ropeWidth;
    lineRenderer->startColor = lineRenderer->endColor = color;
    lineRenderer->points = {BodyEnd(), FixedEnd()};
    Simulate = false;
    // Starting from the real slack keeps the first frames from easing up from zero.
    prevStartSlack = Slack();
    ready = true;
}

void Rope::LateUpdate() {
    // Once the joint is destroyed, the line keeps the last points it was given.
    if (!ready || !startJoint || startJoint->destroyed() || !lineRenderer) return;
    const lark::Vec2 a = BodyEnd(), b = FixedEnd();
    // With smoothing 0.3, a slack jumping from 0 to 1 is drawn as 0.3, then 0.51. The share
    // applies per frame, whatever the frame's length.
    const float slack =
        prevStartSlack + (startJoint->GetDistance() - (a - b).Length() - prevStartSlack) * slackSmoothing;
    const Points points = GetCatenaryPoints({a.x, a.y, 0}, {b.x, b.y, 0}, slack);
    lineRenderer->points.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) lineRenderer->points[i] = points[i].xy();
    prevStartSlack = slack;
}

void Rope::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", Simulate ? "swinging" : "still");
    // This is the smoothed value and can be below zero, though the drawing treats that as none.
    _out.Number("slack", prevStartSlack);
    _out.Flag("simulated", Simulate);
}

}  // namespace Larkmoor
