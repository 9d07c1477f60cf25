#pragma once
// One stroke turned into a physical object. While drawn it is only a picture; once finished
// it gets an outline collider at the stroke width, a mass and a centre of mass from its
// points, and falls as a dynamic body. For three frames after it is finished it senses what
// it overlaps: touching an "Anchor" freezes it in place; landing on another body once the
// level runs rejects it (it flashes red, fades, gives its lead back and goes back to the pool).
// The first finished line of a level starts the level.
//
// All points are relative to the line's origin, which Init puts at world (0, 0, 10).

#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Components2D.h"
#include "engine/scene/Routine.h"
#include "game/drawing/LineContext.h"
#include "game/foundation/PooledObject.h"

namespace lark {
class GameObject;
class LineRenderer;
class ParticleSystem;
class RendererComponent;
}  // namespace lark

namespace Larkmoor {

class LineEffect;
class LineDecal;

class DrawnLine : public PooledObject {
    LARK_COMPONENT(DrawnLine)
public:
    static constexpr int MaxVerts = 512;

    // --- authored ---------------------------------------------------------------------------
    float invalidLineRemovalTime = 1;
    const lark::GameObject* startDecalPrefab = nullptr;
    const lark::GameObject* endDecalPrefab = nullptr;
    const lark::GameObject* decalPrefab = nullptr;
    const lark::GameObject* pingPongDecalPrefab = nullptr;
    std::string startDecalPath, endDecalPath, decalPath, pingPongDecalPath;  // content files
    int decalInterval = 5;
    float pingPongDecalSpeed = 1;
    // The graphite look of pencils without a template of their own: with two or more line
    // renderers the first is the edge, shaded darker, and the others draw the core narrower;
    // with three or more the last is a thin sheen of the pencil's colour lightened, the gloss
    // of graphite on paper. The stroke is drawn wider than the body it builds, so a player's
    // line reads at once over every level outline.
    float edgeShade = 0.35f;
    float coreWidthFraction = 0.62f;
    float sheenWidthFraction = 0.2f;
    float sheenLighten = 0.45f;
    float lookWidthScale = 1.6f;

    // --- run-time ---------------------------------------------------------------------------
    bool LockedPosition = false;
    float LeadUsed = 0;
    std::vector<lark::Vec3> verts;
    lark::Vec2 centerOfMass{};
    int centerOfMassCount = 0;
    float lineWidth = 0.05f;
    lark::PhysicsMaterial2D physicsMaterial;
    bool dynamicMass = false;
    float massScale = 1;
    int64_t finishFrame = -100;
    int64_t lastUpdateFrame = -100;
    lark::Vec3 initPos{};
    float initRot = 0;
    lark::RoutineHandle startLevelIe, destroyIe;
    std::vector<lark::RendererComponent*> renderers;
    std::vector<lark::LineRenderer*> lineRenderers;
    std::vector<lark::ParticleSystem*> particleSystems;
    bool isUi = false;
    LineEffect* startDecalInst = nullptr;
    LineEffect* endDecalInst = nullptr;
    LineEffect* pingPongDecalInst = nullptr;
    std::vector<LineDecal*> decalInsts;
    float pingPongDecalPos = 0;
    bool pingPongDecalMovingForward = true;
    lark::PolygonCollider2D* polygonCollider = nullptr;
    lark::Rigidbody2D* rigidbody = nullptr;

    void Fields(lark::FieldVisitor& _v) override;

    // Prepares a freshly spawned line for a new stroke drawn in this context.
    DrawnLine* Init(const LineContext& _context);
    // Builds the outline; applies it to the collider only when _enable. Refreshes particles.
    void UpdateCollider(std::span<const lark::Vec3> _verts, bool _enable);
    // The particle emission strip between the two sides of an outline of 2n + 1 points.
    void UpdateMesh(std::span<const lark::Vec2> _colliderVerts, float _len);
    // Turns the stroke into a dynamic body with its outline, mass and centre of mass.
    void UpdateLine(std::span<const lark::Vec3> _verts);
    // Opens the three-frame overlap test; the first finished line starts the level.
    void Finish();
    void UpdateDecals(std::span<const lark::Vec3> _verts, bool _respawnDecals);
    void RemoveDecals();
    void SetUi(bool _ui);
    float Length() const { return verts.empty() ? 0 : static_cast<float>(verts.size() - 1) * 0.05f; }

    // The emission strip of the last UpdateMesh: 2n vertices, 2(n - 1) triangles.
    const std::vector<lark::Vec2>& MeshVertices() const { return meshVertices_; }
    const std::vector<int>& MeshTriangles() const { return meshTriangles_; }
    const std::vector<lark::Vec2>& Outline() const { return outline_; }
    bool Rejected() const { return static_cast<bool>(destroyIe); }

    void OnSpawn(const lark::GameObject* _fromTemplate) override;
    void OnRecycle() override;
    void Update() override;
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
    void OnTriggerStay2D(lark::Collider2D* _other) override;

private:
    void FindParts();
    bool TryAnchor(lark::Collider2D* _other);
    void Reject();
    void PlaceEffect(LineEffect*& _inst, const lark::GameObject* _prefab, lark::Vec2 _at, lark::Vec2 _out);
    const lark::GameObject* Resolve(const lark::GameObject*& _prefab, const std::string& _path);
    lark::Vec3 ToWorld(lark::Vec3 _local) const;

    LineContext context_;
    const lark::GameObject* partsOf_ = nullptr;
    float templateMass_ = 1;
    uint64_t spawnSerial_ = 0;
    std::vector<lark::Vec2> outline_;
    std::vector<lark::Vec2> meshVertices_;
    std::vector<int> meshTriangles_;
    std::vector<lark::Color> rememberedColors_;
    std::vector<lark::ParticleSystem*> refSystems_;
};

}  // namespace Larkmoor
