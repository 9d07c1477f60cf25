/*
 * Turns contact callbacks into a pressed state and back. Enter and stay contacts share one impulse
 * test, while an ended contact only starts a routine that waits for the moving object to rest and
 * then looks at what still touches. The pushed flag joins the two halves: it blocks a second press
 * and gates the release check.
 */
#include "game/hazards/PhysicsButton.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Contact.h"
#include "engine/scene/GameObject.h"
#include "game/hazards/HazardSupport.h"
#include "game/hazards/MovingObject.h"

namespace Larkmoor {

void PhysicsButton::Fields(lark::FieldVisitor& _v) {
    _v.Field("effectedTags", effectedTags);
    _v.Ref("buttonMovement", buttonMovement);
    _v.Field("minImpactForce", minImpactForce);
    _v.Event("onPush", onPush);
    _v.Event("onRelease", onRelease);
}

void PhysicsButton::Awake() {
    state_.collider = GetComponent<lark::Collider2D>();
}

// A waiting check is stopped along with the reset, or it could later run onRelease and send the
// moving object back on a level that has just been set up.
void PhysicsButton::Init(LevelSegment&) {
    if (state_.releaseCheckIe) StopRoutine(state_.releaseCheckIe);
    state_.releaseCheckIe = {};
    pushed = false;
}

// The comparison is strict: after a pass that ended at 10.0 the button is ready only past 10.5.
bool PhysicsButton::ReadyToMove() const {
    if (!buttonMovement) return true;
    return !buttonMovement->IsMoving &&
           GameTime(*this) - buttonMovement->LastMovedTime > MinTimeSinceLastMovement;
}

void PhysicsButton::OnCollisionEnter2D(const lark::Collision2D& _collision) {
    TryPress(_collision);
}
// A body that settles on it softly presses it once its weight tells.
void PhysicsButton::OnCollisionStay2D(const lark::Collision2D& _collision) {
    TryPress(_collision);
}

void PhysicsButton::TryPress(const lark::Collision2D& _collision) {
    if (pushed || !TagListed(_collision.gameObject, effectedTags)) return;
    for (int i = 0; i < _collision.contactCount; ++i) {
        if (_collision.contacts[i].normalImpulse < minImpactForce) continue;
        PlaySound("Train_ButtonPress");
        onPush.Invoke();
        if (buttonMovement) buttonMovement->Move();
        pushed = true;
        return;
    }
}

void PhysicsButton::OnCollisionExit2D(const lark::Collision2D&) {
    CheckForRelease();
}

lark::Routine ReleaseCheck(PhysicsButton* _self) {
    do {
        co_await lark::NextFrame();
    } while (!_self->ReadyToMove());
    // Dropped before the event runs, so a handler that resets the button or asks for another check
    // doesn't stop the routine it is called from.
    _self->state_.releaseCheckIe = {};
    // The button stays pushed here; a later ended contact or CheckForRelease call starts a new
    // wait.
    if (_self->StillPressed()) co_return;
    _self->onRelease.Invoke();
    if (_self->buttonMovement) _self->buttonMovement->MoveBack();
    _self->pushed = false;
}

void PhysicsButton::CheckForRelease() {
    if (!pushed) return;
    if (state_.releaseCheckIe) StopRoutine(state_.releaseCheckIe);
    state_.releaseCheckIe = {};
    if (isActiveAndEnabled()) state_.releaseCheckIe = StartRoutine(ReleaseCheck(this));
}

bool PhysicsButton::StillPressed() {
    // The array is reused between calls, so only its first n entries belong to this query.
    const int n = lark::Physics2D::GetTouching(state_.collider, state_.contacts);
    for (int i = 0; i < n; ++i) {
        const lark::Collider2D* c = state_.contacts[static_cast<size_t>(i)];
        if (c && c->isActiveAndEnabled() && TagListed(c->gameObject(), effectedTags) &&
            state_.collider->IsTouching(c))
            return true;
    }
    return false;
}

void PhysicsButton::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", pushed ? "pressed" : "released");
}

}  // namespace Larkmoor
