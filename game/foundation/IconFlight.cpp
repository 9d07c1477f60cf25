#include "game/foundation/IconFlight.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

lark::Vec2 CentreIn(const lark::GameObject* _object, const lark::GameObject* _frame) {
    auto* rt = _object ? _object->GetComponent<lark::RectTransform>() : nullptr;
    auto* frame = _frame ? _frame->GetComponent<lark::RectTransform>() : nullptr;
    if (!rt) return {0, 0};
    lark::Vec2 c = rt->rect().center();
    if (frame) c = c - lark::Vec2{frame->rect().x, frame->rect().y};
    return c;
}

PooledObject* FlyIcon(const IconFlight& _f, std::function<void(PooledObject*)> _onArrive) {
    PooledObject* icon = _f.icon && _f.layer ? Pooling::Spawn(_f.icon, _f.layer) : nullptr;
    if (!icon) {
        if (_onArrive) _onArrive(nullptr);
        return nullptr;
    }
    icon->gameObject()->SetActive(true);
    auto* rt = icon->GetComponent<lark::RectTransform>();
    const lark::Vec2 origin = _f.origin, target = _f.target;
    const lark::Vec2 stray = origin + lark::Vec2{lark::Random::Global().Range(_f.minStrayX, _f.maxStrayX), 0};
    if (rt) rt->anchoredPosition = origin;
    icon->StartRoutine(EdUtils::TimerLoop(
        _f.duration,
        [rt, origin, stray, target](float t) {
            if (rt)
                rt->anchoredPosition = lark::Vec2::Lerp(lark::Vec2::Lerp(origin, stray, t),
                                                        lark::Vec2::Lerp(stray, target, t), t);
        },
        [icon, arrive = std::move(_onArrive)] {
            if (arrive) arrive(icon);
            icon->Recycle();
        }));
    return icon;
}

}  // namespace Larkmoor
