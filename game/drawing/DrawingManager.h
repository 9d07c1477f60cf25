#pragma once
// Turns the primary pointer into drawn lines. While the pointer is held it lays the points
// of a stroke 0.05 apart, charges 0.05 lead per point and shows the stroke as it grows; on
// release the stroke's DrawnLine becomes a solid body. In erase mode the same pointer rubs
// lines out. It also draws the automatic preview strokes of the pencil-select screen.
//
// The stroke's tip is not the raw touch but a small body (the mouse pointer) that a target
// joint pulls towards the touch every physics step: it only senses while idle and is solid
// while a stroke is drawn, so solid objects push the tip aside and the stroke follows their
// edge. The current pencil rides on it.
//
// One instance (Inst). It does nothing until enabled; the game enables it once a level has
// been shown, the pencil-select screen while it is open.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Components2D.h"
#include "engine/scene/Component.h"
#include "game/drawing/EraseCutter.h"
#include "game/drawing/LineContext.h"
#include "game/foundation/ListPool.h"

namespace lark {
class GameObject;
class TrailRenderer;
}  // namespace lark

namespace Larkmoor {

class DrawnLine;
class Pencil;

// What the pencil-select screen offers to the preview strokes.
class PencilPreview {
public:
    virtual ~PencilPreview() = default;
    virtual bool PreviewActive() const = 0;
    // Where the preview pencil is now (the tip of a preview stroke).
    virtual lark::Vec3 PreviewPencilPosition() const = 0;
    // The line template of the pencil on show, and that pencil's template.
    virtual const lark::GameObject* SelectedPencilLine() const = 0;
    virtual const lark::GameObject* SelectedPencil() const = 0;
};

class DrawingManager : public lark::Component {
    LARK_COMPONENT(DrawingManager)
public:
    static constexpr float VerticesDistance = 0.05f;
    static constexpr int InitLinePoolSize = 3;
    static constexpr int LinePoolSize = 32;
    static constexpr int MinVertsPerLine = 3;
    static constexpr int MaxMouseContacts = 10;

    enum class PreviewLinePhases { Inactive = 0, Start = 1, Drawing = 2, End = 3 };
    using LineSpec = Larkmoor::LineSpec;

    // --- authored ---------------------------------------------------------------------------
    lark::GameObject* mousePointer = nullptr;
    const lark::GameObject* eraserTrailPrefab = nullptr;
    const lark::GameObject* defaultLinePrefab = nullptr;
    std::string eraserTrailPath, defaultLinePath;  // content files of the two templates
    lark::PhysicsMaterial2D material;
    float lineWidth = 0.05f;
    bool forceEqualVertDistance = false;
    int massCenterPrecision = 0;
    bool dynamicMass = false;
    float massScale = 1;
    float gravityScale = 1;
    int initialVertsToAverage = 3;
    Pencil* eraserInstance = nullptr;
    Pencil* ftueEraserInstance = nullptr;
    float eraseRadius = 0.2f;
    // Pencil templates that get a pool at set-up (the game's pencil list).
    std::vector<const lark::GameObject*> pencilTemplates;

    // --- run-time ---------------------------------------------------------------------------
    bool LockedPosition = false;
    bool Erasing = false;
    Pencil* PencilInstance = nullptr;
    std::vector<DrawnLine*> LineInstances;
    std::vector<lark::Vec3> newVerticies;
    std::vector<lark::Vec2> newVerticies_;
    std::vector<lark::Vec2> initialVerts;
    DrawnLine* line = nullptr;
    int posCount = 0;
    int trimmedVerts = 0;
    lark::Vec3 lastMousePos{};
    lark::TargetJoint2D* mousePointerTargetJoint = nullptr;
    lark::TrailRenderer* currentEraserTrail = nullptr;
    std::array<lark::Collider2D*, MaxMouseContacts> mouseContacts{};
    ListPool<lark::Vec3> vertArrayPool{32, 512};
    std::vector<LineSpec> lines;

    // --- class-wide ---------------------------------------------------------------------------
    static DrawingManager* Inst;
    static bool CanDraw;
    static bool Drawing;
    static PreviewLinePhases PreviewLinePhase;
    static lark::Collider2D* mouseCollider;
    static PencilPreview* preview;  // the pencil-select screen, when one exists
    static bool InPreviewMode();

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    void SpawnPencil(const lark::GameObject* _template);
    void EnablePencil(bool _enable, bool _hidePencilImmediately);
    void EnableEraser(bool _enable);
    DrawnLine* StartPrefab(bool _initVerts);
    void DrawVisibleLine();
    void FinishDrawing(bool _checkForGameStart, bool _hidePencilImmediately, bool _updateLine);
    void DestroyLines();
    void SpawnEraserTrail();
    void RemoveEraserTrail();
    void Erase();

    // The pointer in world coordinates (z = 0), through the main camera.
    static lark::Vec3 PointerWorldPosition();
    // What a stroke pressed at a world point would begin on: open paper, an anchor (the line
    // is bolted there), or something solid that holds the stroke back until the tip is clear.
    enum class StrokeStart { Free, Anchor, Blocked };
    StrokeStart StrokeStartAt(lark::Vec2 _world);
    // Removes a line from LineInstances (a rejected line); false when it was not listed.
    bool ForgetLine(DrawnLine* _line);
    // The line template the next stroke uses.
    const lark::GameObject* CurrentLineTemplate();
    // What the lines spawned now are told of the drawing.
    LineContext LineContextNow();

    // Bookkeeping of the last erase step (tests, the benchmark).
    struct EraseStats {
        int pointsRemoved = 0;
        int linesRebuilt = 0;
        int linesRemoved = 0;
        int piecesMade = 0;
    };
    const EraseStats& LastErase() const { return lastErase_; }

private:
    void SetUp();
    int ReadMouseContacts();
    bool exactStart_ = false;  // the stroke began on an anchor: its first point is not averaged
    int ReadContactsAt(lark::Vec2 _at);
    StrokeStart StartOnContacts(int _contacts) const;
    bool setUp_ = false;
    lark::Collider2D* ownMouseCollider_ = nullptr;
    EraseStats lastErase_;
    std::vector<lark::Collider2D*> overlapScratch_;
    std::vector<unsigned char> snapshotSkipped_;
};

}  // namespace Larkmoor
