/*
 * Runs one level copy from lists gathered among its descendants. Awake fills the lists; Init then
 * freezes the bodies, hides the hint, starts the audio and readies the resettable objects, while
 * SetPhysicsEnabled and StartTimers are separate calls that set the level going. Timed work runs
 * as routines started on the segment, which keep raw pointers to it and its parts. The per-body
 * lists share one index, so a change to one must be matched in the others. Lead multipliers,
 * colours and art come from LevelHooks.
 */
#include "game/level/LevelSegment.h"

#include <cmath>

#include "engine/audio/AudioPlayer.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/Pooling.h"
#include "game/level/LevelHooks.h"
#include "game/level/Player.h"

namespace Larkmoor {

LevelHintDriver* LevelSegment::hintDriver = nullptr;
// Scratch buffer shared by the segments, so that SetPhysicsEnabled need not allocate a list per
// body. Its contents mean nothing between uses.
std::vector<lark::Collider2D*> LevelSegment::colliders_;

void LevelSegment::SpawnSpec::Fields(lark::FieldVisitor& _v) {
    _v.Field("delay", delay);
    _v.Field("prefab", prefab);
    _v.Field("position", position);
}

void LevelSegment::EventSpec::Fields(lark::FieldVisitor& _v) {
    _v.Field("delay", delay);
    // The quoted name is what the visitor is given, and it need not equal the member's name, as
    // here.
    _v.Event("event", levelEvent);
}

void LevelSegment::Fields(lark::FieldVisitor& _v) {
    _v.Field("environment", environment);
    _v.Field("staticLevel", staticLevel);
    _v.Field("noDeathCountdown", noDeathCountdown);
    _v.Field("playerSpawnPos", playerSpawnPos);
    _v.Field("screenshotSprite", screenshotSprite);
    _v.Event("onReset", onReset);
    _v.Field("pctPlayersBeaten", pctPlayersBeaten);
    _v.Field("leadFor3Stars", leadFor3Stars);
    _v.Records("objectSpawns", objectSpawns);
    _v.Records("events", events);
    _v.Field("completionTime", completionTime);
    _v.Objects("blockedCountdownOverrideRigidbodies", blockedCountdownOverrideRigidbodies);
    _v.Field("showTutorialHint", showTutorialHint);
    _v.Field("numDeathsForHint", numDeathsForHint);
    _v.Field("audioAmbience", audioAmbience);
    _v.Field("audioMusic", audioMusic);
    _v.Field("audioObstacleLoop", audioObstacleLoop);
    _v.Field("audioObstacleLoop2", audioObstacleLoop2);
    _v.Object("hintParent", hintParent);
}

void LevelSegment::Awake() {
    GatherLevelParts();
}

// Rebuilds the lists from empty, so a second call replaces the entries instead of doubling them.
// Body poses are read at the moment of the call: gathering after physics has moved a body would
// make ResetRigidbodies return it to the moved pose.
void LevelSegment::GatherLevelParts() {
    lark::GameObject* root = gameObject();
    if (!root) return;
    gathered_ = true;

    ropes.clear();
    undrawables.clear();
    buttons.clear();
    resettableObjects.clear();
    cannons.clear();
    explosiveTriggers.clear();
    rigidbodies.clear();
    initRigidbodyPositions.clear();
    initRigidbodyRotations.clear();
    referenceOverrideRenderers.clear();
    hintLineRenderers.clear();
    authoredKinematic_.clear();

    root->GetComponentsInChildren(ropes, true);
    root->GetComponentsInChildren(undrawables, true);
    root->GetComponentsInChildren(buttons, true);
    root->GetComponentsInChildren(resettableObjects, true);
    root->GetComponentsInChildren(cannons, true);
    root->GetComponentsInChildren(explosiveTriggers, true);
    root->GetComponentsInChildren(rigidbodies, true);

    std::vector<ILevelScratchiePickup*> pickups;
    root->GetComponentsInChildren(pickups, true);
    // The cast goes from the pickup interface to the Component behind it, to reach its object. The
    // first pickup found is the one used; without one the pointer stays null and EnableScratchie
    // does nothing.
    scratchiePickup = nullptr;
    if (!pickups.empty())
        if (auto* c = dynamic_cast<lark::Component*>(pickups.front())) scratchiePickup = c->gameObject();

    // Each list here gets one entry per body, even where no SpriteRenderer is found, so index i
    // means the same body in them and in `rigidbodies`.
    for (auto* rb : rigidbodies) {
        authoredKinematic_.push_back(rb->GetBodyType() == lark::RigidbodyType2D::Kinematic);
        const lark::Transform& t = rb->gameObject()->transform();
        const lark::Vec3 p = t.position();
        initRigidbodyPositions.push_back({p.x, p.y, 0});
        initRigidbodyRotations.push_back(t.rotation());
        referenceOverrideRenderers.push_back(rb->GetComponent<lark::SpriteRenderer>());
    }

    // Levels keep their hint lines under a child of this name unless they point elsewhere.
    if (!hintParent) hintParent = root->FindDescendant("--Hints--");
    if (hintParent) hintParent->GetComponentsInChildren(hintLineRenderers, true);
}

// Gathers first if Awake has not done so, because the steps below walk the lists. Bodies are not
// moved back and no timers are started here; ResetRigidbodies and StartTimers do that.
float LevelSegment::Init() {
    if (!gathered_) GatherLevelParts();
    SetPhysicsEnabled(false);
    SetHintsEnabled(false);

    if (auto* audio = lark::AudioPlayer::Current()) {
        // A sound that is already playing is left alone, so a replay does not restart the music.
        for (const std::string* item : {&audioAmbience, &audioMusic, &audioObstacleLoop, &audioObstacleLoop2})
            if (!item->empty() && !audio->IsPlaying(*item)) audio->Play(*item);
    }

    for (ResettableObject* r : resettableObjects)
        if (r && !r->destroyed()) r->Init(*this);

    // Splats clip themselves to the renderer they land on, so the override renderers need no
    // numbering here.

    StartRoutine([](LevelSegment* self) -> lark::Routine {
        // onReset waits for a fixed update, so it runs after Init has returned. The segment is
        // passed as a parameter, not captured: the coroutine frame keeps parameters, while a
        // capture would die with the temporary lambda.
        co_await lark::WaitForFixedUpdate();
        if (!self->onReset.empty()) self->onReset.Invoke();
    }(this));

    currentHintIndex = 0;
    return FullLeadDistance();
}

// Switches bodies between Dynamic and Static, and the ropes with them. Authored kinematic bodies
// and trap doors keep their type, but their collisions with the pointer are still switched: the
// pointer is ignored while physics is on and can touch the bodies while it is off.
void LevelSegment::SetPhysicsEnabled(bool _enable) {
    const int trapDoor = lark::Layers::NameToLayer("TrapDoor");
    lark::Collider2D* pointer = LevelHooks::Current().PointerCollider();
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        lark::Rigidbody2D* rb = rigidbodies[i];
        if (!rb || rb->destroyed()) continue;
        lark::GameObject* obj = rb->gameObject();
        const bool ownType = authoredKinematic_[i] || (trapDoor >= 0 && obj->layer == trapDoor);
        if (!ownType)
            rb->SetBodyType(_enable ? lark::RigidbodyType2D::Dynamic : lark::RigidbodyType2D::Static);

        if (!pointer) continue;
        colliders_.clear();
        obj->GetComponentsInChildren(colliders_, true);
        int handled = 0;
        for (lark::Collider2D* c : colliders_) {
            // A body nested below this one has colliders in the same search; they are skipped here
            // and handled when the loop reaches their own body.
            if (c->attachedRigidbody() != rb) continue;
            // Only this body's own colliders count towards the limit, so the first 100 are
            // switched and the 101st ends the loop.
            if (handled++ >= MaxCollidersPerBody) break;
            lark::Physics2D::IgnoreCollision(pointer, c, _enable);
        }
    }
    for (ILevelRope* rope : ropes)
        if (rope) rope->SetSimulated(_enable);
    physicsEnabled_ = _enable;
}

