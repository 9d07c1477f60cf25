/*
 * Draws sprites, lines, trails, meshes and particles through the Renderer, and keeps the list of
 * enabled cameras. Each Draw turns component fields into renderer calls and sets no transform, so
 * points land in whatever space and transform the renderer holds. Trails and particles also carry
 * state between frames: LateUpdate samples the object's position into a ring, Update moves, ages
 * and emits particles, and their Draw shows the result. ArtStamp hashes what a picture depends on,
 * so an unchanged one can be recognised.
 */
#include "engine/render/SceneRenderers.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace lark {

namespace {
// Shared by all cameras; as a local static it is built on first use, whatever the start-up order
// of other globals. It holds plain pointers, so a camera must take itself out before it dies.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Without an object or a scene the clock reads 0.
float Now(const Component& c) {
    Scene* s = c.gameObject() ? c.gameObject()->scene() : nullptr;
    return s ? s->time().time() : 0.0f;
}
}  // namespace

// ---- Camera ----

void Camera::Fields(FieldVisitor& v) {
    v.Field("orthographicSize", orthographicSize);
    v.Field("backgroundColor", backgroundColor);
    v.Field("depth", depth);
}

void Camera::OnEnable() {
    auto& list = Cameras();
    // The search keeps a camera enabled twice from being listed twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    auto& list = Cameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::OnDestroy() {
    // Removing a camera that is no longer listed does nothing, so this may follow an earlier
    // OnDisable.
    OnDisable();
}

