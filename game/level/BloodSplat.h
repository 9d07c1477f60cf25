#pragma once
// Blood left by a death: a pooled decal that grows to its size over a short time and shows
// only on the object it landed on. Instead of a stencil, its renderer clips the splat to the
// shape of the target's sprite (box, ellipse or any polygon) each time it draws, and draws
// just above that sprite.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/Routine.h"
#include "game/foundation/PooledObject.h"

namespace Larkmoor {

// Keeps the part of a convex polygon inside another convex polygon (either winding).
// Returns false when nothing is left.
bool ClipConvexPolygon(std::span<const lark::Vec2> _subject, std::span<const lark::Vec2> _clip,
                       std::vector<lark::Vec2>& _out, std::vector<lark::Vec2>& _scratch);

class SplatRenderer : public lark::RendererComponent {
    LARK_COMPONENT(SplatRenderer)
public:
    lark::Color color{0.62f, 0.04f, 0.08f, 0.95f};
    int droplets = 4;

    // The sprite the splat shows on (null: drawn whole). Set by BloodSplat::Init.
    lark::SpriteRenderer* clipTarget = nullptr;
    // Picks the blob shapes; the same seed draws the same splat.
    void SetSeed(uint32_t _seed);

    void Fields(lark::FieldVisitor& _v) override;
    void Draw(lark::Renderer& _renderer) override;

    // The convex blobs of the splat in its own space (unit size), and the convex pieces of
    // the target's shape in the splat's space. Exposed for checks.
    const std::vector<std::vector<lark::Vec2>>& Blobs();
    int TargetPieces(std::vector<std::vector<lark::Vec2>>& _out);

private:
    void BuildBlobs();
    uint32_t seed_ = 1;
    bool built_ = false;
    std::vector<std::vector<lark::Vec2>> blobs_;
    std::vector<std::vector<lark::Vec2>> pieces_;
    std::vector<lark::Vec2> local_, clipped_, scratch_;
    std::vector<int> tris_;
    lark::Triangulator triangulator_;
};

class BloodSplat : public PooledObject {
    LARK_COMPONENT(BloodSplat)
public:
    ~BloodSplat() override;

    SplatRenderer* splatRenderer = nullptr;  // found on the object when unset
    float minScale = 0.15f, maxScale = 0.3f;
    float minSplatTime = 0.1f, maxSplatTime = 0.25f;

    // Sticks to `target` (its parent already): clips to its sprite and grows to a size that
    // does not depend on the target's scale.
    void Init(lark::GameObject* target);

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnRecycle() override;

private:
    struct State {
        lark::RoutineHandle splatIe;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
