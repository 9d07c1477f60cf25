/*
 * Both components hand a sound name to PlaySound each time they are enabled; an empty name plays
 * nothing.
 */
#include "game/hazards/EffectSounds.h"

#include "game/hazards/HazardSupport.h"

namespace Larkmoor {

void BeerAudio::OnEnable() {
    PlaySound("SFX_Obstacle_Keg_Erupt");
}

void SoundOnEnable::Fields(lark::FieldVisitor& _v) {
    _v.Field("audioToPlay", audioToPlay);
}

void SoundOnEnable::OnEnable() {
    PlaySound(audioToPlay);
}

}  // namespace Larkmoor
