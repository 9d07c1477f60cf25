#pragma once
// What a drawn line is told by the drawing that spawns it: the stroke's settings, the pencil it
// is drawn with, the pointer's tip and how to take itself off the drawing's list. A line knows
// nothing else of the drawing manager.

#include <functional>

#include "engine/physics/Components2D.h"

namespace lark {
class Collider2D;
class Component;
class GameObject;
}  // namespace lark

namespace Larkmoor {

class DrawnLine;

struct LineContext {
    // The stroke's body.
    float lineWidth = 0.05f;
    lark::PhysicsMaterial2D material;
    bool dynamicMass = false;
    float massScale = 1;
    float gravityScale = 1;
    int massCenterPrecision = 0;

    // A stroke of the pencil-select preview: for show, never a body.
    bool preview = false;
    const lark::GameObject* pencil = nullptr;         // the pencil's template; null: the default look
    const lark::GameObject* referenceLine = nullptr;  // the line template emission is measured against
    const lark::Collider2D* pointer = nullptr;        // the pointer's tip, never an obstacle
    // Where a refused line's fade runs (something that outlives the line), and what takes a
    // refused line off the drawing's list; either may answer nothing once the drawing is gone.
    std::function<lark::Component*()> routineHost;
    std::function<void(DrawnLine*)> forget;
};

}  // namespace Larkmoor
