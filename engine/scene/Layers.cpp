/*
 * Looks layers up by number or name in one table shared by the whole program, filled with the
 * built-in names on first use.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace lark {

namespace {
std::array<std::string, Layers::kCount> BuiltInNames() {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    n[5] = "UI";
    return n;
}

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = BuiltInNames();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match layer 1 of the
    // built-in table.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < kCount ? Names()[static_cast<size_t>(layer)] : empty;
}

void Layers::ResetNames() {
    Names() = BuiltInNames();
}

// Numbers outside 0 to 31 are ignored. A name given twice is found at its lowest number.
void Layers::SetName(int layer, std::string_view name) {
    if (layer >= 0 && layer < kCount) Names()[static_cast<size_t>(layer)] = std::string(name);
}

}  // namespace lark