Camera* Camera::main() {
    Camera* best = nullptr;
    // The greatest depth wins; as the test is strict, cameras of equal depth leave the one enabled
    // first.
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

CameraView Camera::View() const {
    Vec3 p = gameObject() ? gameObject()->transform().position() : Vec3{};
    return {{p.x, p.y}, orthographicSize};
}

Vec2 Camera::WorldToScreenPoint(Vec2 w) const {
    CameraView v = View();
    // The size is half the visible height: a target of 800 by 600 with size 5 has 60 pixels per
    // unit, so with the view centred on the origin (1, 1) lands at (460, 240). The lower bound
    // avoids dividing by a zero size. ScreenToWorldPoint undoes exactly this, so change both
    // together.
    float ppu = targetSize_.y / (2.0f * std::max(v.size, 1e-6f));
    return {(w.x - v.center.x) * ppu + targetSize_.x * 0.5f, targetSize_.y * 0.5f - (w.y - v.center.y) * ppu};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 s) const {
    CameraView v = View();
    float ppu = targetSize_.y / (2.0f * std::max(v.size, 1e-6f));
    return {(s.x - targetSize_.x * 0.5f) / ppu + v.center.x, (targetSize_.y * 0.5f - s.y) / ppu + v.center.y};
}

// ---- Base ----

void RendererComponent::Fields(FieldVisitor& v) {
    v.Field("sortingLayer", sortingLayer);
    v.Field("sortingOrder", sortingOrder);
}

// ---- Sprite ----

void SpriteRenderer::Fields(FieldVisitor& v) {
    RendererComponent::Fields(v);
    v.Field("shape", shape);
    v.Field("texture", texturePath);
    v.Field("size", size);
    v.Field("pivot", pivot);
    v.Field("color", color);
    v.Field("points", points);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
    v.Field("outlineWidth", outlineWidth);
    v.Field("outlineColor", outlineColor);
    // The visitor may have replaced the points, so the cached triangles can no longer be relied
    // on.
    triangulated_ = false;
}

bool SpriteRenderer::ArtStamp(Stamp& s) const {
    // A texture's pixels may change under it: textured sprites are drawn every frame.
    if (shape == Shape::Texture) return false;
    // Whatever Draw reads for these shapes has to be added here, or a change to it would not alter
    // the stamp. The flips and the texture path are left out because only the texture case uses
    // them.
    s.Add(shape).Add(size).Add(pivot).Add(color).Add(outlineWidth).Add(outlineColor);
    s.AddSpan(std::span<const Vec2>(points));
    return true;
}

void SpriteRenderer::Draw(Renderer& r) {
    // Puts the pivot at the local origin: size (2, 2) with pivot (0, 0) gives the centre (1, 1),
    // so the box runs from (0, 0) to (2, 2). The texture case passes the pivot on instead, and
    // polygon points are used as they stand.
    Vec2 origin{-pivot.x * size.x + size.x * 0.5f, -pivot.y * size.y + size.y * 0.5f};  // centre of the quad
    switch (shape) {
        case Shape::Texture: {
            // The path is read only while no texture is set; one assigned directly takes
            // precedence.
            if (!texture && !texturePath.empty()) texture = Texture::Load(texturePath);
            if (!texture) return;
            SpriteDraw d;
            d.size = size;
            d.pivot = pivot;
            d.tint = color;
            d.flipX = flipX;
            d.flipY = flipY;
            r.DrawSprite(*texture, d);
            return;
        }
        case Shape::Box: {
            Rect rect{origin.x - size.x * 0.5f, origin.y - size.y * 0.5f, size.x, size.y};
            r.FillRect(rect, color);
            if (outlineWidth > 0) r.DrawRect(rect, outlineWidth, outlineColor);
            return;
        }
        case Shape::Circle: {
            Vec2 radii{size.x * 0.5f, size.y * 0.5f};
            r.FillEllipse(origin, radii, 0, color);
            if (outlineWidth > 0) r.DrawEllipse(origin, radii, 0, outlineWidth, outlineColor);
            return;
        }
        case Shape::Polygon: {
            if (points.size() < 3) return;
            // The count reveals added or removed points; points moved in place keep the old
            // indices until triangulated_ is cleared, as Fields does.
            if (!triangulated_ || triangulatedCount_ != points.size()) {
                triangles_.clear();
                Triangulator t;
                t.Triangulate(points, triangles_);
                triangulated_ = true;
                triangulatedCount_ = points.size();
            }
            r.FillTriangles(points, triangles_, color);
            if (outlineWidth > 0) {
                LineStyle s;
                s.width = outlineWidth;
                s.colors = Gradient(outlineColor);
                s.closed = true;
                r.DrawPolyline(points, s);
            }
            return;
        }
    }
}

// ---- Line ----

void LineRenderer::Fields(FieldVisitor& v) {
    RendererComponent::Fields(v);
    v.Field("points", points);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("loop", loop);
    v.Field("roundJoins", roundJoins);
    v.Field("roundCaps", roundCaps);
    v.Field("useWorldSpace", useWorldSpace);
}

bool LineRenderer::ArtStamp(Stamp& s) const {
    s.AddSpan(std::span<const Vec2>(points)).Add(startWidth).Add(endWidth).Add(startColor).Add(endColor);
    s.Add(loop).Add(roundJoins).Add(roundCaps).Add(useWorldSpace);
    return true;
}

void LineRenderer::Draw(Renderer& r) {
    if (points.empty()) return;
    LineStyle s;
    s.width = startWidth;
    s.endWidth = endWidth;
    s.colors = Gradient(startColor, endColor);
    s.closed = loop;
    s.roundJoins = roundJoins;
    s.roundCaps = roundCaps;
    r.DrawPolyline(points, s);
}

// ---- Trail ----

void TrailRenderer::Fields(FieldVisitor& v) {
    RendererComponent::Fields(v);
    v.Field("time", time);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("minVertexDistance", minVertexDistance);
    v.Field("maxPoints", maxPoints);
    v.Field("emitting", emitting);
}

void TrailRenderer::OnEnable() {
    // The ring has a fixed size of at least 2, the fewest points that make a line. Enabling again
    // forgets the old samples, so no line joins the place where the trail stopped to where it
    // resumes.
    ring_.resize(static_cast<size_t>(std::max(maxPoints, 2)));
    scratch_.reserve(ring_.size() + 1);
    count_ = 0;
    head_ = 0;
}

void TrailRenderer::Add(Vec2 p, float now) {
    if (ring_.empty()) OnEnable();
    int cap = static_cast<int>(ring_.size());
    if (count_ == cap) {
        head_ = (head_ + 1) % cap;  // drop the oldest
        --count_;
    }
    // Samples run from head_, the oldest, for count_ slots with wrap-around: with 4 slots, head_ 3
    // and count_ 2, slots 3 and 0 are in use and the next goes to 1.
    ring_[(head_ + count_) % cap] = {p, now};
    ++count_;
}

void TrailRenderer::LateUpdate() {
    float now = Now(*this);
    size_t want = static_cast<size_t>(std::max(maxPoints, 2));
    if (ring_.size() != want) {
        // The limit changed: keep the newest points that still fit.
        std::vector<Sample> kept;
        int keep = std::min(count_, static_cast<int>(want));
        // The old ring's size must still be used for wrapping here. With 10 samples and room for
        // 4, i runs from 6 to 9. The copy starts at slot 0, hence the reset of head_ below.
        for (int i = count_ - keep; i < count_; ++i) kept.push_back(ring_[(head_ + i) % ring_.size()]);
        kept.resize(want);
        ring_ = std::move(kept);
        head_ = 0;
        count_ = keep;
        scratch_.reserve(want + 1);
    }
    // Age out old points.
    int cap = static_cast<int>(ring_.size());
    // Samples are stored in order of birth, so the loop can stop at the first one young enough. It
    // runs before the emitting test, so a trail that stopped emitting still fades out.
    while (count_ > 0 && now - ring_[head_].born > time) {
        head_ = (head_ + 1) % cap;
        --count_;
    }
    if (!emitting) return;
    Vec3 p3 = transform().position();
    Vec2 p{p3.x, p3.y};
    // A new sample is taken only after enough movement; until then the newest one has its time
    // renewed, so it does not expire while the object rests.
    if (count_ == 0 || Vec2::Distance(Point(count_ - 1), p) >= minVertexDistance)
        Add(p, now);
    else
        ring_[(head_ + count_ - 1) % cap].born = now;  // the head follows the object
}

void TrailRenderer::Draw(Renderer& r) {
    if (count_ < 2) return;
    scratch_.clear();
    // Oldest first, so the line's start is the faded tail.
    for (int i = 0; i < count_; ++i) scratch_.push_back(Point(i));
    float now = Now(*this);
    // The oldest sample's age as a share of the trail's time: age 1 of 2 gives 0.5, a tail halfway
    // between the start and end looks. A time of zero or less counts as fully aged, which avoids
    // the division.
    float oldest = time > 0 ? Clamp01((now - ring_[head_].born) / time) : 1.0f;
    LineStyle s;
    // The tail's look depends on how old it is, the head is always fresh.
    s.colors = Gradient(Color::Lerp(startColor, endColor, oldest), startColor);
    s.width = Lerp(startWidth, endWidth, oldest);
    s.endWidth = startWidth;
    r.DrawPolyline(scratch_, s);
}

// ---- Mesh ----

void MeshRenderer::Draw(Renderer& r) {
    if (vertices.empty() || indices.empty()) return;
    // White would leave the colours unchanged, so the vertices go out without a copy. Otherwise
    // the tint is applied to tinted_, since changing vertices itself would multiply the tint in
    // again on each draw.
    if (color == Color{1, 1, 1, 1}) {
        r.DrawMesh(vertices, indices, texture.get());
        return;
    }
    tinted_.assign(vertices.begin(), vertices.end());
    for (Vertex& v : tinted_) v.color = Multiply(v.color, color);
    r.DrawMesh(tinted_, indices, texture.get());
}

// ---- Particles ----

void ParticleSystem::Fields(FieldVisitor& v) {
    RendererComponent::Fields(v);
    v.Field("emissionRate", emissionRate);
    v.Field("burstCount", burstCount);
    v.Field("lifetime", lifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("spreadDegrees", spreadDegrees);
    v.Field("gravity", gravity);
    v.Field("gravityScale", gravityScale);
    v.Field("startSize", startSize);
    v.Field("endSize", endSize);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("maxParticles", maxParticles);
    v.Field("looping", looping);
    v.Field("duration", duration);
    v.Field("playOnAwake", playOnAwake);
    v.Field("additive", additive);
}

void ParticleSystem::Reserve() {
    size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
    // particles_ is a pool whose first alive_ entries are live. A smaller limit cuts off the end,
    // so alive_ has to shrink with it.
    if (particles_.size() != cap) {
        particles_.resize(cap);
        alive_ = std::min(alive_, static_cast<int>(cap));
    }
}

void ParticleSystem::Awake() {
    random_.Seed(Random::Global().NextU32());
    Reserve();
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Restarts the clock and the emission, but particles already alive live on.
    Reserve();
    playing_ = true;
    playTime_ = 0;
    emitCarry_ = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Emit(int count) {
    Reserve();
    Vec3 p3 = gameObject() ? transform().position() : Vec3{};
    Vec2 up = gameObject() ? transform().up() : Vec2{0, 1};
    float baseAngle = std::atan2(up.y, up.x);
    // A full pool ends the loop early and the rest of the count is dropped.
    for (int i = 0; i < count && alive_ < static_cast<int>(particles_.size()); ++i) {
        // Half the spread lies on either side of the object's up direction: 30 degrees gives at
        // most 15 each way. Position and lifetime are copied at birth, so moving the object later
        // does not drag its particles along.
        float a = baseAngle + random_.Range(-0.5f, 0.5f) * spreadDegrees * kDeg2Rad;
        float speed = startSpeed * random_.Range(0.8f, 1.0f);
        particles_[static_cast<size_t>(alive_++)] = {
            {p3.x, p3.y}, Vec2{std::cos(a), std::sin(a)} * speed, 0, lifetime};
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vec2 g = gravity * gravityScale;
    for (int i = 0; i < alive_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // The last live particle takes the freed slot, and i stays put so that this one is
            // also stepped. Order in the pool is therefore not order of birth.
            p = particles_[static_cast<size_t>(--alive_)];  // swap-remove
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    // Stopping ends emission only; the loop above has already moved the living particles.
    if (!playing_) return;
    playTime_ += dt;
    if (!looping && playTime_ >= duration) {
        playing_ = false;
        return;
    }
    // The fraction is carried over so that low rates still emit: 6 per second at steps of 0.25
    // gives 1.5, so one is emitted and 0.5 kept, and the next step reaches 2 and emits two.
    emitCarry_ += emissionRate * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
}

void ParticleSystem::Update() {
    Scene* s = gameObject() ? gameObject()->scene() : nullptr;
    Simulate(s ? s->time().deltaTime() : 0.0f);
}

void ParticleSystem::Draw(Renderer& r) {
    if (alive_ == 0) return;
    r.SetBlendMode(additive ? BlendMode::Additive : BlendMode::Alpha);
    for (int i = 0; i < alive_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        float t = p.life > 0 ? p.age / p.life : 1.0f;
        float size = Lerp(startSize, endSize, t);
        if (size <= 0) continue;
        r.FillCircle(p.position, size * 0.5f, Color::Lerp(startColor, endColor, t));
    }
    // The blend mode is renderer state that outlives this call, so without the reset later draws
    // would come out additive too.
    r.SetBlendMode(BlendMode::Alpha);
}

}  // namespace lark
