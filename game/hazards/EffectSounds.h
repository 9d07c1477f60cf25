#pragma once
// Sounds that play when their object appears: a keg that erupts, the crack or crash of an
// effect left where something broke.

#include <string>

#include "engine/scene/Component.h"

namespace Larkmoor {

// Plays "SFX_Obstacle_Keg_Erupt" whenever its object becomes active.
class BeerAudio : public lark::Component {
    LARK_COMPONENT(BeerAudio)
public:
    void OnEnable() override;
};

// Plays its sound whenever its object becomes active (effects taken from the pool).
class SoundOnEnable : public lark::Component {
    LARK_COMPONENT(SoundOnEnable)
public:
    std::string audioToPlay;
    void Fields(lark::FieldVisitor& _v) override;
    void OnEnable() override;
};

}  // namespace Larkmoor
