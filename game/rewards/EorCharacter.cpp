#include "game/rewards/EorCharacter.h"

#include <array>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "game/level/CharacterArt.h"

namespace Larkmoor {

namespace {

// The rig stands about one unit tall and fills the box; its jump and raised arms reach above
// the box, and a little room is left below the feet.
constexpr float kRigHeight = 1.1f;
constexpr float kBelowFeet = 0.08f;
// One star: a single jump (the clip's length), then it breathes.
constexpr float kReliefJump = 0.8f;
// Two stars: a jump, then a breath before the next.
constexpr float kTwoStarRest = 0.7f;

const lark::Color kMouth{0.55f, 0.14f, 0.2f, 1};
const lark::Color kTongue{0.95f, 0.5f, 0.55f, 1};
const lark::Color kSweat{0.55f, 0.78f, 0.95f, 1};
const lark::Color kSparkle{1.0f, 0.82f, 0.25f, 1};
const lark::Color kInk{0.13f, 0.11f, 0.16f, 1};

lark::Color Times(lark::Color _c, lark::Color _t) {
    return {_c.r * _t.r, _c.g * _t.g, _c.b * _t.b, _c.a * _t.a};
}

// Half a disc below its straight edge (a grin), as a polygon in head space.
std::array<lark::Vec2, 10> Grin(lark::Vec2 _centre, float _radius) {
    std::array<lark::Vec2, 10> p{};
    for (size_t i = 0; i < p.size(); ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(p.size() - 1);
        p[i] = {_centre.x - _radius * std::cos(a), _centre.y - _radius * std::sin(a) * 0.8f};
    }
    return p;
}

// A four-pointed sparkle.
std::array<lark::Vec2, 8> Sparkle(lark::Vec2 _c, float _r) {
    std::array<lark::Vec2, 8> p{};
    for (size_t i = 0; i < p.size(); ++i) {
        const float a = 3.14159265f * 0.25f * static_cast<float>(i);
        const float r = i % 2 == 0 ? _r : _r * 0.32f;
        p[i] = {_c.x + r * std::cos(a), _c.y + r * std::sin(a)};
    }
    return p;
}

}  // namespace

void EorCharacter::Show(Environment _look, int _stars) {
    look = _look;
    stars = _stars;
    state_.time = 0;
}

void EorCharacter::PlayWin() {
    state_.time = 0;
}

const char* EorCharacter::ClipName() const {
    // One star: a single jump of relief, then it stands and breathes.
    if (stars <= 1) return state_.time < kReliefJump ? "Win" : "Idle";
    return "Win";
}

void EorCharacter::Update() {
    if (lark::Runtime* rt = lark::Runtime::Current()) state_.time += rt->time().unscaledDeltaTime();
}

void EorCharacter::Draw(const lark::UIDrawContext& _ctx) {
    if (!_ctx.renderer) return;
    const std::shared_ptr<const lark::SkeletonData> rig = CharacterRig(look);
    if (!rig) return;
    lark::Color tint = Times(EffectiveColor(), _ctx.tint);
    tint.a *= _ctx.alpha;
    if (tint.a <= 0.001f) return;

    State& s = state_;
    s.pose.Reset(*rig);
    if (const lark::RigClip* clip = rig->FindClip(ClipName()); clip && clip->length > 0) {
        float t = s.time;
        if (stars <= 1 && t >= kReliefJump) t -= kReliefJump;  // the breath from its start
        if (stars == 2) t = std::fmod(t, clip->length + kTwoStarRest);
        // Between two-star jumps it stands at rest.
        if (stars != 2 || t < clip->length) s.pose.Apply(*rig, *clip, std::fmod(t, clip->length), 1);
    }
    s.pose.ComputeWorld(*rig, lark::Affine2{});

    // Rig units (y up) into the box (pixels, y down), standing on its bottom edge.
    const lark::Rect& r = _ctx.screenRect;
    const float unit = r.height / kRigHeight;
    const lark::Affine2 root{unit, 0, 0, -unit, r.center().x, r.yMax() - unit * kBelowFeet};
    lark::Renderer& g = *_ctx.renderer;
    const lark::Affine2 saved = g.Transform();
    g.SetTransform(saved * root);
    lark::DrawSkeleton(g, *rig, s.pose, tint);
    if (const int head = rig->FindBone("head"); head >= 0) {
        g.SetTransform(saved * root * s.pose.World(head));
        DrawFace(g, tint, *rig, head);
    }
    g.SetTransform(saved);
}

void EorCharacter::DrawFace(lark::Renderer& _g, lark::Color _tint, const lark::SkeletonData& _rig,
                            int _head) const {
    // The rig's own small mouth goes under the skin first; the expression is drawn over it.
    lark::Color skin{0.98f, 0.85f, 0.7f, 1};
    for (const lark::RigPart& p : _rig.parts)
        if (p.bone == _head) {
            skin = p.fill;
            break;
        }
    const lark::Vec2 mouth{0.05f, -0.025f};
    _g.FillEllipse(mouth, {0.034f, 0.02f}, 0, Times(skin, _tint));
    if (stars <= 1) {
        // Relieved: a small, slightly crooked smile and a drop of sweat at the brow.
        _g.DrawLine({0.012f, -0.018f}, {0.05f, -0.034f}, 0.014f, Times(kMouth, _tint));
        _g.DrawLine({0.05f, -0.034f}, {0.088f, -0.022f}, 0.014f, Times(kMouth, _tint));
        _g.FillCircle({-0.14f, 0.17f}, 0.028f, Times(kSweat, _tint));
        const std::array<lark::Vec2, 3> tip{{{-0.166f, 0.18f}, {-0.114f, 0.18f}, {-0.14f, 0.225f}}};
        _g.FillConvexPolygon(tip, Times(kSweat, _tint));
    } else {
        // Happy, or (three stars) delighted: a wide open grin and sparkles around the head.
        const float radius = stars >= 3 ? 0.072f : 0.052f;
        const auto grin = Grin({mouth.x, mouth.y + 0.006f}, radius);
        _g.FillPolygon(grin, Times(kMouth, _tint));
        if (stars >= 3) {
            _g.FillEllipse({mouth.x, mouth.y - radius * 0.55f}, {radius * 0.5f, radius * 0.22f}, 0,
                           Times(kTongue, _tint));
            for (const lark::Vec2 c :
                 {lark::Vec2{-0.27f, 0.3f}, lark::Vec2{0.3f, 0.26f}, lark::Vec2{0.22f, 0.42f}}) {
                const auto spark = Sparkle(c, 0.06f);
                _g.FillPolygon(spark, Times(kSparkle, _tint));
            }
        }
        _g.DrawLine({grin.front().x, grin.front().y}, {grin.back().x, grin.back().y}, 0.01f,
                    Times(kInk, _tint));
    }
}

void EorCharacter::Fields(lark::FieldVisitor& _v) {
    Graphic::Fields(_v);
    _v.Field("look", look);
    _v.Field("stars", stars);
}

}  // namespace Larkmoor
