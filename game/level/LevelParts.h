#pragma once
// The level objects the level segment drives without knowing their types: resettable
// objects, cannons, ropes, pressure buttons, undrawable areas, explosive triggers and the
// scratch-card ticket. Each implementing component is found on the level's descendants.

#include "engine/scene/Component.h"

namespace Larkmoor {

class LevelSegment;

// A level object that returns to its authored state whenever the level is set up or replayed.
class ResettableObject : public lark::Component {
public:
    virtual void Init(LevelSegment& _segment) = 0;
};

class ILevelCannon {
public:
    virtual ~ILevelCannon() = default;
    // Seconds the firing animation runs ahead of the shot.
    static constexpr float AnimationPreempt = 5.0f / 12.0f;
    virtual bool FireUsingEventsInstead() const = 0;
    virtual float InitialFireDelay() const = 0;
    virtual void StartFireAnim() = 0;
    virtual void Fire() = 0;
};

class ILevelRope {
public:
    virtual ~ILevelRope() = default;
    virtual void SetSimulated(bool _simulate) = 0;
};

class ILevelButton {
public:
    virtual ~ILevelButton() = default;
    // Releases the button when nothing presses it any more.
    virtual void CheckForRelease() = 0;
};

class ILevelUndrawable {
public:
    virtual ~ILevelUndrawable() = default;
    virtual void Flash() = 0;
};

// Markers: the level only keeps lists of these.
class ILevelExplosiveTrigger {
public:
    virtual ~ILevelExplosiveTrigger() = default;
};
class ILevelScratchiePickup {
public:
    virtual ~ILevelScratchiePickup() = default;
};

}  // namespace Larkmoor
