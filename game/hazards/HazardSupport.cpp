/*
 * Shared helpers that turn a missing object, scene, template or audio player into a harmless
 * default, so callers need no checks of their own. Tags and layers are compared by name, effects
 * come from the pool, and sounds go to the current audio player. The clock functions read the time
 * of the component's own scene.
 */
#include "game/hazards/HazardSupport.h"

#include <algorithm>

#include "engine/audio/AudioPlayer.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/foundation/Pooling.h"
#include "game/level/LevelHooks.h"
#include "game/level/TimedDestroy.h"

namespace Larkmoor {

bool TagListed(const lark::GameObject* _object, const std::vector<std::string>& _tags) {
    return _object && std::find(_tags.begin(), _tags.end(), _object->tag) != _tags.end();
}

uint32_t LayerMaskOf(const std::vector<std::string>& _layers) {
    if (_layers.empty()) return lark::kAllLayers;
    uint32_t mask = 0;
    // Unknown names are skipped. A list with no known name therefore gives 0, which is no layer,
    // unlike the empty list, which gives all.
    for (const std::string& name : _layers)
        if (const int layer = lark::Layers::NameToLayer(name); layer >= 0) mask |= lark::Layers::Mask(layer);
    return mask;
}

void SpawnEffect(const std::string& _template, lark::Vec3 _position) {
    if (_template.empty()) return;
    const lark::GameObject* tmpl = FindLevelTemplate(_template);
    if (!tmpl) return;
    // The timer starts only when the pool returns an instance.
    if (auto* fx = Pooling::SpawnAs<TimedDestroy>(tmpl, nullptr, _position)) fx->Destroy(3);
}

void PlaySound(std::string_view _name) {
    if (auto* audio = lark::AudioPlayer::Current(); audio && !_name.empty()) audio->Play(_name);
}

void StopSound(std::string_view _name) {
    if (auto* audio = lark::AudioPlayer::Current(); audio && !_name.empty()) audio->Stop(_name);
}

float GameTime(const lark::Component& _component) {
    const lark::GameObject* o = _component.gameObject();
    // A component outside a scene reads a constant 0, so elapsed times worked out from it stay at
    // 0.
    return o && o->scene() ? o->scene()->time().time() : 0.0f;
}

float FrameDelta(const lark::Component& _component) {
    const lark::GameObject* o = _component.gameObject();
    return o && o->scene() ? o->scene()->time().deltaTime() : 0.0f;
}

}  // namespace Larkmoor
