#pragma once
// Makes the two renderer backends without exposing SDL to the caller.

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace lark {

// Headless: draws into memory, needs no display.
std::unique_ptr<Renderer> CreateSoftwareRenderer(int width, int height);
// A window; null (and a logged error) when no window can be opened.
std::unique_ptr<Renderer> CreateWindowRenderer(const std::string& title, int width, int height);

}  // namespace lark
