// The helpers that reach into physics, input and the UI.

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/foundation/EdUtils.h"

namespace Larkmoor {

namespace {

// Runs `routine` on `host` and waits for it to end; it stops with `host`, not with the
// routine that waits for it. (Callers pass a named routine: g++ 12 mishandles temporaries
// with destructors inside a co_await expression.)
lark::Routine RunOn(lark::Component* host, lark::Routine& routine) {
    // Without a host in a scene there is no scheduler to hand the routine to, so it runs inline
    // and lasts as long as whoever awaits it.
    if (!host || !host->gameObject() || !host->gameObject()->scene()) {
        co_await routine;
        co_return;
    }
    lark::RoutineScheduler& scheduler = host->gameObject()->scene()->routines();
    // The handle is polled once a frame. If the host's routines are stopped, the handle no longer
    // counts as running, so the waiter resumes even though the routine was cut short. An empty
    // handle skips the wait.
    const lark::RoutineHandle handle = host->StartRoutine(std::move(routine));
    while (handle && scheduler.IsRunning(handle)) co_await lark::NextFrame();
}

}  // namespace

// Waits in two stages, first for the layer to reach the named state (or for one frame when no name
// is given), then for the rest of that state's current pass. `onFinish` travels with the second
// stage, so a null animator ends the routine with a warning and no callback.
lark::Routine EdUtils::WaitForAnimation(lark::Animator* controller, lark::Component* host, Action onFinish,
                                        std::string animationName, int layer) {
    if (!controller) {
        lark::Log::Warning("WaitForAnimation: no animator");
        co_return;
    }
    if (!animationName.empty()) {
        Condition named = [controller, animationName, layer] {
            return controller->GetCurrentAnimatorStateInfo(layer).IsName(animationName);
        };
        lark::Routine wait = WaitForCondition(std::move(named));
        lark::Routine step = RunOn(host, wait);
        co_await step;
    } else {
        co_await lark::NextFrame();
    }
    const lark::AnimatorStateInfo info = controller->GetCurrentAnimatorStateInfo(layer);
    // The whole part of normalizedTime counts finished passes, so only the fraction says how far
    // the current one is: 2.25 gives 0.25.
    const float into = info.normalizedTime - std::floor(info.normalizedTime);
    const lark::GameObject* owner = controller->gameObject();
    const float dt = owner && owner->scene() ? owner->scene()->time().deltaTime() : 0.0f;
    // Time left in this pass, less one frame. With a length of 2 s, a fraction of 0.25 and a 0.02
    // s frame, that is 2 - 0.5 - 0.02 = 1.48 s. It falls below zero when less than a frame is
    // left.
    lark::Routine delay = Delay(info.length - info.length * into - dt, std::move(onFinish));
    lark::Routine step = RunOn(host, delay);
    co_await step;
}

lark::RoutineHandle EdUtils::PlayWhenEnabled(lark::Animator* controller, std::string state,
                                             lark::Component* host, int layer, float normalizedTime) {
    if (!controller || !host) {
        lark::Log::Warning("PlayWhenEnabled: no animator or host for state \"" + state + "\"");
        return {};
    }
    // The routine outlives this call, so the state name is moved into the callback, while the
    // animator is held by bare pointer and has to exist until the wait ends.
    return host->StartRoutine(WaitForCondition([controller] { return controller->isActiveAndEnabled(); },
                                               [controller, state = std::move(state), layer, normalizedTime] {
                                                   controller->Play(state, layer, normalizedTime);
                                               }));
}

lark::RoutineHandle EdUtils::EnableObjectAndPlay(lark::Animator* controller, std::string state,
                                                 lark::Component* host, int layer, float normalizedTime) {
    // Activated first, because the wait that follows ends only once the animator is active and
    // enabled. A null animator is left for PlayWhenEnabled to report.
    if (controller && controller->gameObject()) controller->gameObject()->SetActive(true);
    return PlayWhenEnabled(controller, std::move(state), host, layer, normalizedTime);
}

// Casts a ray from a's position that ends at b's position, and answers yes only when the collider
// it reports is b itself; another collider reported instead blocks the view.
bool EdUtils::CanSee(const lark::Collider2D* a, const lark::Collider2D* b) {
    if (!a || !b || !a->gameObject() || !b->gameObject()) return false;
    const lark::Vec2 from = a->transform().position().xy();
    const lark::Vec2 to = b->transform().position().xy();
    const lark::Vec2 along = to - from;
    const float distance = along.Length();
    // Coinciding positions give no direction to cast in and would divide by zero below, so they
    // count as not seen.
    if (distance <= 1e-6f) return false;
    const lark::RaycastHit2D hit = lark::Physics2D::Raycast(from, along / distance, distance);
    return hit.collider == b;
}

bool EdUtils::IsPointerOverUI() {
    const lark::Input* input = lark::Input::Current();
    if (!input) return false;
    // Held, just pressed and just released all count, so the frame of a release is still tested; a
    // pointer that merely hovers gives false.
    const bool pointerOnScreen = input->GetPointer() || input->GetPointerDown() || input->GetPointerUp();
    if (!pointerOnScreen) return false;
    // The UI system is asked about the exact pointer position; the input's own answer serves only
    // when no UI system exists.
    if (const lark::UISystem* ui = lark::UISystem::Current())
        return ui->IsPointerOverUI(input->pointerPosition());
    return input->IsPointerOverUI();
}

// Sums anchored positions from each rectangle up to the first ancestor without a RectTransform,
// then subtracts, so shared ancestors cancel out. With a at (10, 0) and b at (30, 0) in a panel at
// (100, 50), the result is (110, 50) - (130, 50) = (-20, 0). Scale and rotation play no part, and
// a null rectangle counts as zero.
lark::Vec2 EdUtils::GetRelativePositionTo(const lark::RectTransform* a, const lark::RectTransform* b) {
    auto chainSum = [](const lark::RectTransform* r) {
        lark::Vec2 sum{};
        while (r) {
            sum += r->anchoredPosition;
            const lark::Transform* parent = r->transform().parent();
            r = parent ? parent->gameObject()->GetComponent<lark::RectTransform>() : nullptr;
        }
        return sum;
    };
    return chainSum(a) - chainSum(b);
}

}  // namespace Larkmoor
