#pragma once
// Shared helpers for the render tests: an off-screen target, pixel probes, a temp folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/SdlRenderer.h"

namespace lark::test {

inline bool Near(Color32 a, Color32 b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("larkmoor-render-" + name);
    std::filesystem::create_directories(dir);
    return dir.string();
}

constexpr Color kPaper{0.95f, 0.92f, 0.85f, 1};
constexpr Color kInk{0.1f, 0.2f, 0.6f, 1};

// Counts pixels that differ from the background.
inline int InkedPixels(const Image& img, Color32 background, int tolerance = 16) {
    int n = 0;
    for (const Color32& p : img.pixels)
        if (!Near(p, background, tolerance)) ++n;
    return n;
}

}  // namespace lark::test
