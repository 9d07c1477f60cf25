#pragma once
// A chain of hinged links laid along a designer-drawn path. The links are real bodies, made
// once when the level copy is created, each hinged to the one before (the first to the start
// body, or to the world where there is none), the far end tied to an authored joint. They
// hang still, not simulated, until a scene action switches the chain on; setting the level up
// again puts every link back and switches it off.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/RunState.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace lark {
class HingeJoint2D;
class RendererComponent;
class Rigidbody2D;
}  // namespace lark

namespace Larkmoor {

// One link: a body with a hinge at its back end and its sprite.
class ChainLink : public lark::Component {
    LARK_COMPONENT(ChainLink)
public:
    lark::HingeJoint2D* hingeJoint = nullptr;   // found on the object when unset
    lark::RendererComponent* sprite = nullptr;  // its length is the link's length
    void Fields(lark::FieldVisitor& _v) override;
};

struct ChainRun {
    std::vector<ChainLink*> links;
    // Where each link was made, to put it back.
    std::vector<lark::Vec2> linkPositions;
    std::vector<float> linkRotations;
    float spriteWidth = 0;
    bool built = false;
    bool active = false;
};

class ChainSpawner : public ResettableObject, public IReportedLevelObject, public lark::RunState<ChainRun> {
    LARK_COMPONENT(ChainSpawner)
public:
    // --- authored -------------------------------------------------------------------------------
    std::string linkPrefab;                            // ChainLink template
    lark::Rigidbody2D* startAnchoredObject = nullptr;  // the first link hangs from it (the world when unset)
    lark::HingeJoint2D* endAnchoredObject = nullptr;   // tied to the last link, when set
    std::vector<lark::Vec2> verts;                     // the path, in the spawner's parent's space

    // --- operations -----------------------------------------------------------------------------
    // Switches the simulation of every link's body, and of the body tied to the far end.
    void SetActive(bool _active);
    void Init(LevelSegment& _segment) override;

    // Where the links of width w go along a path: each pair is a link's back and front end.
    // A remainder shorter than a link at the end stays empty; a link that reaches past a
    // corner ends on the next segment, w from where it starts.
    static std::vector<std::pair<lark::Vec2, lark::Vec2>> LinkEnds(const std::vector<lark::Vec2>& _verts,
                                                                   float _w);

    const char* ReportKind() const override { return "chain"; }
    void Describe(LevelObjectReportWriter& _out) const override;
    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;

private:
    void Build();
    void SpawnLink(const lark::GameObject& _template, lark::Vec2 _start, lark::Vec2 _end);
};

}  // namespace Larkmoor
