#pragma once
// Scene components that draw: the camera, sprites and flat shapes, lines, trails, meshes and
// particles. The RenderSystem collects them each frame and draws them sorted by
// (sortingLayer, sortingOrder) through the main camera.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace lark {

// Orthographic camera: its object's position is the view centre.
class Camera : public Component {
    LARK_COMPONENT(Camera)
public:
    float orthographicSize = 5;
    Color backgroundColor{0.96f, 0.93f, 0.86f, 1};
    int depth = 0;  // the enabled camera with the highest depth is the main one

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static Camera* main();
    CameraView View() const;
    // Conversions against the size of the last target drawn with this camera.
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    float aspect() const {
        return targetSize_.y > 0 ? static_cast<float>(targetSize_.x) / targetSize_.y : 1.0f;
    }
    void SetTargetSize(Vec2Int size) { targetSize_ = size; }

private:
    Vec2Int targetSize_{480, 800};
};

// Base of every drawable component. Draw runs with the object's world transform set.
class RendererComponent : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    void Fields(FieldVisitor& v) override;
    virtual void Draw(Renderer& renderer) = 0;
    // Drawn in world coordinates instead of through the object's transform.
    virtual bool WorldSpace() const { return false; }
    // Static art: adds to the stamp everything the picture depends on besides the transform
    // and returns true, so while nothing changes it is drawn once into the static layer.
    // Anything that moves or animates by itself answers false (the default).
    virtual bool ArtStamp(Stamp& /*stamp*/) const { return false; }
};

class SpriteRenderer : public RendererComponent {
    LARK_COMPONENT(SpriteRenderer)
public:
    enum class Shape { Texture, Box, Circle, Polygon };
    Shape shape = Shape::Box;
    std::string texturePath;  // loaded on first draw when no texture is set
    std::shared_ptr<Texture> texture;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    Color color{1, 1, 1, 1};
    std::vector<Vec2> points;  // polygon outline, local space
    bool flipX = false, flipY = false;
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    void Fields(FieldVisitor& v) override;
    void Draw(Renderer& renderer) override;
    // Call after changing points so the fill is triangulated again.
    void PointsChanged() { triangulated_ = false; }
    bool ArtStamp(Stamp& stamp) const override;

private:
    std::vector<int> triangles_;
    bool triangulated_ = false;
    size_t triangulatedCount_ = 0;
};

class LineRenderer : public RendererComponent {
    LARK_COMPONENT(LineRenderer)
public:
    std::vector<Vec2> points;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor{0.2f, 0.2f, 0.25f, 1}, endColor{0.2f, 0.2f, 0.25f, 1};
    bool loop = false;
    bool roundJoins = true, roundCaps = true;
    bool useWorldSpace = false;

    void Fields(FieldVisitor& v) override;
    void Draw(Renderer& renderer) override;
    bool WorldSpace() const override { return useWorldSpace; }
    bool ArtStamp(Stamp& stamp) const override;
};

// Leaves a fading line behind its moving object. Points live in a fixed ring, so a running
// trail allocates nothing.
class TrailRenderer : public RendererComponent {
    LARK_COMPONENT(TrailRenderer)
public:
    float time = 0.5f;  // seconds a point lives
    float startWidth = 0.15f, endWidth = 0.0f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;
    int maxPoints = 128;
    bool emitting = true;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void LateUpdate() override;
    void Draw(Renderer& renderer) override;
    bool WorldSpace() const override { return true; }
    void Clear() { count_ = 0; }
    int PointCount() const { return count_; }
    // Newest last.
    Vec2 Point(int i) const { return ring_[(head_ + i) % ring_.size()].position; }

private:
    struct Sample {
        Vec2 position;
        float born;
    };
    void Add(Vec2 p, float now);
    std::vector<Sample> ring_;
    int head_ = 0, count_ = 0;
    std::vector<Vec2> scratch_;
};

// Arbitrary triangles. The game's art is sketch shapes, sprites, lines and particles, so no
// shipped content places one; it is here for content that needs its own geometry.
class MeshRenderer : public RendererComponent {
    LARK_COMPONENT(MeshRenderer)
public:
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::shared_ptr<Texture> texture;
    Color color{1, 1, 1, 1};  // multiplies vertex colours

    void Draw(Renderer& renderer) override;

private:
    std::vector<Vertex> tinted_;
};

// Simple particles: continuous emission and bursts, lifetime, speed within a cone, gravity,
// size and colour over life. Seeded from the game's Random, so runs repeat.
class ParticleSystem : public RendererComponent {
    LARK_COMPONENT(ParticleSystem)
public:
    float emissionRate = 10;  // per second while playing
    int burstCount = 0;       // emitted at once when playing starts
    float lifetime = 1;
    float startSpeed = 2;
    float spreadDegrees = 360;  // cone around the object's up direction
    Vec2 gravity{0, -9.81f};
    float gravityScale = 0;
    float startSize = 0.15f, endSize = 0.05f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    int maxParticles = 200;
    bool looping = true;
    float duration = 1;  // seconds of emission when not looping
    bool playOnAwake = true;
    bool additive = false;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void Draw(Renderer& renderer) override;
    bool WorldSpace() const override { return true; }

    void Play();
    void Stop() { playing_ = false; }
    void Clear() { alive_ = 0; }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return alive_; }
    // Advances the simulation by dt (Update calls this with the frame delta).
    void Simulate(float dt);

    struct Particle {
        Vec2 position, velocity;
        float age, life;
    };
    const Particle& particle(int i) const { return particles_[static_cast<size_t>(i)]; }

private:
    void Reserve();
    std::vector<Particle> particles_;
    int alive_ = 0;
    bool playing_ = false;
    float emitCarry_ = 0, playTime_ = 0;
    Random random_;
};

}  // namespace lark
