/*
 * Update casts a ray along the object's own down axis, and a hit with a listed tag starts
 * GrabRoutine. The routine moves the claw from initPos to targetPoint, calls Grab, then moves it
 * back to initPos. Meanwhile the trigger callbacks keep the list of objects that Grab will take.
 * Awake has to record initPos before Init or a drop uses it, and Init undoes a grab through the
 * records in held.
 */
#include "game/hazards/Grabber.h"

#include <algorithm>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"
#include "game/hazards/HazardSupport.h"
#include "game/level/LevelSegment.h"

namespace Larkmoor {

void Grabber::Fields(lark::FieldVisitor& _v) {
    _v.Field("effectedTags", effectedTags);
    _v.Field("raycastLayers", raycastLayers);
    _v.Field("downMovementTime", downMovementTime);
    _v.Record("downMovementCurve", downMovementCurve);
    _v.Field("upMovementTime", upMovementTime);
    _v.Record("upMovementCurve", upMovementCurve);
}

void Grabber::Awake() {
    state_.initPos = transform().position().xy();
    state_.collider = GetComponent<lark::Collider2D>();
    state_.body = GetComponent<lark::Rigidbody2D>();
}

void Grabber::Init(LevelSegment& _segment) {
    state_.segment = &_segment;
    // Grab changes this to "Untagged" once something is held, so each set-up has to restore it.
    gameObject()->tag = "Kill";
    // Stopped before anything is put back, or a pass under way would go on moving the claw
    // afterwards.
    StopAllRoutines();
    ReleaseHeld();
    transformsInGrabber.clear();
    SetPosition(state_.initPos);
    if (state_.body && state_.body->body()) {
        // The call above only goes through MovePosition when there is a body, so the body is also
        // placed directly and loses the speed of the last run.
        state_.body->SetPosition(state_.initPos);
        state_.body->SetVelocity({0, 0});
    }
    triggered = grabbed = false;
    state_.lifting = false;
}

void Grabber::SetPosition(lark::Vec2 _p) {
    // With a live body the transform is not written here; without one it is, and z is kept.
    if (state_.body && state_.body->body()) {
        state_.body->MovePosition(_p);
        return;
    }
    const lark::Vec3 old = transform().position();
    transform().SetPosition({_p.x, _p.y, old.z});
}

void Grabber::Update() {
    if (!state_.segment || !state_.segment->PhysicsEnabled()) return;
    const lark::Vec2 origin = transform().position().xy();
    const lark::Vec2 down = -transform().up();
    const lark::RaycastHit2D hit =
        lark::Physics2D::Raycast(origin, down, RaycastDist, LayerMaskOf(raycastLayers));
    if (!hit || !TagListed(hit.collider->gameObject(), effectedTags)) return;
    // Followed every frame, so a drop under way ends where the target has got to.
    if (!state_.lifting) targetPoint = hit.point;
    // The routine sets triggered itself, which bars a second start during a drop, during a lift
    // and after a successful grab.
    if (!triggered) StartRoutine(GrabRoutine(this));
}

lark::Routine GrabRoutine(Grabber* _self) {
    _self->triggered = true;
    const float now = GameTime(*_self);
    // The floor keeps the divisions below finite when the authored time is zero.
    const float down = std::max(_self->downMovementTime, 1e-4f);
    // Elapsed time is measured from the start, not summed. With a time of 0.6 s, a frame at 0.15 s
    // evaluates the curve at 0.25. targetPoint is read anew each frame, so the path bends towards
    // a moving target.
    for (float elapsed = 0; elapsed < down; elapsed = GameTime(*_self) - now) {
        const float k = _self->downMovementCurve.Evaluate(elapsed / down);
        _self->SetPosition(lark::Vec2::Lerp(_self->state_.initPos, _self->targetPoint, k));
        co_await lark::NextFrame();
    }
    // The last frame inside the loop falls short of the full time, so the curve's end value is
    // applied on its own.
    _self->SetPosition(
        lark::Vec2::Lerp(_self->state_.initPos, _self->targetPoint, _self->downMovementCurve.Evaluate(1)));
    // Leaves a frame for the last move to take effect before the position and the grip are read.
    co_await lark::NextFrame();

    // The lift starts from where the claw really is, which differs from targetPoint if the curve
    // does not end at 1.
    const lark::Vec2 grabPoint = _self->transform().position().xy();
    _self->Grab();
    _self->state_.lifting = true;
    const float liftStart = GameTime(*_self);
    const float up = std::max(_self->upMovementTime, 1e-4f);
    for (float elapsed = 0; elapsed < up; elapsed = GameTime(*_self) - liftStart) {
        const float k = _self->upMovementCurve.Evaluate(elapsed / up);
        _self->SetPosition(lark::Vec2::Lerp(grabPoint, _self->state_.initPos, k));
        co_await lark::NextFrame();
    }
    _self->SetPosition(
        lark::Vec2::Lerp(grabPoint, _self->state_.initPos, _self->upMovementCurve.Evaluate(1)));
    _self->state_.lifting = false;
    // After a grab triggered stays true until Init, so a loaded claw does not drop again.
    if (!_self->grabbed) _self->triggered = false;
}

void Grabber::Grab() {
    // Objects switched off while in the grip are dropped here, so they are not carried along.
    std::erase_if(transformsInGrabber, [](lark::GameObject* o) { return !o || !o->activeInHierarchy(); });
    if (transformsInGrabber.empty()) return;
    gameObject()->tag = "Untagged";
    grabbed = true;
    for (lark::GameObject* o : transformsInGrabber) {
        Held h;
        h.object = o;
        // Parent and body type are noted before they are changed, since ReleaseHeld needs the
        // original values.
        h.parent = o->transform().parent();
        h.body = o->GetComponent<lark::Rigidbody2D>();
        if (h.body) {
            h.bodyType = h.body->GetBodyType();
            h.body->SetBodyType(lark::RigidbodyType2D::Kinematic);
            h.body->SetVelocity({0, 0});
            h.body->SetAngularVelocity(0);
        }
        o->transform().SetParent(&transform(), true);
        state_.held.push_back(h);
    }
}

// The level is set up again: what was carried off goes back where it belonged (its pose is
// the level's business), with its own body type.
void Grabber::ReleaseHeld() {
    for (const Held& h : state_.held) {
        if (!h.object) continue;
        // An object that has been given another parent since the grab keeps it.
        if (h.object->transform().parent() == &transform()) h.object->transform().SetParent(h.parent, true);
        if (h.body && !h.body->destroyed()) h.body->SetBodyType(h.bodyType);
    }
    state_.held.clear();
}

void Grabber::OnTriggerEnter2D(lark::Collider2D* _other) {
    if (!_other || !TagListed(_other->gameObject(), effectedTags)) return;
    lark::GameObject* o = _other->gameObject();
    // An object with several colliders can enter more than once. Listed twice, it would be held
    // twice, and the second record would name the claw as its parent and Kinematic as its type.
    if (std::find(transformsInGrabber.begin(), transformsInGrabber.end(), o) == transformsInGrabber.end())
        transformsInGrabber.push_back(o);
}

void Grabber::OnTriggerExit2D(lark::Collider2D* _other) {
    if (!_other) return;
    std::erase(transformsInGrabber, _other->gameObject());
}

void Grabber::Describe(LevelObjectReportWriter& _out) const {
    // The order matters: a lift that carries something reports "grabbed", so "lifting" means an
    // empty return.
    _out.Text("state", grabbed ? "grabbed" : state_.lifting ? "lifting" : triggered ? "dropping" : "armed");
}

}  // namespace Larkmoor
