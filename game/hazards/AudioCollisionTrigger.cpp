/*
 * Works in one of two modes chosen by grindingLoop: a single sound from the collision callback, or
 * a loop that Update starts and stops by polling the touching colliders and the body's speed. Both
 * modes put the other object through Counts, which accepts a listed tag or a listed layer.
 * state_.playing records that this trigger started the loop, so Update and OnDisable stop it only
 * when it is running.
 */
#include "game/hazards/AudioCollisionTrigger.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Contact.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "game/hazards/HazardSupport.h"

namespace Larkmoor {

std::array<lark::Collider2D*, AudioCollisionTrigger::MaxContacts> AudioCollisionTrigger::contacts_{};

void AudioCollisionTrigger::Fields(lark::FieldVisitor& _v) {
    _v.Field("collisionTags", collisionTags);
    _v.Field("collisionLayers", collisionLayers);
    _v.Field("minVelocity", minVelocity);
    _v.Field("minImpulse", minImpulse);
    _v.Field("audioToPlay", audioToPlay);
    _v.Field("grindingLoop", grindingLoop);
}

void AudioCollisionTrigger::Awake() {
    state_.rb = GetComponent<lark::Rigidbody2D>();
    state_.collider = GetComponent<lark::Collider2D>();
}

bool AudioCollisionTrigger::Counts(const lark::GameObject* _other, uint32_t _mask) const {
    if (!_other) return false;
    if (TagListed(_other, collisionTags)) return true;
    return !collisionLayers.empty() && (_mask & lark::Layers::Mask(_other->layer)) != 0;
}

void AudioCollisionTrigger::OnCollisionEnter2D(const lark::Collision2D& _collision) {
    if (grindingLoop || !Counts(_collision.gameObject, LayerMaskOf(collisionLayers))) return;
    // Speed is one value for the whole hit but impulse is per contact, so a fast hit passes at its
    // first contact. Returning there keeps a hit with several contacts to one sound.
    const bool fast = _collision.relativeVelocity.Length() > minVelocity;
    for (int i = 0; i < _collision.contactCount; ++i)
        if (fast || _collision.contacts[i].normalImpulse > minImpulse) {
            PlaySound(audioToPlay);
            return;
        }
}

void AudioCollisionTrigger::Update() {
    if (!grindingLoop || !state_.rb || !state_.collider) return;
    auto* audio = lark::AudioPlayer::Current();
    if (!audio || audioToPlay.empty()) return;
    const uint32_t mask = LayerMaskOf(collisionLayers);
    const int n = lark::Physics2D::GetTouching(state_.collider, contacts_);
    bool surface = false;
    for (int i = 0; i < n && !surface; ++i)
        surface = Counts(contacts_[static_cast<size_t>(i)]->gameObject(), mask);
    const float speed = state_.rb->velocity().Length();
    // With minVelocity 2 the loop starts above 2 and stops below 2; at exactly 2 it stays as it
    // was.
    if (state_.playing && (speed < minVelocity || !surface)) {
        audio->Stop(audioToPlay);
        state_.playing = false;
    } else if (!state_.playing && speed > minVelocity && surface) {
        audio->Play(audioToPlay);
        state_.playing = true;
    }
}

void AudioCollisionTrigger::OnDisable() {
    if (!state_.playing) return;
    StopSound(audioToPlay);
    // Cleared so that Update can start the loop again if the component is enabled later.
    state_.playing = false;
}

}  // namespace Larkmoor
