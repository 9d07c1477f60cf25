/*
 * Works out the character's walking speed, steep footing, deadly hits and blood directions, and
 * runs the countdown for being stuck. The free functions keep no state and answer from their
 * arguments alone. BlockedCountdown carries its state from one Step to the next, so its times must
 * come from one clock that does not run backwards.
 */
#include "game/level/PlayerRules.h"

#include <algorithm>
#include <cmath>

namespace Larkmoor {

namespace {
constexpr float kPi = 3.14159265358979f;
// Timers are compared in float seconds; a frame that lands a hair short still counts.
constexpr float kTimeEpsilon = 1e-4f;
}  // namespace

float WalkVelocityX(float _currentX, float _targetX, float _acceleration, float _dt) {
    // The limit must not be negative, as std::clamp needs low <= high. From 0 towards 5 with
    // acceleration 10 and dt 0.1, the result is 1.
    const float limit = _acceleration * _dt;
    return _currentX + std::clamp(_targetX - _currentX, -limit, limit);
}

bool TouchesTooSteepGround(std::span<const lark::ContactPoint2D> _contacts, float _maxInclineDegrees) {
    for (const lark::ContactPoint2D& c : _contacts) {
        // Walls and ceilings are not ground, whatever the limit.
        if (c.normal.y <= 0) continue;
        const float len = c.normal.Length();
        if (len <= 0) continue;
        const float angle = std::acos(std::clamp(c.normal.y / len, -1.0f, 1.0f)) * 180.0f / kPi;
        if (angle > _maxInclineDegrees) return true;
    }
    return false;
}

bool ImpactKills(lark::Vec2 _relativeVelocity, std::span<const lark::ContactPoint2D> _contacts,
                 float _deathImpactSpeed, float _deathImpactImpulse) {
    for (const lark::ContactPoint2D& c : _contacts)
        if (-_relativeVelocity.y > _deathImpactSpeed && c.normalImpulse > _deathImpactImpulse) return true;
    return false;
}

lark::Vec2 SplatCastDirection(int _index, int _count, float _random01) {
    // Blood cast 1 of 4 with random 0.5 gives 1.5 / 4 * 360 = 135 degrees; the count must not be
    // 0.
    const float degrees = (static_cast<float>(_index) + _random01) / static_cast<float>(_count) * 360.0f;
    const float rad = degrees * kPi / 180.0f;
    // Up (0, 1) turned counter-clockwise.
    return {-std::sin(rad), std::cos(rad)};
}

BlockedCountdown::Action BlockedCountdown::Step(float _now, bool _moving) {
    if (!counting_) {
        if (_moving) {
            blockedSince_.reset();
            return Action::None;
        }
        if (!blockedSince_) blockedSince_ = _now;
        if (_now - *blockedSince_ + kTimeEpsilon < maxBlockageTime_) return Action::None;
        counting_ = true;
        countdownStart_ = _now;
        digit_ = 3;
        return Action::ShowCountdown;
    }

    // Movement is tested before the time runs out, so moving on the last frame still cancels the
    // kill.
    if (_moving) {
        counting_ = false;
        blockedSince_.reset();
        return Action::HideCountdown;
    }
    const float elapsed = _now - countdownStart_;
    if (elapsed + kTimeEpsilon >= CountdownLength) {
        digit_ = 1;
        counting_ = false;
        blockedSince_.reset();
        return Action::Kill;
    }
    // After 1.5 of 3 seconds t is 0.5, and int(1.5) + 1 shows 2.
    const float t = 1.0f - elapsed / CountdownLength;
    // t = 1 exactly would read 4; the first digit shown is 3.
    digit_ = std::clamp(static_cast<int>(t * 3.0f) + 1, 1, 3);
    return Action::UpdateText;
}

}  // namespace Larkmoor
