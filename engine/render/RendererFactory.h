#pragma once
// Backend choice without SDL in the caller's includes.

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace lark {

// Off-screen target of a fixed size; null only if SDL cannot make a surface.
std::unique_ptr<Renderer> CreateSoftwareRenderer(int width, int height);
// A window; null when none can be opened (no display).
std::unique_ptr<Renderer> CreateWindowRenderer(const std::string& title, int width, int height);

}  // namespace lark
