/*
 * Builds a renderer and hands it out behind the base interface, or returns null when the new
 * object reports not Ok, so callers test only the pointer.
 */
#include "engine/render/RendererFactory.h"

#include "engine/render/SdlRenderer.h"

namespace lark {

std::unique_ptr<Renderer> CreateSoftwareRenderer(int width, int height) {
    auto r = std::make_unique<SoftwareRenderer>(width, height);
    if (!r->Ok()) return nullptr;
    return r;
}

std::unique_ptr<Renderer> CreateWindowRenderer(const std::string& title, int width, int height) {
    auto r = std::make_unique<WindowRenderer>(title, width, height);
    if (!r->Ok()) return nullptr;
    return r;
}

}  // namespace lark
