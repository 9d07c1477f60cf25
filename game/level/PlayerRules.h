#pragma once
// The character's decisions, free of the scene so they can be checked directly: the walking
// force, steep ground, which impacts kill, the blocked countdown and where blood is cast.

#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/scene/Contact.h"

namespace Larkmoor {

// The horizontal velocity after one step of walking: towards the target speed, by at most
// acceleration x dt.
float WalkVelocityX(float _currentX, float _targetX, float _acceleration, float _dt);

// Whether any upward-facing contact normal leans further from straight up than maxIncline.
bool TouchesTooSteepGround(std::span<const lark::ContactPoint2D> _contacts, float _maxInclineDegrees);

// A falling object kills only when it comes down faster than the speed threshold and a
// contact point takes more than the impulse threshold. relativeVelocity is the other body's
// velocity minus the character's.
bool ImpactKills(lark::Vec2 _relativeVelocity, std::span<const lark::ContactPoint2D> _contacts,
                 float _deathImpactSpeed, float _deathImpactImpulse);

// The direction of blood cast i of n: a random angle inside its own 1/n of a turn (r in
// [0, 1)), measured from straight up, counter-clockwise.
lark::Vec2 SplatCastDirection(int _index, int _count, float _random01);

// Blocked check then death countdown, fed once per frame with the game time and whether the
// character (or an override body) moves.
class BlockedCountdown {
public:
    static constexpr float CountdownLength = 3;

    enum class Action {
        None,
        ShowCountdown,  // the countdown starts: show digit()
        UpdateText,     // show digit()
        HideCountdown,  // movement during the countdown: hide it and wait for a new blockage
        Kill,           // the countdown ran out
    };

    explicit BlockedCountdown(float _maxBlockageTime) : maxBlockageTime_(_maxBlockageTime) {}

    Action Step(float _now, bool _moving);
    bool counting() const { return counting_; }
    // 3, 2 or 1 while counting.
    int digit() const { return digit_; }

private:
    float maxBlockageTime_;
    std::optional<float> blockedSince_;
    bool counting_ = false;
    float countdownStart_ = 0;
    int digit_ = 3;
};

}  // namespace Larkmoor
