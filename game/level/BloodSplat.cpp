/*
 * Shapes, clips and grows blood splats. BloodSplat::Init hands its SplatRenderer the target's
 * sprite and a new seed, then starts a routine that scales the splat up. Each clipped draw turns
 * the sprite's shape into convex pieces in the splat's space and fills the part of each blob
 * inside each piece. The blobs are kept until the seed is set again, while the pieces are worked
 * out at every draw because either object may have moved or grown.
 */
#include "game/level/BloodSplat.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/Player.h"

namespace Larkmoor {

namespace {
constexpr float kPi = 3.14159265358979f;

void AppendCircle(std::vector<lark::Vec2>& out, lark::Vec2 centre, lark::Vec2 radii, int sides) {
    out.clear();
    for (int i = 0; i < sides; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        out.push_back({centre.x + std::cos(a) * radii.x, centre.y + std::sin(a) * radii.y});
    }
}

// Positive when p lies left of the line from a to b, negative on its right, zero on it.
float Cross(lark::Vec2 a, lark::Vec2 b, lark::Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
}  // namespace

// Cuts the subject by one clip edge after another, each pass reading _out and writing _scratch
// before the two swap. Both buffers are overwritten, so neither span may view them, and they must
// be two different vectors.
bool ClipConvexPolygon(std::span<const lark::Vec2> _subject, std::span<const lark::Vec2> _clip,
                       std::vector<lark::Vec2>& _out, std::vector<lark::Vec2>& _scratch) {
    _out.assign(_subject.begin(), _subject.end());
    const size_t n = _clip.size();
    if (n < 3 || _out.size() < 3) {
        _out.clear();
        return false;
    }
    // Flips the side test for a clockwise clip, so that inside is zero or more for either winding.
    const float orientation = lark::SignedArea(_clip) >= 0 ? 1.0f : -1.0f;
    for (size_t e = 0; e < n && !_out.empty(); ++e) {
        const lark::Vec2 a = _clip[e], b = _clip[(e + 1) % n];
        _scratch.clear();
        for (size_t i = 0; i < _out.size(); ++i) {
            const lark::Vec2 p = _out[i], q = _out[(i + 1) % _out.size()];
            const float dp = Cross(a, b, p) * orientation, dq = Cross(a, b, q) * orientation;
            if (dp >= 0) _scratch.push_back(p);
            // Only an edge with one end inside crosses the line, which also keeps dp - dq from
            // being zero. With dp = 3 and dq = -1, t is 0.75.
            if ((dp >= 0) != (dq >= 0)) {
                const float t = dp / (dp - dq);
                _scratch.push_back(p + (q - p) * t);
            }
        }
        _out.swap(_scratch);
    }
    return _out.size() >= 3;
}

// --- SplatRenderer ------------------------------------------------------------------------------

void SplatRenderer::Fields(lark::FieldVisitor& _v) {
    lark::RendererComponent::Fields(_v);
    _v.Field("color", color);
    _v.Field("droplets", droplets);
}

void SplatRenderer::SetSeed(uint32_t _seed) {
    seed_ = _seed;
    // The rebuild waits until Blobs is next called. Once the blobs are built, a change of droplets
    // shows only after such a reset.
    built_ = false;
}

const std::vector<std::vector<lark::Vec2>>& SplatRenderer::Blobs() {
    if (!built_) BuildBlobs();
    return blobs_;
}

void SplatRenderer::BuildBlobs() {
    built_ = true;
    lark::Random random(seed_);
    const size_t count = 1 + static_cast<size_t>(std::max(droplets, 0));
    blobs_.resize(count);
    // The main blob: an ellipse leaning a random way.
    const float lean = random.Range(0.0f, 2 * kPi);
    // Braces evaluate left to right, so these draws come in a fixed order; the order of the draws
    // in this method decides what a seed looks like.
    const lark::Vec2 radii{random.Range(0.42f, 0.5f), random.Range(0.32f, 0.42f)};
    auto& main = blobs_[0];
    main.clear();
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 16.0f;
        const lark::Vec2 e{std::cos(a) * radii.x, std::sin(a) * radii.y};
        main.push_back(
            {e.x * std::cos(lean) - e.y * std::sin(lean), e.x * std::sin(lean) + e.y * std::cos(lean)});
    }
    // Droplets flung around it.
    for (size_t d = 1; d < count; ++d) {
        const float a = random.Range(0.0f, 2 * kPi);
        const float dist = random.Range(0.5f, 0.8f);
        const float r = random.Range(0.05f, 0.11f);
        AppendCircle(blobs_[d], {std::cos(a) * dist, std::sin(a) * dist}, {r, r}, 8);
    }
}

int SplatRenderer::TargetPieces(std::vector<std::vector<lark::Vec2>>& _out) {
    size_t used = 0;
    // Reuses the vectors of earlier draws, so _out can hold more than this call filled; only the
    // returned count is current. The reference lasts until the next call, which may grow _out.
    auto next = [&]() -> std::vector<lark::Vec2>& {
        if (used == _out.size()) _out.emplace_back();
        auto& v = _out[used++];
        v.clear();
        return v;
    };
    lark::SpriteRenderer* t = clipTarget;
    if (!t || t->destroyed() || !t->gameObject()) return 0;
    const lark::Transform& from = t->gameObject()->transform();
    const lark::Transform& to = transform();
    auto toLocal = [&](lark::Vec2 p) {
        return to.InverseTransformPoint(from.TransformPoint({p.x, p.y, 0})).xy();
    };

    // The sprite's middle relative to its pivot: pivot (0, 0) and size (2, 1) give (1, 0.5), pivot
    // (0.5, 0.5) gives zero.
    const lark::Vec2 centre{(0.5f - t->pivot.x) * t->size.x, (0.5f - t->pivot.y) * t->size.y};
    switch (t->shape) {
        case lark::SpriteRenderer::Shape::Texture:
        case lark::SpriteRenderer::Shape::Box: {
            auto& v = next();
            const lark::Vec2 h = t->size * 0.5f;
            for (lark::Vec2 c :
                 {lark::Vec2{-h.x, -h.y}, lark::Vec2{h.x, -h.y}, lark::Vec2{h.x, h.y}, lark::Vec2{-h.x, h.y}})
                v.push_back(toLocal(centre + c));
            break;
        }
        case lark::SpriteRenderer::Shape::Circle: {
            auto& v = next();
            AppendCircle(local_, centre, t->size * 0.5f, 24);
            for (lark::Vec2 p : local_) v.push_back(toLocal(p));
            break;
        }
        case lark::SpriteRenderer::Shape::Polygon: {
            if (t->points.size() < 3) break;
            tris_.clear();
            // ClipConvexPolygon needs convex pieces and the outline may be concave, so it is split
            // into triangles, one piece each.
            triangulator_.Triangulate(t->points, tris_);
            for (size_t i = 0; i + 2 < tris_.size(); i += 3) {
                auto& v = next();
                for (size_t k = 0; k < 3; ++k)
                    v.push_back(toLocal(t->points[static_cast<size_t>(tris_[i + k])]));
            }
            break;
        }
    }
    return static_cast<int>(used);
}

void SplatRenderer::Draw(lark::Renderer& _renderer) {
    const auto& blobs = Blobs();
    if (!clipTarget) {
        for (const auto& b : blobs) _renderer.FillConvexPolygon(b, color);
        return;
    }
    // A target that is hidden or gone shows no blood.
    if (clipTarget->destroyed() || !clipTarget->isActiveAndEnabled()) return;
    const int pieces = TargetPieces(pieces_);
    for (const auto& b : blobs)
        for (int i = 0; i < pieces; ++i)
            if (ClipConvexPolygon(b, pieces_[static_cast<size_t>(i)], clipped_, scratch_))
                _renderer.FillConvexPolygon(clipped_, color);
}

// --- BloodSplat ---------------------------------------------------------------------------------

BloodSplat::~BloodSplat() {
    // A splat destroyed without being recycled has to leave Player's sets too, or a pointer to it
    // could stay behind.
    Player::ForgetSplat(this);
}

void BloodSplat::Fields(lark::FieldVisitor& _v) {
    _v.Ref("splatRenderer", splatRenderer);
    _v.Field("minScale", minScale);
    _v.Field("maxScale", maxScale);
    _v.Field("minSplatTime", minSplatTime);
    _v.Field("maxSplatTime", maxSplatTime);
}

void BloodSplat::Awake() {
    if (!splatRenderer) splatRenderer = GetComponent<SplatRenderer>();
}

namespace {
// Sets the scale, waits a frame and repeats: 0.05 s into a 0.2 s growth it is a quarter of the
// way. A duration of zero or less goes straight to full size. The vectors are passed by value
// because the routine runs on after the call that gave them.
lark::Routine Grow(BloodSplat* self, float duration, lark::Vec3 from, lark::Vec3 to) {
    lark::Transform& t = self->transform();
    float elapsed = 0;
    for (;;) {
        const float p = duration > 0 ? std::min(elapsed / duration, 1.0f) : 1.0f;
        t.SetLocalScale(from + (to - from) * p);
        if (p >= 1) co_return;
        co_await lark::NextFrame();
        elapsed += self->gameObject()->scene()->time().deltaTime();
    }
}
}  // namespace

void BloodSplat::Init(lark::GameObject* target) {
    if (!splatRenderer) splatRenderer = GetComponent<SplatRenderer>();
    auto& random = lark::Random::Global();
    if (splatRenderer) {
        // A null target or one without a sprite leaves clipTarget null, and Draw then fills the
        // blobs whole.
        auto* sprite = target ? target->GetComponent<lark::SpriteRenderer>() : nullptr;
        splatRenderer->clipTarget = sprite;
        if (sprite) {
            splatRenderer->sortingLayer = sprite->sortingLayer;
            splatRenderer->sortingOrder = sprite->sortingOrder + 1;
        }
        splatRenderer->SetSeed(random.NextU32());
    }

    const float duration = random.Range(minSplatTime, maxSplatTime);
    // Tiny but not zero, since TargetPieces maps points back through this scale and zero has no
    // inverse.
    const lark::Vec3 start{0.001f, 0.001f, 0.001f};
    const float size = random.Range(minScale, maxScale);
    lark::Vec3 parentScale{1, 1, 1};
    if (lark::Transform* parent = transform().parent()) parentScale = parent->lossyScale();
    auto safe = [](float s) { return std::abs(s) > 1e-6f ? s : 1.0f; };
    // Divides out the parent's scale: size 0.3 under a parent scaled by 2 gives a local 0.15. A
    // parent scale near zero counts as 1, which avoids dividing by it.
    const lark::Vec3 end{size / safe(parentScale.x), size / safe(parentScale.y), size / safe(parentScale.z)};

    // The growth runs on the splat itself: a splat taken back to the pool stops growing, and a
    // respawned one starts a fresh growth.
    if (state_.splatIe) StopRoutine(state_.splatIe);
    state_.splatIe = StartRoutine(Grow(this, duration, start, end));
}

void BloodSplat::OnRecycle() {
    PooledObject::OnRecycle();
    // Taken back by the object it landed on: no death's set may recycle it again once reused.
    Player::ForgetSplat(this);
    if (state_.splatIe) StopRoutine(state_.splatIe);
    state_.splatIe = {};
    if (splatRenderer) splatRenderer->clipTarget = nullptr;
}

}  // namespace Larkmoor