namespace {

// The path is taken by value because the routine outlives the caller's loop. The template is
// looked up after the wait, and nothing is spawned if it is not found.
lark::Routine SpawnAfter(LevelSegment* self, float delay, std::string prefab, lark::Vec3 position) {
    co_await lark::WaitForSeconds(delay);
    const lark::GameObject* tmpl = FindLevelTemplate(prefab);
    if (!tmpl) co_return;
    Pooling::Spawn(tmpl, self->gameObject(), position, 0.0f, std::nullopt, Pooling::OverflowAction::GrowPool);
}

// Holds a pointer into `events`, so that vector must not be resized or cleared while the wait is
// running.
lark::Routine InvokeAfter(float delay, const lark::AuthoredEvent* levelEvent) {
    co_await lark::WaitForSeconds(delay);
    levelEvent->Invoke();
}

lark::Routine CannonAnimAfter(float delay, ILevelCannon* cannon) {
    // Callers subtract AnimationPreempt from the firing time, so an early shot can give a zero or
    // negative delay; its animation then starts without waiting.
    if (delay > 0) co_await lark::WaitForSeconds(delay);
    cannon->StartFireAnim();
}

lark::Routine CannonFireAfter(float delay, ILevelCannon* cannon) {
    co_await lark::WaitForSeconds(delay);
    cannon->Fire();
}

lark::Routine CompleteAfter(LevelSegment* _segment, float _delay) {
    co_await lark::WaitForSeconds(_delay);
    _segment->Survived();
}

}  // namespace

