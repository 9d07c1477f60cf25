#pragma once
// The logo stamped into shared pictures: a small paper card with the game's name, a pencil and
// a star, drawn once in the interface's flat-with-outline style.

#include <memory>

namespace lark {
class Texture;
}

namespace Larkmoor {

// Texels bottom row first; null when no picture could be drawn (no renderer).
std::shared_ptr<lark::Texture> ShareLogo();

}  // namespace Larkmoor
