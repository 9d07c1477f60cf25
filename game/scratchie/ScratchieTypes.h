#pragma once
// What the scratch card pays and the values its foil and prizes are tuned by.

#include "game/foundation/IProbabilityItem.h"

namespace Larkmoor {

enum class RewardType { Coins = 0, Hints = 1 };

// One line of the prize table: what a prize pays and how often it is drawn (a relative weight).
struct RewardDefinition : IProbabilityItem {
    float probability = 1;
    RewardType type = RewardType::Coins;
    int quantity = 0;

    RewardDefinition() = default;
    RewardDefinition(float _probability, RewardType _type, int _quantity)
        : probability(_probability), type(_type), quantity(_quantity) {}
    float Probability() const override { return probability; }
};

// The round screen's values that the foil and the prizes read.
struct ScratchieTunables {
    float textureSizeMultiplier = 0.5f;  // foil texels per card unit
    int scratchRadius = 20;              // card units; the band is twice as wide
    float minVertDistance = 5;           // foil texels a finger moves before it paints
    float spriteAlphaThreshold = 0.25f;  // prize texels at least this opaque count
    float spriteRevealPixelThreshold = 0.1f;

    // The round screen's, or these defaults outside a round.
    static const ScratchieTunables& Current();
};

}  // namespace Larkmoor
