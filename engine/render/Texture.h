#pragma once
// A picture the renderer can draw. Pixels live on the CPU; a renderer uploads them when the
// texture is first drawn and again after every change, so game code can paint texels freely.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace lark {

class Renderer;

class Texture {
public:
    Texture(int width, int height, Color32 fill = {0, 0, 0, 0});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads a PNG (or any format SDL_image reads). A missing or unreadable file logs an error
    // naming it and yields a magenta/black checker placeholder, never null.
    static std::shared_ptr<Texture> Load(const std::string& path);
    static std::shared_ptr<Texture> FromPngBytes(std::span<const uint8_t> bytes,
                                                 const std::string& name = "");
    static std::shared_ptr<Texture> Placeholder(int width = 16, int height = 16);
    // Texels indexed x + y * width with the bottom row first.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const Color32> texels);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsPlaceholder() const { return placeholder_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Texel access with (0,0) at the bottom-left. Out-of-range reads give transparent black and
    // writes are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    // Whole-picture access in the bottom-row-first order; sizes must match width * height.
    bool SetPixels(std::span<const Color32> texels);
    // Only the block at (x, y) (bottom-left, y up) of w x h texels from the whole picture.
    bool SetPixels(std::span<const Color32> texels, int x, int y, int w, int h);
    void GetPixels(std::vector<Color32>& out) const;
    void Fill(Color32 c);
    // Top-row-first storage, for uploads and encoders.
    const std::vector<Color32>& RawTopDown() const { return pixels_; }
    std::vector<Color32>& MutableRawTopDown() {
        Touch();
        return pixels_;
    }
    // Bumped by every change; renderers re-upload when it moves.
    uint64_t Version() const { return version_; }
    void MarkChanged() { Touch(); }
    // Only the block of texels at (x, y) from the top-left, as stored, changed: a renderer
    // that holds an upload newer than the last whole change sends just the blocks since.
    void MarkChanged(int x, int y, int w, int h);
    // The block changed since the upload made at `version`; false when the whole picture must go.
    bool ChangedSince(uint64_t version, int& x, int& y, int& w, int& h) const;

    // Linear filtering (default) or nearest texels (pixel art, painted mini-game surfaces).
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool smooth) {
        smooth_ = smooth;
        Touch();
    }

    bool WritePng(const std::string& path) const;
    bool EncodePng(std::vector<uint8_t>& out) const;

    // Renderer-side upload slot; only the renderer touches it.
    struct GpuSlot {
        Renderer* owner = nullptr;
        void* handle = nullptr;
        uint64_t version = ~0ull;
    };
    GpuSlot& Gpu() const { return gpu_; }

private:
    static constexpr uint64_t kWhole = ~0ull;
    void Touch() {
        ++version_;
        blockSince_ = kWhole;
    }
    int width_, height_;
    std::vector<Color32> pixels_;  // top row first
    uint64_t version_ = 0;
    // Version from which every change was a block, and those blocks' union.
    uint64_t blockSince_ = kWhole;
    int blockX0_ = 0, blockY0_ = 0, blockX1_ = 0, blockY1_ = 0;
    bool smooth_ = true;
    bool placeholder_ = false;
    std::string name_;
    mutable GpuSlot gpu_;
};

// Writes an image (top row first) as PNG.
bool WritePngFile(const Image& image, const std::string& path);
bool LoadPngFile(const std::string& path, Image& out);

}  // namespace lark
