/*
 * Draws the engine's triangle batches through SDL, into a memory surface or a window. The shared
 * base uploads textures when a batch first needs them, caches the SDL handle and version in each
 * texture's slot, and keeps one screen-sized layer that can be copied back into a frame. The two
 * targets differ in where a frame lands and how it is finished and read. A constructor must create
 * the SDL renderer before it checks for software drawing, and a destructor must release uploads
 * and layer before destroying that renderer.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/SoftwareFill.h"

namespace lark {

namespace {
SDL_BlendMode ToSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
}  // namespace

// Does nothing when a derived destructor has already released everything: by then the upload list
// is empty and the layer is null.
SdlRendererBase::~SdlRendererBase() {
    ReleaseAll();
}

// Another renderer's Upload also calls this when it takes over a texture. A slot owned by someone
// else is left alone, because its handle belongs to a different SDL renderer.
void SdlRendererBase::ReleaseTexture(Texture& texture) {
    Texture::GpuSlot& slot = texture.Gpu();
    if (slot.owner != this) return;
    if (slot.handle && sdl_) SDL_DestroyTexture(static_cast<SDL_Texture*>(slot.handle));
    slot = {};
    uploaded_.erase(&texture);
}

void SdlRendererBase::ReleaseAll() {
    // Clears the slots in place rather than through ReleaseTexture, which would erase from the
    // container being walked. The textures themselves outlive this and can be uploaded again by
    // any renderer.
    for (Texture* t : uploaded_) {
        Texture::GpuSlot& slot = t->Gpu();
        if (slot.handle && sdl_) SDL_DestroyTexture(static_cast<SDL_Texture*>(slot.handle));
        slot = {};
    }
    uploaded_.clear();
    if (layer_ && sdl_) SDL_DestroyTexture(layer_);
    layer_ = nullptr;
}

// Returns the SDL copy of the texture, brought up to its current version, or null if it could not
// be created. A texture has a single slot, so only one renderer holds it at a time; drawing it
// alternately with two renderers uploads it afresh at each switch.
SDL_Texture* SdlRendererBase::Upload(const Texture& texture) {
    Texture::GpuSlot& slot = texture.Gpu();
    Texture& mutableTexture = const_cast<Texture&>(texture);
    if (slot.owner && slot.owner != this) slot.owner->ReleaseTexture(mutableTexture);
    const int pad = padTexels_ ? 1 : 0;
    const int w = texture.Width(), h = texture.Height();
    if (!slot.handle) {
        SDL_Texture* t =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w + pad, h + pad);
        if (!t) {
            Log::Error(std::string("Could not create a texture: ") + SDL_GetError());
            return nullptr;
        }
        slot.owner = this;
        slot.handle = t;
        // Makes the version comparison below see the new, still empty SDL texture as out of date,
        // so it gets filled.
        slot.version = ~0ull;
        uploaded_.insert(&mutableTexture);
    }
    SDL_Texture* t = static_cast<SDL_Texture*>(slot.handle);
    int bx = 0, by = 0, bw = 0, bh = 0;
    // A padded copy repeats the last column and row: a block reaching them goes whole.
    const bool block =
        texture.ChangedSince(slot.version, bx, by, bw, bh) && (!pad || (bx + bw < w && by + bh < h));
    if (slot.version != texture.Version() && block) {
        const SDL_Rect area{bx, by, bw, bh};
        // The source pointer starts at the block's first texel, but the pitch stays that of a full
        // image row, since the block's rows lie that far apart in memory.
        SDL_UpdateTexture(t, &area, &texture.RawTopDown()[static_cast<size_t>(by) * w + bx], w * 4);
        slot.version = texture.Version();
        ++stats_.uploads;
        stats_.uploadedTexels += bw * bh;
    } else if (slot.version != texture.Version()) {
        if (pad) {
            const auto& src = texture.RawTopDown();
            const int pw = w + 1;
            padded_.resize(static_cast<size_t>(pw) * (h + 1));
            // One row more than the image has: for a 3 by 2 texture the buffer is 4 by 3, and row
            // 2 reads source row 1 again because of the min.
            for (int y = 0; y <= h; ++y) {
                const Color32* row = &src[static_cast<size_t>(std::min(y, h - 1)) * w];
                Color32* out = &padded_[static_cast<size_t>(y) * pw];
                std::copy(row, row + w, out);
                out[w] = row[w - 1];
            }
            SDL_UpdateTexture(t, nullptr, padded_.data(), pw * 4);
        } else {
            SDL_UpdateTexture(t, nullptr, texture.RawTopDown().data(), w * 4);
        }
        SDL_SetTextureScaleMode(t, texture.Smooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        slot.version = texture.Version();
        ++stats_.uploads;
        stats_.uploadedTexels += w * h;
    }
    return t;
}

// Decides the size of every texture created afterwards, so it has to run before the first upload.
// A null renderer gives no padding.
void SdlRendererBase::DetectRasteriser() {
    SDL_RendererInfo info;
    padTexels_ = sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Takes one of two paths. Untextured alpha-blended triangles are written straight into the frame's
// memory when DirectTarget offers a surface of the expected format that needs no locking;
// everything else goes through SDL's geometry call.
void SdlRendererBase::BackendSubmit(const RenderVertex* v, int vertexCount, const int* indices,
                                    int indexCount, const Texture* texture, BlendMode blend) {
    // The SDL path reads vertex colours in place through a cast, so the two colour types must
    // agree in size and alignment.
    static_assert(sizeof(Color32) == sizeof(SDL_Color) && alignof(Color32) == alignof(SDL_Color));
    SDL_Surface* direct = texture || blend != BlendMode::Alpha ? nullptr : DirectTarget();
    if (direct && direct->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(direct)) {
        // What SDL would draw, without its surface per triangle; after what it still holds.
        SDL_RenderFlush(sdl_);
        PixelTarget target{static_cast<uint32_t*>(direct->pixels),
                           direct->pitch / 4,
                           direct->w,
                           direct->h,
                           0,
                           0,
                           direct->w,
                           direct->h};
        SDL_Rect clip;
        // The direct path bypasses SDL, so SDL's clip has to be passed on by hand. The far edges
        // are exclusive: x 10 with width 20 becomes 10 to 30.
        if (SDL_RenderIsClipEnabled(sdl_)) {
            SDL_RenderGetClipRect(sdl_, &clip);
            target.clipX0 = clip.x;
            target.clipY0 = clip.y;
            target.clipX1 = clip.x + clip.w;
            target.clipY1 = clip.y + clip.h;
        }
        constexpr int kStride = static_cast<int>(sizeof(RenderVertex));
        FillPixelTriangles(target, {&v->position.x, kStride, &v->color, kStride, vertexCount}, indices,
                           indexCount);
        return;
    }
    SDL_Texture* t = texture ? Upload(*texture) : nullptr;
    // A texture that could not be uploaded drops the batch instead of drawing it as plain coloured
    // triangles.
    if (texture && !t) return;
    // SDL takes the blend mode from the texture when there is one and from the renderer's draw
    // state otherwise, so it is set in a different place for each case.
    if (t)
        SDL_SetTextureBlendMode(t, ToSdl(blend));
    else
        SDL_SetRenderDrawBlendMode(sdl_, ToSdl(blend));
    constexpr int stride = static_cast<int>(sizeof(RenderVertex));
    SDL_RenderGeometryRaw(sdl_, t, &v->position.x, stride, reinterpret_cast<const SDL_Color*>(&v->color),
                          stride, &v->uv.x, stride, vertexCount, indices, indexCount,
                          static_cast<int>(sizeof(int)));
}

void SdlRendererBase::BackendClip(const std::optional<Rect>& r) {
    if (!sdl_) return;
    if (!r) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    SDL_Rect c{static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(r->y)),
               static_cast<int>(std::ceil(r->width)), static_cast<int>(std::ceil(r->height))};
    SDL_RenderSetClipRect(sdl_, &c);
}

void SdlRendererBase::BackendClear(const Box* area, Color bg) {
    if (!sdl_) return;
    Color32 c = Color32::From(bg);
    // Without blending the background replaces old pixels, alpha included, even when it is
    // translucent.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    if (area) {
        const SDL_Rect r{area->x0, area->y0, area->x1 - area->x0, area->y1 - area->y0};
        // The clip stays on this area after the clear, so later drawing is confined to it until
        // the clip is changed. A box from x0 10 to x1 30 is 20 pixels wide.
        SDL_RenderSetClipRect(sdl_, &r);
        SDL_RenderFillRect(sdl_, &r);
    } else {
        SDL_RenderClear(sdl_);
    }
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// Redirects drawing into the layer and clears it, creating the layer again if the frame size
// changed. On false the render target has not been switched and the layer flag stays off.
bool SdlRendererBase::BackendLayerBegin(Color background) {
    if (!sdl_ || !SDL_RenderTargetSupported(sdl_)) return false;
    const Vec2Int s = Size();
    if (!layer_ || layerW_ != s.x || layerH_ != s.y) {
        if (layer_) SDL_DestroyTexture(layer_);
        // The frame's own format, so drawing into the layer and copying it gives the same pixels.
        layer_ = SDL_CreateTexture(sdl_, FrameFormat(), SDL_TEXTUREACCESS_TARGET, s.x, s.y);
        layerW_ = s.x;
        layerH_ = s.y;
        // The layer is null here, so the next call tries to create it again even at the same size.
        if (!layer_) return false;
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(sdl_, layer_) != 0) return false;
    // Turns off direct pixel writes in the software renderer, which would otherwise land in the
    // frame's surface instead of the layer.
    drawingLayer_ = true;
    BackendClear(nullptr, background);
    return true;
}

void SdlRendererBase::BackendLayerEnd() {
    // Goes back to the frame's own target, not always to SDL's default: the window draws its
    // frames into an off-screen texture.
    SDL_SetRenderTarget(sdl_, FrameTarget());
    drawingLayer_ = false;
}

void SdlRendererBase::BackendLayerCopy() {
    if (!sdl_ || !layer_) return;
    // The layer has the frame's size and no blending, so this overwrites the frame pixel for
    // pixel.
    SDL_RenderCopy(sdl_, layer_, nullptr, nullptr);
}

// ---- Software target ----

SoftwareRenderer::SoftwareRenderer(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, FrameFormat());
    if (!surface_) {
        Log::Error(std::string("Could not create the off-screen surface: ") + SDL_GetError());
        return;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) Log::Error(std::string("Could not create the software renderer: ") + SDL_GetError());
    DetectRasteriser();
}

SoftwareRenderer::~SoftwareRenderer() {
    // Textures go first, then the renderer, then the surface it draws into. Nulling the renderer
    // keeps the base destructor from using it.
    ReleaseAll();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    sdl_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareRenderer::BackendBegin() {}

uint32_t SoftwareRenderer::FrameFormat() const {
    return SDL_PIXELFORMAT_ARGB8888;
}

void SoftwareRenderer::BackendEnd() {
    // Nothing is shown here; presenting makes SDL carry out the commands it has queued, so the
    // surface holds the finished frame.
    if (sdl_) SDL_RenderPresent(sdl_);
}

bool SoftwareRenderer::BackendRead(Image& out) {
    if (!sdl_) return false;
    out.width = width_;
    out.height = height_;
    out.pixels.resize(static_cast<size_t>(width_) * height_);
    // SDL converts from the surface's ARGB8888 to the image's RGBA byte order while copying.
    return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), width_ * 4) == 0;
}

// ---- Window ----

WindowRenderer::WindowRenderer(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Could not start SDL video: ") + SDL_GetError());
        return;
    }
    // Remembered so that the destructor shuts down the video subsystem only if this object started
    // it.
    videoStarted_ = true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(std::string("Could not open a window: ") + SDL_GetError());
        return;
    }
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    accelerated_ = sdl_ != nullptr;
    if (!sdl_) {
        Log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "), drawing in software");
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl_) Log::Error(std::string("Could not create a renderer for the window: ") + SDL_GetError());
    DetectRasteriser();
}

WindowRenderer::~WindowRenderer() {
    ReleaseAll();
    if (target_) SDL_DestroyTexture(target_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    sdl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Size in real pixels, which on a high-DPI display can exceed WindowSize: a 480 by 800 window at
// double scale has a 960 by 1600 output. At least 1 by 1, also without a renderer.
Vec2Int WindowRenderer::Size() const {
    int w = 1, h = 1;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

bool WindowRenderer::SetFullscreen(bool on) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Could not change fullscreen: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool WindowRenderer::Fullscreen() const {
    // The desktop fullscreen flag consists of several bits, one shared with exclusive fullscreen,
    // so all of them are compared.
    return window_ &&
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

Vec2Int WindowRenderer::WindowSize() const {
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

// Runs at the start of each frame, so a resize is picked up there and replaces the target, whose
// old picture is lost. If creation fails the target stays null, frames go directly to the window,
// and the next frame tries again.
void WindowRenderer::EnsureTarget() {
    Vec2Int s = Size();
    if (target_ && targetW_ == s.x && targetH_ == s.y) return;
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    if (SDL_RenderTargetSupported(sdl_)) {
        target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, s.x, s.y);
        if (!target_) Log::Warning(std::string("No off-screen target, read-back limited: ") + SDL_GetError());
    }
    targetW_ = s.x;
    targetH_ = s.y;
}

void WindowRenderer::BackendBegin() {
    if (!sdl_) return;
    EnsureTarget();
    if (target_) SDL_SetRenderTarget(sdl_, target_);
}

uint32_t WindowRenderer::FrameFormat() const {
    return SDL_PIXELFORMAT_RGBA32;
}

void WindowRenderer::BackendEnd() {
    if (!sdl_) return;
    if (target_) {
        // The target must be switched to the window before the copy, and the clip lifted so the
        // whole frame arrives.
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl_, target_, nullptr, nullptr);
    }
    SDL_RenderPresent(sdl_);
}

bool WindowRenderer::BackendRead(Image& out) {
    if (!sdl_) return false;
    // Reading works on the current render target, so the old one is put back afterwards and a read
    // in mid-frame does not redirect later drawing.
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    if (target_) SDL_SetRenderTarget(sdl_, target_);
    out.width = target_ ? targetW_ : Size().x;
    out.height = target_ ? targetH_ : Size().y;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    bool ok =
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), out.width * 4) == 0;
    if (target_) SDL_SetRenderTarget(sdl_, previous);
    return ok;
}

}  // namespace lark
