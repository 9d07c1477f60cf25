/*
 * Pushes bodies by casting parallel rays across a turned box each physics step and giving a share
 * of the wind to the first body on each ray. OnEnable computes the corners and ray origins that
 * FixedUpdate reads, so ComputeBounds has to run again if the box moves while enabled. Trigger
 * enters and exits keep a count that lets the step skip its casts when the box is empty, while
 * Describe counts bodies with its own overlap query.
 */
#include "game/hazards/WindArea.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/hazards/HazardCasts.h"
#include "game/hazards/HazardSupport.h"

namespace Larkmoor {

namespace {
constexpr const char* kWindLoop = "Space_Whoosh_Lp";
}

void WindArea::Fields(lark::FieldVisitor& _v) {
    _v.Field("affectedLayers", affectedLayers);
    _v.Field("windForce", windForce);
    _v.Ref("boxCollider", boxCollider);
}

void WindArea::ComputeBounds() {
    if (!boxCollider) boxCollider = GetComponent<lark::BoxCollider2D>();
    const lark::Transform& t = transform();
    const lark::Vec3 s = t.lossyScale();
    const lark::Vec2 z = boxCollider ? boxCollider->size : lark::Vec2{1, 1};
    const lark::Vec2 o = boxCollider ? boxCollider->offset : lark::Vec2{};
    const lark::Vec2 p = t.position().xy();
    const float r = t.rotation() * lark::kDeg2Rad;
    const float c = std::cos(r), sn = std::sin(r);
    // a and b pick the side: 0 gives -0.5 and 1 gives +0.5. A box 4 wide under a scale of 2 has
    // its edges at -4 and 4 before the offset.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            // Scaled, then turned by the object's rotation.
            const lark::Vec2 local{(a - 0.5f) * s.x * z.x + o.x * s.x, (b - 0.5f) * s.y * z.y + o.y * s.y};
            bounds[static_cast<size_t>(a)][static_cast<size_t>(b)] =
                p + lark::Vec2{local.x * c - local.y * sn, local.x * sn + local.y * c};
        }
    // Dividing by NumRaycasts - 1 puts ray 0 on the bottom left corner and ray 9 on the top left
    // one.
    for (int k = 0; k < NumRaycasts; ++k)
        rcOrigins[static_cast<size_t>(k)] =
            lark::Vec2::Lerp(bounds[0][0], bounds[0][1], static_cast<float>(k) / (NumRaycasts - 1));
    rcDir = bounds[1][0] - bounds[0][0];
    rcLen = s.x * z.x;
}

void WindArea::OnEnable() {
    numAffectedRigidbodies = 0;
    bodiesPushed = 0;
    ComputeBounds();
    if (auto* audio = lark::AudioPlayer::Current(); audio && !audio->IsPlaying(kWindLoop))
        audio->Play(kWindLoop);
}

void WindArea::OnDisable() {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Stop(kWindLoop);
}

void WindArea::OnTriggerEnter2D(lark::Collider2D*) {
    ++numAffectedRigidbodies;
}

void WindArea::OnTriggerExit2D(lark::Collider2D*) {
    // OnEnable restarts the count, so an exit may come for a body it never counted; the floor
    // keeps the count from going negative.
    numAffectedRigidbodies = std::max(0, numAffectedRigidbodies - 1);
}

void WindArea::FixedUpdate() {
    bodiesPushed = 0;
    if (numAffectedRigidbodies <= 0 || rcLen <= 0) return;
    const uint32_t mask = LayerMaskOf(affectedLayers);
    const lark::Vec2 dir = rcDir.Normalized();
    FirstSolidHits(rcOrigins, dir, rcLen, mask, rcHits);

    lark::Scene* scene = gameObject()->scene();
    const float dt = scene ? scene->time().deltaTime() : 0.0f;
    // Each ray carries a tenth: a body met by three rays gets 0.3 of windForce * dt. Without a
    // scene dt is 0 and the push is nothing.
    const lark::Vec2 push = transform().right() * (windForce * dt / NumRaycasts);
    for (size_t k = 0; k < rcHits.size(); ++k) {
        lark::Rigidbody2D* body = rcHits[k].rigidbody;
        if (!body) continue;
        body->AddForce(push);
        bool seen = false;
        // A body met by rays 2, 3 and 4 is pushed three times but counted at ray 2 alone.
        for (size_t j = 0; j < k; ++j) seen = seen || rcHits[j].rigidbody == body;
        if (!seen) ++bodiesPushed;
    }
}

void WindArea::Describe(LevelObjectReportWriter& _out) const {
    // Counted afresh: a body taken away inside the box never says it left.
    std::vector<lark::Collider2D*> inside;
    int bodies = 0;
    if (boxCollider && isActiveAndEnabled()) {
        const lark::Vec2 centre = (bounds[0][0] + bounds[1][1]) * 0.5f;
        const lark::Vec3 s = transform().lossyScale();
        lark::Physics2D::OverlapBoxAll(centre, {boxCollider->size.x * s.x, boxCollider->size.y * s.y},
                                       transform().rotation(), inside, LayerMaskOf(affectedLayers));
        std::vector<const lark::Rigidbody2D*> seen;
        for (const lark::Collider2D* c : inside)
            if (!c->IsTrigger() && c->attachedRigidbody() &&
                std::find(seen.begin(), seen.end(), c->attachedRigidbody()) == seen.end())
                seen.push_back(c->attachedRigidbody());
        bodies = static_cast<int>(seen.size());
    }
    _out.Text("state", bodiesPushed > 0 ? "blowing" : "idle");
    _out.Number("bodiesInside", bodies);
    _out.Number("bodiesPushed", bodiesPushed);
    _out.Number("force", windForce);
}

}  // namespace Larkmoor
