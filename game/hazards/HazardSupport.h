#pragma once
// Small pieces every hazard uses: which tags it reacts to, layer masks by name, effects that
// go back to the pool by themselves, sounds, and the game clock.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace lark {
class Component;
class GameObject;
}  // namespace lark

namespace Larkmoor {

// Whether the object's tag is one of the list.
bool TagListed(const lark::GameObject* _object, const std::vector<std::string>& _tags);
// The mask of the named layers; an empty list means every layer.
uint32_t LayerMaskOf(const std::vector<std::string>& _layers);
// Shows an effect template (a TimedDestroy) at a world position; it leaves after 3 seconds.
void SpawnEffect(const std::string& _template, lark::Vec3 _position);
void PlaySound(std::string_view _name);
void StopSound(std::string_view _name);
// Game time of the scene the component lives in (0 outside a scene).
float GameTime(const lark::Component& _component);
float FrameDelta(const lark::Component& _component);

}  // namespace Larkmoor
