#pragma once
// The two SDL backends: an off-screen software target for headless runs, tests and
// screenshots, and a window. Both draw through SDL_Renderer, so the same calls give the same
// picture up to the rasteriser's own differences.

#include <string>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace lark {

class SdlRendererBase : public Renderer {
public:
    ~SdlRendererBase() override;
    void ReleaseTexture(Texture& texture) override;
    bool Ok() const { return sdl_ != nullptr; }

protected:
    void BackendSubmit(const RenderVertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const Texture* texture, BlendMode blend) override;
    void BackendClip(const std::optional<Rect>& screenRect) override;
    void BackendClear(const Box* area, Color background) override;
    bool BackendLayerBegin(Color background) override;
    void BackendLayerEnd() override;
    void BackendLayerCopy() override;
    // Where frames are drawn (null: the renderer's own surface or window) and its format.
    virtual SDL_Texture* FrameTarget() const { return nullptr; }
    // The frame's pixels in memory (ARGB8888), when plain triangles may be written into them
    // directly instead of through SDL; null while drawing into the layer.
    virtual SDL_Surface* DirectTarget() const { return nullptr; }
    bool DrawingLayer() const { return drawingLayer_; }
    virtual uint32_t FrameFormat() const = 0;
    // Forgets every upload; call before the SDL renderer goes away.
    void ReleaseAll();
    SDL_Texture* Upload(const Texture& texture);
    // Call once the SDL renderer exists.
    void DetectRasteriser();

    SDL_Renderer* sdl_ = nullptr;
    // SDL's software triangles spread u 0..1 over texel 0..width-1, so the last column would
    // only show on the very edge. Such renderers get textures with the last column and row
    // repeated once, which makes 0..1 land on the right texels.
    bool padTexels_ = false;
    std::vector<Color32> padded_;
    SDL_Texture* layer_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    bool drawingLayer_ = false;
};

// Draws into a memory surface; needs no video driver or display.
class SoftwareRenderer final : public SdlRendererBase {
public:
    explicit SoftwareRenderer(int width = 480, int height = 800);
    ~SoftwareRenderer() override;
    Vec2Int Size() const override { return {width_, height_}; }
    // Plain triangles written into the surface directly (the default), or all through SDL,
    // which gives the same pixels more slowly.
    void SetDirectTriangles(bool on) { direct_ = on; }

protected:
    void BackendBegin() override;
    void BackendEnd() override;
    bool BackendRead(Image& out) override;
    uint32_t FrameFormat() const override;
    SDL_Surface* DirectTarget() const override { return direct_ && !DrawingLayer() ? surface_ : nullptr; }

private:
    int width_, height_;
    bool direct_ = true;
    SDL_Surface* surface_ = nullptr;
};

// A resizable, high-DPI aware window with an accelerated renderer and vsync (falling back to
// software). Frames are drawn into an off-screen target first so the last frame can always
// be read back.
class WindowRenderer final : public SdlRendererBase {
public:
    WindowRenderer(const std::string& title, int width, int height);
    ~WindowRenderer() override;
    Vec2Int Size() const override;
    bool Accelerated() const { return accelerated_; }
    bool SetFullscreen(bool on) override;
    bool Fullscreen() const override;
    Vec2Int WindowSize() const override;
    SDL_Window* Window() const { return window_; }

protected:
    void BackendBegin() override;
    void BackendEnd() override;
    bool BackendRead(Image& out) override;
    // Without an off-screen target the window's buffer holds nothing from frame to frame.
    bool BackendKeepsFrame() const override { return target_ != nullptr; }
    SDL_Texture* FrameTarget() const override { return target_; }
    uint32_t FrameFormat() const override;

private:
    void EnsureTarget();

    SDL_Window* window_ = nullptr;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    bool accelerated_ = false;
    bool videoStarted_ = false;
};

}  // namespace lark
