/*
 * Creates, adjusts and destroys Box2D joints, handing them out as ids made of a slot index and a
 * generation. The create functions check the bodies, fill a Box2D definition, take a slot from the
 * shared free list and record the joint there. Later calls look the id up, check the joint's kind
 * where it matters, and do nothing or return a default value when that fails. Destroying a joint
 * raises its slot's generation, so ids given out earlier no longer match it.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace lark {

// The slot stays in the vector so that the other indices keep their meaning; the raised generation
// sets the next joint stored here apart from ids that still carry the old one.
void PhysicsWorld::Impl::ReleaseJoint(uint32_t i) {
    joints[i].joint = nullptr;
    ++joints[i].generation;
    freeJoints.push_back(i);
    std::erase(targetJoints, i);
}

namespace {
// Growing the vector can move its records, so take references into it only after this call. A
// reused slot comes back with its raised generation and its other old fields.
template <typename Rec>
uint32_t TakeSlot(std::vector<Rec>& v, std::vector<uint32_t>& freeList) {
    if (freeList.empty()) {
        v.emplace_back();
        return static_cast<uint32_t>(v.size() - 1);
    }
    uint32_t i = freeList.back();
    freeList.pop_back();
    return i;
}
}  // namespace

JointId PhysicsWorld::CreateDistanceJoint(const DistanceJointDef& def) {
    Impl& m = *impl_;
    b2Body* b = m.Live(def.bodyB);
    b2Body* a = def.bodyA.IsNull() ? m.ground : m.Live(def.bodyA);
    if (!a || !b || a == b) return {};
    b2DistanceJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.localAnchorA = B(def.anchorA);
    jd.localAnchorB = B(def.anchorB);
    jd.collideConnected = def.collideConnected;
    float current = b2Distance(a->GetWorldPoint(jd.localAnchorA), b->GetWorldPoint(jd.localAnchorB));
    // A negative distance keeps the present gap: -1 with anchors 3 apart gives 3.
    float length = def.distance >= 0 ? def.distance : current;
    length = std::max(length, b2_linearSlop);
    jd.length = length;
    jd.minLength = def.maxDistanceOnly ? b2_linearSlop : length;
    jd.maxLength = length;
    // Equal limits would hold the bodies rigid and leave the spring no room, so a plain spring
    // gets its limits opened. A rope with a frequency keeps its upper limit.
    if (def.frequency > 0) {
        b2LinearStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, a, b);
        if (!def.maxDistanceOnly) {
            jd.minLength = b2_linearSlop;
            jd.maxLength = FLT_MAX;
        }
    }
    uint32_t i = TakeSlot(m.joints, m.freeJoints);
    // The index leads from the Box2D joint back to its record, so the slot has to be taken before
    // CreateJoint reads the definition.
    jd.userData.pointer = i;
    Impl::JointRec& r = m.joints[i];
    r.joint = m.world->CreateJoint(&jd);
    r.kind = Impl::JointKind::Distance;
    r.frequency = def.frequency;
    r.dampingRatio = def.dampingRatio;
    return {i, r.generation};
}

JointId PhysicsWorld::CreateHingeJoint(const HingeJointDef& def) {
    Impl& m = *impl_;
    b2Body* b = m.Live(def.bodyB);
    b2Body* a = def.bodyA.IsNull() ? m.ground : m.Live(def.bodyA);
    if (!a || !b || a == b) return {};
    b2RevoluteJointDef jd;
    // Takes the bodies' present relative angle as zero, so limits and the angle read later are
    // measured from this pose.
    jd.Initialize(a, b, B(def.worldAnchor));
    jd.collideConnected = def.collideConnected;
    jd.enableLimit = def.useLimits;
    jd.lowerAngle = std::min(def.lowerAngle, def.upperAngle);
    jd.upperAngle = std::max(def.lowerAngle, def.upperAngle);
    jd.enableMotor = def.useMotor;
    jd.motorSpeed = def.motorSpeed;
    jd.maxMotorTorque = def.maxMotorTorque;
    uint32_t i = TakeSlot(m.joints, m.freeJoints);
    jd.userData.pointer = i;
    Impl::JointRec& r = m.joints[i];
    r.joint = m.world->CreateJoint(&jd);
    r.kind = Impl::JointKind::Hinge;
    return {i, r.generation};
}

JointId PhysicsWorld::CreateTargetJoint(const TargetJointDef& def) {
    Impl& m = *impl_;
    b2Body* b = m.Live(def.body);
    if (!b) return {};
    // Box2D's mouse joint needs a body A (it stays still: the hidden ground) and a real
    // stiffness, or it does nothing at all.
    b2MouseJointDef jd;
    jd.bodyA = m.ground;
    jd.bodyB = b;
    jd.target = b->GetWorldPoint(B(def.anchor));  // fixes the anchor on the body
    jd.maxForce = std::max(def.maxForce, 0.0f);
    b2LinearStiffness(jd.stiffness, jd.damping, std::max(def.frequency, 0.001f), def.dampingRatio, m.ground,
                      b);
    uint32_t i = TakeSlot(m.joints, m.freeJoints);
    jd.userData.pointer = i;
    Impl::JointRec& r = m.joints[i];
    r.joint = m.world->CreateJoint(&jd);
    r.kind = Impl::JointKind::Target;
    r.frequency = std::max(def.frequency, 0.001f);
    r.dampingRatio = def.dampingRatio;
    m.targetJoints.push_back(i);
    // Set only after creation: a target given in the definition would have become the anchor
    // instead.
    static_cast<b2MouseJoint*>(r.joint)->SetTarget(B(def.target));
    return {i, r.generation};
}

void PhysicsWorld::DestroyJoint(JointId id) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r) return;
    // Copied first, because ReleaseJoint nulls the record's pointer.
    b2Joint* j = r->joint;
    impl_->ReleaseJoint(id.index);
    impl_->world->DestroyJoint(j);
}
bool PhysicsWorld::IsValid(JointId j) const {
    return impl_->Joint(j) != nullptr;
}

void PhysicsWorld::SetTarget(JointId id, Vec2 target) {
    Impl::JointRec* r = impl_->Joint(id);
    if (r && r->kind == Impl::JointKind::Target) static_cast<b2MouseJoint*>(r->joint)->SetTarget(B(target));
}
Vec2 PhysicsWorld::GetTarget(JointId id) const {
    const Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Target) return {};
    return L(static_cast<b2MouseJoint*>(r->joint)->GetTarget());
}
// Only the force cap reaches the Box2D joint here; the spring values go into the record.
void PhysicsWorld::SetTargetSpring(JointId id, float frequency, float dampingRatio, float maxForce) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Target) return;
    r->frequency = std::max(frequency, 0.001f);
    r->dampingRatio = dampingRatio;
    static_cast<b2MouseJoint*>(r->joint)->SetMaxForce(std::max(maxForce, 0.0f));
}
void PhysicsWorld::SetDistance(JointId id, float distance) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Distance) return;
    auto* dj = static_cast<b2DistanceJoint*>(r->joint);
    // Read before any length changes, since the test depends on the limits. The frequency check
    // keeps springs, whose limits also differ, from counting as ropes.
    bool rope = dj->GetMinLength() < dj->GetMaxLength() && r->frequency <= 0;
    float len = dj->SetLength(distance);
    if (r->frequency <= 0) {
        dj->SetMaxLength(len);
        if (!rope) dj->SetMinLength(len);
    }
    // Changing the length does not wake a sleeping body, and a sleeping one would not react to it.
    dj->GetBodyB()->SetAwake(true);
}
// This is the configured length, not the present gap between the anchors.
float PhysicsWorld::GetDistance(JointId id) const {
    const Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Distance) return 0;
    return static_cast<b2DistanceJoint*>(r->joint)->GetLength();
}
void PhysicsWorld::SetMotor(JointId id, bool enabled, float speed, float maxTorque) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Hinge) return;
    auto* rj = static_cast<b2RevoluteJoint*>(r->joint);
    rj->EnableMotor(enabled);
    rj->SetMotorSpeed(speed);
    rj->SetMaxMotorTorque(maxTorque);
}
void PhysicsWorld::SetLimits(JointId id, bool enabled, float lower, float upper) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Hinge) return;
    auto* rj = static_cast<b2RevoluteJoint*>(r->joint);
    rj->EnableLimit(enabled);
    // The angles may come in either order; Box2D requires the lower one first.
    rj->SetLimits(std::min(lower, upper), std::max(lower, upper));
}
float PhysicsWorld::GetJointAngle(JointId id) const {
    const Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Hinge) return 0;
    return static_cast<b2RevoluteJoint*>(r->joint)->GetJointAngle();
}
Vec2 PhysicsWorld::GetReactionForce(JointId id, float invDt) const {
    const Impl::JointRec* r = impl_->Joint(id);
    return r ? L(r->joint->GetReactionForce(invDt)) : Vec2{};
}

}  // namespace lark
