#pragma once
// Draws the scene each frame: every renderer component of an active object, sorted by
// (sortingLayer, sortingOrder) with ties in scene order, through the main camera. The frame
// is left open for later systems (the UI) and presented at the end of the frame.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"

namespace lark {

class RendererComponent;

class RenderSystem : public RuntimeSystem {
public:
    explicit RenderSystem(Renderer& renderer) : renderer_(renderer) {}

    void Render(Runtime& runtime) override;
    void EndFrame(Runtime& runtime) override;

    Renderer& renderer() { return renderer_; }
    // Background when the scene has no camera.
    Color fallbackBackground{0.96f, 0.93f, 0.86f, 1};
    int drawnLastFrame() const { return drawn_; }

private:
    Renderer& renderer_;
    std::vector<RendererComponent*> found_;
    DrawList list_;
    int drawn_ = 0;
};

}  // namespace lark
