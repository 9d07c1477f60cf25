#pragma once
// Raw Box2D floors: a copy of the game's Box2D world, stepped beside ours.

#include <box2d/box2d.h>

#include <memory>
#include <unordered_map>

namespace lark::bench {

// A copy of a Box2D world: bodies with their motion, sleep state and mass, fixtures with
// their filters and user data (so the game's contact filter pairs them the same), joints.
// Box2D's const interface is incomplete; the source is only read.
inline std::unique_ptr<b2World> CopyWorld(const b2World& original, int* skippedJoints) {
    b2World& src = const_cast<b2World&>(original);
    auto w = std::make_unique<b2World>(src.GetGravity());
    w->SetContactFilter(src.GetContactManager().m_contactFilter);
    w->SetAllowSleeping(src.GetAllowSleeping());
    std::unordered_map<const b2Body*, b2Body*> map;
    for (b2Body* b = src.GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef d;
        d.type = b->GetType();
        d.position = b->GetPosition();
        d.angle = b->GetAngle();
        d.linearVelocity = b->GetLinearVelocity();
        d.angularVelocity = b->GetAngularVelocity();
        d.linearDamping = b->GetLinearDamping();
        d.angularDamping = b->GetAngularDamping();
        d.allowSleep = b->IsSleepingAllowed();
        d.awake = b->IsAwake();
        d.fixedRotation = b->IsFixedRotation();
        d.bullet = b->IsBullet();
        d.enabled = b->IsEnabled();
        d.gravityScale = b->GetGravityScale();
        d.userData = b->GetUserData();
        b2Body* copy = w->CreateBody(&d);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.density = 0;  // mass is copied once below
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            fd.userData = f->GetUserData();
            copy->CreateFixture(&fd)->SetDensity(f->GetDensity());
        }
        if (d.type == b2_dynamicBody) {
            b2MassData m;
            b->GetMassData(&m);
            copy->SetMassData(&m);
        }
        map[b] = copy;
    }
    for (b2Joint* j = src.GetJointList(); j; j = j->GetNext()) {
        b2Body* a = map[j->GetBodyA()];
        b2Body* b = map[j->GetBodyB()];
        switch (j->GetType()) {
            case e_distanceJoint: {
                auto* s = static_cast<b2DistanceJoint*>(j);
                b2DistanceJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = s->GetLocalAnchorA();
                d.localAnchorB = s->GetLocalAnchorB();
                d.length = s->GetLength();
                d.minLength = s->GetMinLength();
                d.maxLength = s->GetMaxLength();
                d.stiffness = s->GetStiffness();
                d.damping = s->GetDamping();
                d.collideConnected = s->GetCollideConnected();
                w->CreateJoint(&d);
                break;
            }
            case e_revoluteJoint: {
                auto* s = static_cast<b2RevoluteJoint*>(j);
                b2RevoluteJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = s->GetLocalAnchorA();
                d.localAnchorB = s->GetLocalAnchorB();
                d.referenceAngle = s->GetReferenceAngle();
                d.enableLimit = s->IsLimitEnabled();
                d.lowerAngle = s->GetLowerLimit();
                d.upperAngle = s->GetUpperLimit();
                d.enableMotor = s->IsMotorEnabled();
                d.motorSpeed = s->GetMotorSpeed();
                d.maxMotorTorque = s->GetMaxMotorTorque();
                d.collideConnected = s->GetCollideConnected();
                w->CreateJoint(&d);
                break;
            }
            case e_mouseJoint: {
                auto* s = static_cast<b2MouseJoint*>(j);
                b2MouseJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.target = s->GetAnchorB();  // places the body's anchor where it is now
                d.maxForce = s->GetMaxForce();
                d.stiffness = s->GetStiffness();
                d.damping = s->GetDamping();
                auto* copy = static_cast<b2MouseJoint*>(w->CreateJoint(&d));
                copy->SetTarget(s->GetTarget());
                break;
            }
            default:
                ++*skippedJoints;
        }
    }
    // A step of no time finds the pairs and makes the contacts, so the timed step is a
    // warm one like the game's.
    w->Step(0, 8, 3);
    return w;
}

inline int CountContacts(b2World& w) {
    int n = 0;
    for (b2Contact* c = w.GetContactList(); c; c = c->GetNext()) n += c->IsTouching();
    return n;
}

}  // namespace lark::bench
