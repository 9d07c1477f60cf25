#pragma once
// A picture of an environment's character, drawn once from its rig in its idle pose, for
// buttons that show who walks a level.

#include <memory>

#include "game/core/ContentModel.h"

namespace lark {
class Texture;
}

namespace Larkmoor {

std::shared_ptr<lark::Texture> CharacterPortrait(Environment _environment);

}  // namespace Larkmoor
