/*
 * Moves an object between its authored pose and an offset from it, following a curve over
 * travelTime. Move starts a MovementPass routine, which calls Step each frame; Step checks for
 * drawn lines where that is asked for and then lets PlaceAt set the pose. A refused step leaves
 * the object where it is and the timer unchanged. EndPass clears the running state and fires the
 * completion event. Awake has to record the starting pose first, because each later pose is worked
 * out from it.
 */
#include "game/hazards/MovingObject.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Components2D.h"
#include "engine/scene/GameObject.h"
#include "game/hazards/HazardSupport.h"
#include "game/level/LevelSegment.h"

namespace Larkmoor {

void MovingObject::Fields(lark::FieldVisitor& _v) {
    _v.Field("interactionWithLine", interactionWithLine);
    _v.Field("target", target);
    _v.Field("targetRotation", targetRotation);
    _v.Field("travelTime", travelTime);
    _v.Record("travelCurve", travelCurve);
    _v.Field("initCurvePos", initCurvePos);
    _v.Field("loop", loop);
    _v.Field("startOnAwake", startOnAwake);
    _v.Field("sfxLoop", sfxLoop);
    _v.Field("sfxBump", sfxBump);
    _v.Event("onCompleteMove", onCompleteMove);
    _v.Event("onCompleteMoveBack", onCompleteMoveBack);
}

void MovingObject::Awake() {
    state_.initPos = transform().localPosition();
    state_.initRot = transform().localRotation();
    state_.collider = GetComponent<lark::Collider2D>();
    state_.body = GetComponent<lark::Rigidbody2D>();
}

void MovingObject::Init(LevelSegment& _segment) {
    // Stopped on the component that started it, which can be the segment or this object.
    if (state_.movementIe && state_.host) state_.host->StopRoutine(state_.movementIe);
    state_.movementIe = {};
    IsMoving = false;
    StopLoopSound();
    state_.segment = &_segment;
    state_.collider = GetComponent<lark::Collider2D>();
    state_.everMoved = false;
    // Placed as a teleport, so the body jumps to the start and loses its velocity.
    PlaceAt(travelCurve.Evaluate(initCurvePos), true);
    blocked = false;
    currentPos = initCurvePos;
    // Last, because Move reads currentPos and the segment set above.
    if (startOnAwake) Move(false);
}

// One pass: the timer starts where the object stands and counts the frames the way is clear;
// a refused step is not counted, so the pass waits. A looping pass starts again from its end.
lark::Routine MovementPass(MovingObject* _self, bool _backwards, float _startElapsed) {
    const float length = std::max(_self->travelTime, 1e-4f);
    // Both directions count elapsed upwards; a backward pass only mirrors the fraction, so 0.5 s
    // of 2 s gives 0.75.
    auto fraction = [&](float elapsed) { return _backwards ? 1.0f - elapsed / length : elapsed / length; };
    float elapsed = _startElapsed;
    bool restart = false;
    for (;;) {
        _self->IsMoving = true;
        _self->state_.everMoved = true;
        // On a loop's restart this is a teleport, which jumps back to the beginning without a line
        // check. The first pass begins with an ordinary, checked step.
        if (elapsed < length) _self->Step(fraction(elapsed), restart);
        for (;;) {
            co_await lark::NextFrame();
            const float dt = FrameDelta(*_self);
            elapsed += dt;
            if (elapsed >= length) break;
            // With a length of 2 s and a frame of 0.02 s, elapsed 1.00 tries fraction 0.51. If
            // that is refused, elapsed returns to 1.00 and about the same step is tried next
            // frame.
            if (!_self->Step(fraction(elapsed), false)) elapsed -= dt;
        }
        // The last frame usually overshoots the length, so the end is given as an exact 0 or 1.
        _self->Step(_backwards ? 0.0f : 1.0f, false);
        if (!_self->loop) break;
        elapsed = 0;
        restart = true;
    }
    // Cleared before EndPass, whose event may call Move; clearing it afterwards would lose the
    // handle of the new pass.
    _self->state_.movementIe = {};
    _self->EndPass(_backwards);
}

void MovingObject::Move(bool _backwards) {
    if (state_.movementIe && state_.host) state_.host->StopRoutine(state_.movementIe);
    state_.movementIe = {};
    lark::Component* host = state_.segment ? static_cast<lark::Component*>(state_.segment) : this;
    // The segment runs the pass while it is active; otherwise this object does.
    if (!host->gameObject() || !host->gameObject()->activeInHierarchy()) host = this;
    // By now any earlier pass has been stopped, so calling Move on an inactive object leaves it
    // without one.
    if (!gameObject()->activeInHierarchy()) return;
    state_.host = host;
    state_.backwards = _backwards;
    // A pass resumes from where the object stands. At currentPos 0.25 with a travelTime of 2 s, a
    // backward pass starts at 1.5 s and has 0.5 s left.
    const float start = std::clamp(_backwards ? 1.0f - currentPos : currentPos, 0.0f, 1.0f);
    state_.movementIe = host->StartRoutine(MovementPass(this, _backwards, start * travelTime));
}

void MovingObject::EndPass(bool _backwards) {
    IsMoving = false;
    LastMovedTime = GameTime(*this);
    // The pass is over, so is its sound.
    StopLoopSound();
    // The state is settled before the event runs, so an action that starts another pass is not
    // overwritten by this one.
    blocked = false;
    (_backwards ? onCompleteMoveBack : onCompleteMove).Invoke();
}

bool MovingObject::Step(float _t, bool _teleport) {
    const float c = travelCurve.Evaluate(_t);
    // Teleports skip the check, as do the other interaction modes.
    if (interactionWithLine == InteractionWithLine::DontCross && !_teleport) {
        const float k = std::clamp(c, 0.0f, 1.0f);
        const lark::Vec3 local = state_.initPos + target * k;
        lark::Transform* parent = transform().parent();
        const lark::Vec2 to = (parent ? parent->TransformPoint(local) : local).xy();
        const lark::Vec2 from = state_.body ? state_.body->position() : transform().position().xy();
        if (LineInTheWay(from, to)) {
            StopLoopSound();
            // The bump sounds on the first refused step only; blocked then keeps it quiet until a
            // step succeeds or the state is reset.
            if (!blocked) PlaySound(sfxBump);
            blocked = true;
            return false;
        }
    }
    blocked = false;
    currentPos = c;
    PlaceAt(c, _teleport);
    // The loop sound starts with the first step that succeeds, which also brings it back after a
    // wait.
    if (!sfxLoop.empty() && !audioPlaying) {
        PlaySound(sfxLoop);
        audioPlaying = true;
    }
    return true;
}

void MovingObject::PlaceAt(float _curveValue, bool _teleport) {
    const float k = std::clamp(_curveValue, 0.0f, 1.0f);
    const lark::Vec3 local = state_.initPos + target * k;
    // The shorter way round, as a rotation blend turns.
    const float turn = std::remainder(targetRotation.z - state_.initRot, 360.0f);
    const float localRot = state_.initRot + turn * k;
    lark::Transform& t = transform();
    if (!state_.body || !state_.body->body()) {
        t.SetLocalPosition(local);
        t.SetLocalRotation(localRot);
        return;
    }
    // The body works in world space, so the local pose is carried through the parent, if there is
    // one.
    lark::Transform* parent = t.parent();
    const lark::Vec2 world = (parent ? parent->TransformPoint(local) : local).xy();
    const float worldRot = (parent ? parent->rotation() : 0.0f) + localRot;
    // A teleport writes transform and body alike and stops the body; an ordinary step only asks
    // the body to move.
    if (_teleport) {
        t.SetLocalPosition(local);
        t.SetLocalRotation(localRot);
        state_.body->SetPosition(world);
        state_.body->SetRotation(worldRot);
        state_.body->SetVelocity({0, 0});
        state_.body->SetAngularVelocity(0);
    } else {
        state_.body->MovePosition(world);
        state_.body->MoveRotation(worldRot);
    }
}

bool MovingObject::LineInTheWay(lark::Vec2 _from, lark::Vec2 _to) {
    if (!state_.collider) return false;
    const lark::Vec2 d = _to - _from;
    const float distance = d.Length();
    // A step of almost no length has no usable direction to cast along and counts as clear.
    if (distance < 1e-6f) return false;
    const int n = lark::Physics2D::ColliderCast(state_.collider, d, distance, state_.hits);
    // Only the first n entries of hits belong to this cast.
    for (int i = 0; i < n; ++i) {
        const lark::Collider2D* hit = state_.hits[static_cast<size_t>(i)].collider;
        if (hit && hit->gameObject()->CompareTag("Drawn")) return true;
    }
    return false;
}

void MovingObject::StopLoopSound() {
    // StopSound works by name, so it is called only if this object started the loop.
    if (!audioPlaying) return;
    StopSound(sfxLoop);
    audioPlaying = false;
}

void MovingObject::OnDisable() {
    StopLoopSound();
}

void MovingObject::Describe(LevelObjectReportWriter& _out) const {
    // blocked is tested first because a waiting pass still has IsMoving set.
    _out.Text("state", blocked ? "waiting" : IsMoving ? "moving" : state_.everMoved ? "stopped" : "resting");
    _out.Number("position", currentPos);
}

}  // namespace Larkmoor
