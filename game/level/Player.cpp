/*
 * Moves the character, watches for what kills it and ends the run. FixedUpdate steers the walk,
 * the collision and trigger callbacks and the blocked countdown all lead to Kill, and Kill leaves
 * blood, reports the failure and either hands over to a death scene or schedules a replay.
 * Game::LevelStarted gates the walk, the countdown and Kill, and Kill clears it so that one run
 * ends once. Restart prepares the character for the next run. The blood sets are static, so they
 * outlast a character that goes back to its pool.
 */
#include "game/level/Player.h"

#include <algorithm>

#include "engine/audio/AudioPlayer.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/Pooling.h"
#include "game/level/BloodSplat.h"
#include "game/level/CharacterArt.h"
#include "game/level/DeathScene.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelSegment.h"
#include "game/level/PlayerRules.h"
#include "game/level/TimedDestroy.h"

namespace Larkmoor {

std::vector<std::vector<BloodSplat*>> Player::splatSets;

void Player::Fields(lark::FieldVisitor& _v) {
    _v.Object("artContainer", artContainer);
    _v.Ref("rb", rb);
    _v.Ref("collider", collider);
    _v.Field("speed", speed);
    _v.Field("maxIncline", maxIncline);
    _v.Field("deathImpactSpeed", deathImpactSpeed);
    _v.Field("deathImpactImpulse", deathImpactImpulse);
    _v.Field("deathDelay", deathDelay);
    _v.Field("tooSteepCooldown", tooSteepCooldown);
    _v.Field("minMovementSpeed", minMovementSpeed);
    _v.Field("maxBlockageTime", maxBlockageTime);
    _v.Field("deathPfx", deathPfx);
    _v.Field("splatDecals", splatDecals);
    _v.Field("splatCastDistance", splatCastDistance);
    _v.Field("splatDecalDistance", splatDecalDistance);
    _v.Field("numSplatCasts", numSplatCasts);
    _v.Field("hintPromptDeaths", hintPromptDeaths);
    _v.Field("splatCastLayers", splatCastLayers);
}

Player* Player::Instance() {
    return Game::PlayerInstance ? Game::PlayerInstance->GetComponent<Player>() : nullptr;
}

LevelSegment* Player::CurrentLevel() const {
    lark::GameObject* level = LevelHooks::Current().CurrentLevelSegment();
    return level ? level->GetComponent<LevelSegment>() : nullptr;
}

void Player::Awake() {
    if (!rb) rb = GetComponent<lark::Rigidbody2D>();
    if (!collider) collider = GetComponent<lark::Collider2D>();
    if (!artContainer) artContainer = gameObject();
}

// Sets up the walk the first time; while walkInitialised stays set, later enables change nothing.
void Player::OnEnable() {
    if (state_.walkInitialised) return;
    state_.walkInitialised = true;
    // The scale and acceleration are taken even in a static level, so a character first seen
    // there still walks (and mirrors) in the next one.
    initScaleX = transform().localScale().x;
    const lark::Time* time = gameObject()->scene() ? &gameObject()->scene()->time() : nullptr;
    float dt = time ? time->deltaTime() : 0.0f;
    if (dt <= 0 && time) dt = time->fixedDeltaTime();
    // Chosen so that one step reaches full speed: speed 1 with a step of 0.02 s gives 50, and 50 *
    // 0.02 is 1 again. Without a usable step length, 60 steps a second are assumed.
    acceleration = dt > 0 ? speed / dt : speed * 60.0f;
    const LevelSegment* level = CurrentLevel();
    if (rb && !(level && level->staticLevel)) rb->SetVelocity({speed, 0});
}

// Steers the horizontal speed towards the walking speed and leaves the vertical speed to physics.
// Nothing is done before the level starts or in a static level.
void Player::FixedUpdate() {
    if (!Game::LevelStarted || !rb) return;
    if (const LevelSegment* level = CurrentLevel(); level && level->staticLevel) return;

    const float now = gameObject()->scene()->time().time();
    const int n = rb->GetContacts(state_.contacts);
    if (n == 0) {
        // Being in the air counts as not steep, so the grace period starts afresh when the
        // character lands on a slope.
        lastNonSteepStep = now;
    } else if (TouchesTooSteepGround(std::span(state_.contacts.data(), static_cast<size_t>(n)), maxIncline)) {
        // On steep ground the push goes on for tooSteepCooldown. With 0.2 s and the last good step
        // at 5.0, it still pushes at 5.1 and has stopped by 5.3; the body then keeps whatever
        // speed physics gives it.
        if (now > lastNonSteepStep + tooSteepCooldown) return;
    } else {
        lastNonSteepStep = now;
    }

    const float dt = gameObject()->scene()->time().fixedDeltaTime();
    const lark::Vec2 v = rb->velocity();
    rb->SetVelocity({WalkVelocityX(v.x, speed * directionMultiplier, acceleration, dt), v.y});
}

void Player::SetDirection(bool movingForward) {
    directionMultiplier = movingForward ? 1.0f : -1.0f;
    if (rb) {
        lark::Vec2 v = rb->velocity();
        // The speed is turned round only if it opposes the new direction. Going backward, v.x of 1
        // gives a product of -1 and becomes -1, while v.x of -1 is kept.
        if (v.x * directionMultiplier < 0) rb->SetVelocity({-v.x, v.y});
    }
    lark::Vec3 s = transform().localScale();
    // Built from the initial scale and not by negating the current one, so repeating a call with
    // the same direction does not flip the character back.
    transform().SetLocalScale({initScaleX * directionMultiplier, s.y, s.z});
}

// Takes the body out of simulation before anything else changes, and nothing below puts it back
// in, so the character does not walk until simulation is switched on again.
void Player::Restart(const LevelSegment* currentLevelSegmentPrefab) {
    if (rb) rb->SetSimulated(false);

    const lark::GameObject* artTemplate = nullptr;
    if (currentLevelSegmentPrefab) {
        const std::string path =
            LevelHooks::Current().CharacterArtFor(currentLevelSegmentPrefab->environment);
        if (!path.empty()) artTemplate = FindLevelTemplate(path);
    }
    // Art made from the same template is reused. If no template is found, the present art also
    // stays, because the swap below needs a new one.
    const bool keep = CurrentArt && artTemplate && CurrentArt->TemplateName() == artTemplate->name;
    if (!keep && artTemplate) {
        if (CurrentArt && CurrentArt->InUse) Pooling::Recycle(CurrentArt);
        CurrentArt = Pooling::SpawnAs<CharacterArt>(artTemplate, artContainer ? artContainer : gameObject(),
                                                    std::nullopt, std::nullopt, lark::Vec3{1, 1, 1});
    }

    gameObject()->SetActive(true);
    if (CurrentArt) CurrentArt->PlayState("Idle");
    if (rb) {
        // Must follow SetActive, since enabling can run OnEnable, which gives the body its walking
        // speed.
        rb->SetVelocity({0, 0});
        rb->SetFreezePosition(false, false);
    }
    directionMultiplier = 1;
    if (const lark::Vec3 s = transform().localScale(); s.x < 0)
        transform().SetLocalScale({initScaleX, s.y, s.z});

    // numSplatCasts also limits how many deaths keep their blood: with 4 and six sets, the two
    // oldest are recycled. A negative setting counts as 0.
    while (static_cast<int>(splatSets.size()) > std::max(numSplatCasts, 0)) {
        for (BloodSplat* splat : splatSets.front())
            if (splat && splat->InUse) Pooling::Recycle(splat);
        splatSets.erase(splatSets.begin());
    }
}

// A speed equal to minMovementSpeed counts as moving for the character, while an override body has
// to be faster than it.
bool Player::IsMovingForBlockedCheck() const {
    if (rb && rb->velocity().Length() >= minMovementSpeed) return true;
    const LevelSegment* level = CurrentLevel();
    return level && level->BlockedCountdownOverrideRigidbodiesMoving(minMovementSpeed);
}

namespace {

// Steps the countdown once per frame and mirrors its actions on the HUD. Each way out leaves the
// countdown hidden, including when the run ends for another reason.
lark::Routine BlockedCheckRoutine(Player* self) {
    BlockedCountdown check(self->maxBlockageTime);
    ILevelHud& hud = ILevelHud::Current();
    const lark::Time& time = self->gameObject()->scene()->time();
    char text[4] = {};
    for (;;) {
        if (!Game::LevelStarted) {
            if (check.counting()) hud.SetCountdownVisible(false);
            co_return;
        }
        switch (check.Step(time.time(), self->IsMovingForBlockedCheck())) {
            case BlockedCountdown::Action::ShowCountdown:
                hud.SetCountdownVisible(true);
                [[fallthrough]];
            case BlockedCountdown::Action::UpdateText:
                // The buffer starts zeroed, so writing one character leaves a terminated string.
                // This works for digits 0 to 9.
                text[0] = static_cast<char>('0' + check.digit());
                hud.SetCountdownText(text);
                break;
            case BlockedCountdown::Action::HideCountdown:
                hud.SetCountdownVisible(false);
                break;
            case BlockedCountdown::Action::Kill:
                hud.SetCountdownText("1");
                // Kill may return the character to its pool, so self is not used after this call.
                self->Kill(nullptr);
                hud.SetCountdownVisible(false);
                co_return;
            case BlockedCountdown::Action::None:
                break;
        }
        co_await lark::NextFrame();
    }
}

lark::Routine ReplayAfter(float delay) {
    co_await lark::WaitForSeconds(delay);
    LevelHooks::Current().SegmentTransition(false, false, false);
}

}  // namespace

void Player::StartBlockedCheck() {
    // Stopping the earlier routine keeps two countdowns from driving the same HUD.
    if (state_.blockedIe) StopRoutine(state_.blockedIe);
    state_.blockedIe = StartRoutine(BlockedCheckRoutine(this));
}

void Player::OnCollisionEnter2D(const lark::Collision2D& _collision) {
    HandleContact(_collision);
}

// Tests just the "Kill" tag; impact strength is judged on entering a contact, not while it lasts.
void Player::OnCollisionStay2D(const lark::Collision2D& _collision) {
    // Resting on a killer kills as much as landing on it.
    if (_collision.gameObject && _collision.gameObject->CompareTag("Kill")) Kill(_collision.gameObject);
}

void Player::OnTriggerEnter2D(lark::Collider2D* _other) {
    if (_other && _other->gameObject()->CompareTag("Kill")) Kill(_other->gameObject());
}

void Player::OnTriggerStay2D(lark::Collider2D* _other) {
    OnTriggerEnter2D(_other);
}

// Sorts a new contact by tag: "Kill" is fatal at once, "Drawn" and "FallingKill" depend on the
// force of the impact, and other objects are harmless.
void Player::HandleContact(const lark::Collision2D& _collision) {
    lark::GameObject* other = _collision.gameObject;
    if (!other) return;
    if (other->CompareTag("Kill")) {
        Kill(other);
        return;
    }
    const bool drawn = other->CompareTag("Drawn");
    if (!drawn && !other->CompareTag("FallingKill")) return;
    if (drawn) {
        // An anchored line is scenery.
        const lark::Rigidbody2D* body = _collision.rigidbody;
        if (!body || body->GetBodyType() != lark::RigidbodyType2D::Dynamic) return;
    }
    // At most two contact points are judged. The clamp also keeps a negative count from turning
    // into a huge size.
    const auto points =
        std::span(_collision.contacts, static_cast<size_t>(std::clamp(_collision.contactCount, 0, 2)));
    if (ImpactKills(_collision.relativeVelocity, points, deathImpactSpeed, deathImpactImpulse)) Kill(other);
}

// Several contacts can report a death in the same step; the first one clears LevelStarted and the
// rest return here. A null killer means the blocked countdown ran out.
void Player::Kill(lark::GameObject* killer) {
    if (!Game::LevelStarted) return;
    LevelHooks& hooks = LevelHooks::Current();
    ILevelHud& hud = ILevelHud::Current();

    hooks.FinishDrawing(false, true, true);
    hud.ClearEraserFtue();

    Game::LevelStarted = false;
    Game::levelDeaths += 1;
    Game::lastDeathCause = killer ? killer->name : "blocked";

    if (const LevelSegment* level = CurrentLevel(); level && !level->showTutorialHint)
        hud.SetHintNotification(true);

    // Has to come before the recycling below, because the blood is cast from the character's own
    // position.
    SpawnBloodDecals(killer);
    SendFailAnalytics();

    if (killer)
        if (auto* scene = killer->GetComponent<DeathSceneObject>()) {
            // The return leaves out the effect, the sounds, the recycling and the replay timer
            // below, so a death scene has to bring its own way on from here.
            scene->TriggerDeathScene();
            return;
        }

    if (!deathPfx.empty())
        if (const lark::GameObject* pfx = FindLevelTemplate(deathPfx))
            if (PooledObject* fx =
                    Pooling::Spawn(pfx, nullptr, transform().position(), transform().rotation())) {
                if (auto* timed = dynamic_cast<TimedDestroy*>(fx)) timed->Destroy(3);
            }
    if (auto* audio = lark::AudioPlayer::Current()) {
        audio->Play("UI_Goal_Fail");
        audio->Play("Player_Death");
    }
    // Copied first, since no member should be read once the character is back in its pool.
    const float delay = deathDelay;
    if (InUse) Pooling::Recycle(this);
    Game::PlayerInstance = nullptr;
    // The replay wait runs on another component, as the character that died may no longer be
    // active to run it.
    if (lark::Component* host = hooks.RoutineHost())
        host->StartRoutine(ReplayAfter(delay));
    else
        lark::Log::Warning("No game manager to replay the level after a death");
}

void Player::SendFailAnalytics() {
    LevelHooks& hooks = LevelHooks::Current();
    hooks.RecordDeath();
    const int level = hooks.OverallLevelIndex();
    hooks.ProgressionEvent(ProgressionStatus::Fail, std::to_string(level), 0);
    const bool challenge = Game::InDailyChallenge;
    const int previous = hooks.PreviousLevelIndex(challenge);
    std::string event = challenge ? "ChallengeLevelFail:L_" : "LevelFail:L_";
    // A previous level of -1 means there is none. Level 7 then reports "LevelFail:L_7", and after
    // level 6 it reports "LevelFail:L_6_7"; a daily challenge puts "Challenge" in front.
    if (previous == -1)
        event += std::to_string(level);
    else
        event += std::to_string(previous) + "_" + std::to_string(level);
    hooks.DesignEvent(event);
}

void Player::SpawnBloodDecals(lark::GameObject* killer) {
    // The set for this death is opened first, because SpawnBlood adds to the last set. It stays,
    // possibly empty, even if no splat is made.
    splatSets.emplace_back();
    const lark::Vec2 p = transform().position().xy();
    auto& random = lark::Random::Global();

    if (killer)
        if (const auto* predefined = killer->GetComponent<PredefinedSplat>();
            predefined && !predefined->splatPosns.empty()) {
            const lark::Vec3 offset = predefined->splatPosns[static_cast<size_t>(
                random.Range(0, static_cast<int>(predefined->splatPosns.size())))];
            // The offset is in the killer's own space, so it is scaled, turned and then moved. An
            // offset of (0.5, 1) on a killer scaled by (2, 3) becomes (1, 3) before the turn.
            const lark::Vec3 scale = killer->transform().lossyScale();
            const lark::Vec2 scaled{offset.x * scale.x, offset.y * scale.y};
            const lark::Vec2 turned = EdUtils::Rotated(scaled, killer->transform().rotation());
            SpawnBlood(killer, killer->transform().position().xy() + turned);
        }

    uint32_t mask = 0;
    for (const std::string& name : splatCastLayers)
        mask |= lark::Layers::Mask(lark::Layers::NameToLayer(name));
    // An empty list would leave the mask at 0 and the rays would hit nothing, so it stands for all
    // layers.
    if (splatCastLayers.empty()) mask = lark::kAllLayers;

    for (int i = 0; i < numSplatCasts; ++i) {
        const lark::Vec2 dir = SplatCastDirection(i, numSplatCasts, random.Value());
        const lark::RaycastHit2D hit = lark::Physics2D::Raycast(p, dir, splatCastDistance, mask);
        // A ray that finds no surface within splatCastDistance leaves no blood.
        if (!hit) continue;
        const float d = (hit.point - p).Length();
        // The distance can be 0 when the ray starts on or inside a collider, so the cast direction
        // replaces a division by zero. The splat lands at a random point along the ray: with
        // splatDecalDistance 0.2 and a hit 1 away, between 0.2 and 1 from the character.
        const lark::Vec2 towards = d > 0 ? (hit.point - p) / d : dir;
        SpawnBlood(hit.collider->gameObject(), p + towards * random.Range(splatDecalDistance, d));
    }
}

// Places one randomly chosen and turned decal as a child of the object it lands on, and records it
// in the newest set so that Restart and ClearAllBlood can recycle it.
void Player::SpawnBlood(lark::GameObject* target, lark::Vec2 position) {
    if (splatDecals.empty() || splatSets.empty()) return;
    const std::string& path = splatDecals[static_cast<size_t>(
        lark::Random::Global().Range(0, static_cast<int>(splatDecals.size())))];
    const lark::GameObject* tmpl = FindLevelTemplate(path);
    if (!tmpl) return;
    auto* splat = Pooling::SpawnAs<BloodSplat>(tmpl, target, lark::Vec3{position.x, position.y, 0},
                                               lark::Random::Global().Range(0.0f, 360.0f));
    if (!splat) return;
    splatSets.back().push_back(splat);
    splat->Init(target);
}

void Player::ClearAllBlood() {
    // Entries can be null after ForgetSplat, and a splat may already be back in its pool, so both
    // are checked before recycling.
    for (auto& set : splatSets)
        for (BloodSplat* splat : set)
            if (splat && splat->InUse) Pooling::Recycle(splat);
    splatSets.clear();
}

// The const_cast just matches the element type for the comparison; the splat itself is not
// changed.
void Player::ForgetSplat(const BloodSplat* splat) {
    // Blanked rather than erased: a splat can be forgotten while a set is being walked.
    for (auto& set : splatSets)
        std::replace(set.begin(), set.end(), const_cast<BloodSplat*>(splat),
                     static_cast<BloodSplat*>(nullptr));
}

}  // namespace Larkmoor
