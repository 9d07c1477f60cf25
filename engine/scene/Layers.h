#pragma once
// The 32 named layers objects belong to (rendering and physics masks use the same numbers).

#include <string>
#include <string_view>

namespace lark {

namespace Layers {
constexpr int kCount = 32;
// -1 when no layer has that name.
int NameToLayer(std::string_view name);
const std::string& LayerToName(int layer);
// Gives a layer a name (the game registers its layers at start-up).
void SetName(int layer, std::string_view name);
// Back to the built-in names only (tests that register names start from here).
void ResetNames();
inline unsigned Mask(int layer) {
    return layer >= 0 && layer < kCount ? 1u << layer : 0u;
}
}  // namespace Layers

}  // namespace lark