// Delays count from this call. Each call starts another full set of routines, so it belongs once
// in a run.
void LevelSegment::StartTimers() {
    for (const SpawnSpec& s : objectSpawns) StartRoutine(SpawnAfter(this, s.delay, s.prefab, s.position));

    for (const EventSpec& e : events) {
        if (e.levelEvent.calls.empty()) {
            lark::Log::Warning("Dodgy events in level " + gameObject()->name + "! are they empty?");
            continue;
        }
        const lark::EventCall& first = e.levelEvent.calls.front();
        // An event whose first call is a "Fire" operation on a cannon also gets the firing
        // animation, started AnimationPreempt seconds before the event itself. Later calls in the
        // same event are not looked at.
        if (first.target && first.operation.find("Fire") != std::string::npos)
            if (auto* cannon = first.target->GetComponent<ILevelCannon>())
                StartRoutine(CannonAnimAfter(e.delay - ILevelCannon::AnimationPreempt, cannon));
        StartRoutine(InvokeAfter(e.delay, &e.levelEvent));
    }

    if (IsSurvival()) StartRoutine(CompleteAfter(this, completionTime));

    for (ILevelCannon* cannon : cannons) {
        // Cannons that fire through events are left to the loop above; timing them here as well
        // would add a second shot.
        if (!cannon || cannon->FireUsingEventsInstead()) continue;
        StartRoutine(CannonAnimAfter(cannon->InitialFireDelay() - ILevelCannon::AnimationPreempt, cannon));
        StartRoutine(CannonFireAfter(cannon->InitialFireDelay(), cannon));
    }
}

void LevelSegment::Survived() {
    LevelHooks::Current().SegmentTransition(true, false, false);
}

// Restores position and angle, writing both the transform and the body so the two agree at once.
// The current z is kept, because the stored positions have z set to 0. Velocity and body type are
// not touched.
void LevelSegment::ResetRigidbodies() {
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        lark::Rigidbody2D* rb = rigidbodies[i];
        if (!rb || rb->destroyed()) continue;
        const lark::Vec2 p = initRigidbodyPositions[i].xy();
        lark::Transform& t = rb->gameObject()->transform();
        t.SetPosition({p.x, p.y, t.position().z});
        t.SetRotation(initRigidbodyRotations[i]);
        rb->SetPosition(p);
        rb->SetRotation(initRigidbodyRotations[i]);
    }
}

void LevelSegment::EnableScratchie(bool _enable) {
    if (!scratchiePickup) return;
    scratchiePickup->SetActive(_enable);
    if (_enable)
        LevelHooks::Current().DesignEvent("ScratchieSpawned:" +
                                          std::to_string(LevelHooks::Current().OverallLevelIndex()));
}

void LevelSegment::FlashUndrawable() {
    for (ILevelUndrawable* u : undrawables)
        if (u) u->Flash();
}

void LevelSegment::CheckForButtonReleases() {
    for (ILevelButton* b : buttons)
        if (b) b->CheckForRelease();
}

float LevelSegment::FullLeadDistance() const {
    return leadFor3Stars * LevelHooks::Current().LeadMultiplierFor3Stars();
}

// With leadFor3Stars 2 and a two-star multiplier of 1.5, using 2 gives three stars, 3 gives two
// and 3.5 gives one. The result is never below one.
int LevelSegment::CurrentStarsAwarded() const {
    // Lead is charged in 0.05 steps, so the sum carries float noise: allow a hair over.
    constexpr float kTolerance = 1e-4f;
    const LevelHooks& hooks = LevelHooks::Current();
    const float used = hooks.LeadUsed();
    if (used <= leadFor3Stars + kTolerance) return 3;
    if (used <= leadFor3Stars * hooks.LeadMultiplierFor2Stars() + kTolerance) return 2;
    return 1;
}

bool LevelSegment::BlockedCountdownOverrideRigidbodiesMoving(float _minMovementSpeed) const {
    for (lark::GameObject* obj : blockedCountdownOverrideRigidbodies) {
        if (!obj) continue;
        auto* rb = obj->GetComponent<lark::Rigidbody2D>();
        if (rb && rb->velocity().Length() > _minMovementSpeed) return true;
    }
    return false;
}

bool LevelSegment::BlockedCountdownOverrideRigidbodiesMoving() const {
    const Player* player = Player::Instance();
    // Without a player the threshold is 0, so any movement of an override body counts.
    return BlockedCountdownOverrideRigidbodiesMoving(player ? player->minMovementSpeed : 0.0f);
}

std::string LevelSegment::CharacterArt() const {
    return LevelHooks::Current().CharacterArtFor(environment);
}

lark::Color LevelSegment::BgColor() const {
    return LevelHooks::Current().BackgroundColorFor(environment);
}

void LevelSegment::SetHintsEnabled(bool _enable) {
    if (!hintParent) return;
    // An installed driver takes over completely, and the node is not switched here. HintEnabled
    // still reads the node's own active flag, so a driver has to keep that flag in step.
    if (hintDriver) {
        hintDriver->SetHintsEnabled(*this, _enable);
        return;
    }
    hintParent->SetActive(_enable);
}

bool LevelSegment::HintEnabled() const {
    return hintParent && hintParent->activeSelf();
}

void LevelSegment::OnDisable() {
    if (hintDriver) hintDriver->OnLevelDisabled(*this);
}

// Gives null at whichever link is absent: the game, its current level object or the segment on it.
LevelSegment* CurrentSegment() {
    Game* game = Game::Inst;
    return game && game->CurrentLevelSegment ? game->CurrentLevelSegment->GetComponent<LevelSegment>()
                                             : nullptr;
}

}  // namespace Larkmoor
