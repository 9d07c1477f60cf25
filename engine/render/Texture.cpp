/*
 * Turns image files and encoded bytes into CPU texels and back, and records which texels changed
 * so a renderer can upload less. Storage runs top row first while the pixel accessors count y from
 * the bottom, so they flip rows on the way in and out. A whole change goes through Touch, which
 * drops the recorded block; a partial one goes through MarkChanged, which grows it. ChangedSince
 * then weighs that record against the version a renderer last uploaded. The SDL helpers at the top
 * serve both Texture and the free PNG functions.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace lark {

namespace {

// Copies any SDL surface into top-down RGBA texels.
bool SurfaceToTexels(SDL_Surface* surface, int& w, int& h, std::vector<Color32>& out) {
    // RGBA32 means bytes in the order R, G, B, A on any endianness, which lets rows be copied
    // straight into Color32. The caller still owns and frees the source surface.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    w = rgba->w;
    h = rgba->h;
    out.resize(static_cast<size_t>(w) * h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        // Row by row, because pitch (bytes per surface row) may exceed w * 4.
        std::memcpy(out.data() + static_cast<size_t>(y) * w,
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// The surface borrows the texels without copying, so they must outlive it; SDL_FreeSurface leaves
// them alone. The const_cast is only there because SDL takes a mutable pointer.
SDL_Surface* WrapTexels(const Color32* texels, int w, int h) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(texels), w, h, 32, w * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

// An SDL stream that appends everything written to a byte vector.
struct VectorStream {
    static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Buf(rw).size()); }
    // Seeking past the end is allowed: the next Write grows the vector and zero-fills the gap.
    // With 10 bytes held, offset -4 from the end gives position 6.
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Pos(rw) : Size(rw);
        Sint64 p = base + offset;
        if (p < 0) return -1;
        rw->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(p));
        return p;
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t Write(SDL_RWops* rw, const void* src, size_t size, size_t num) {
        auto& buf = Buf(rw);
        size_t n = size * num;
        size_t pos = static_cast<size_t>(Pos(rw));
        // Grows only when needed, so rewriting earlier bytes keeps the tail: 20 bytes at position
        // 40 of 100 leave the size at 100.
        if (buf.size() < pos + n) buf.resize(pos + n);
        std::memcpy(buf.data() + pos, src, n);
        rw->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(pos + n));
        return num;
    }
    // Frees the stream object only; the vector belongs to whoever called Open.
    static int Close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
    static std::vector<uint8_t>& Buf(SDL_RWops* rw) {
        return *static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    }
    static Sint64 Pos(SDL_RWops* rw) {
        return static_cast<Sint64>(reinterpret_cast<uintptr_t>(rw->hidden.unknown.data2));
    }
    static SDL_RWops* Open(std::vector<uint8_t>& out) {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->size = Size;
        rw->seek = Seek;
        rw->read = Read;
        rw->write = Write;
        rw->close = Close;
        rw->type = SDL_RWOPS_UNKNOWN;
        // data1 holds the vector's address and data2 the write position, stored as an integer in a
        // pointer, so the vector must stay in place until Close.
        rw->hidden.unknown.data1 = &out;
        rw->hidden.unknown.data2 = nullptr;
        return rw;
    }
};

bool EncodeTexels(const Color32* texels, int w, int h, std::vector<uint8_t>& out) {
    out.clear();
    SDL_Surface* s = WrapTexels(texels, w, h);
    if (!s) return false;
    SDL_RWops* rw = VectorStream::Open(out);
    // The final 1 makes SDL_image close the stream, so it is not closed again here.
    bool ok = rw && IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool SaveTexels(const Color32* texels, int w, int h, const std::string& path) {
    if (w <= 0 || h <= 0) {
        Log::Error("Cannot write an empty picture to " + path);
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. Directory errors don't throw; they show up as a
    // failed save, which is logged below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    SDL_Surface* s = WrapTexels(texels, w, h);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error("Could not write PNG " + path + ": " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace

// Sizes below 1 become 1, so there is at least one texel. The buffer is sized from the clamped
// members, which works because they are declared before pixels_.
Texture::Texture(int width, int height, Color32 fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

Texture::~Texture() {
    // The owner is a raw pointer, so a renderer that holds an upload must still be alive here or
    // have cleared the slot.
    if (gpu_.owner) gpu_.owner->ReleaseTexture(*this);
}

std::shared_ptr<Texture> Texture::Placeholder(int width, int height) {
    auto t = std::make_shared<Texture>(width, height);
    // Squares of 4 x 4 texels: (5, 2) gives 1 + 0, odd, so magenta; (0, 0) gives black.
    for (int y = 0; y < t->height_; ++y)
        for (int x = 0; x < t->width_; ++x)
            t->pixels_[static_cast<size_t>(y) * t->width_ + x] =
                ((x / 4 + y / 4) % 2) ? Color32{255, 0, 255, 255} : Color32{0, 0, 0, 255};
    t->placeholder_ = true;
    t->smooth_ = false;
    t->name_ = "placeholder";
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            Log::Error("Texture file not found: " + path);
        else
            Log::Error("Could not read texture " + path + ": " + IMG_GetError());
        auto p = Placeholder();
        // Keeps the requested path as the name, so the placeholder can be traced to the file that
        // failed.
        p->name_ = path;
        return p;
    }
    int w = 0, h = 0;
    std::vector<Color32> texels;
    bool ok = SurfaceToTexels(s, w, h, texels);
    SDL_FreeSurface(s);
    if (!ok) {
        Log::Error("Could not convert texture " + path + ": " + SDL_GetError());
        auto p = Placeholder();
        p->name_ = path;
        return p;
    }
    auto t = std::make_shared<Texture>(w, h);
    // No Touch is needed: version 0 already differs from a new slot's ~0, which stands for never
    // uploaded.
    t->pixels_ = std::move(texels);
    t->name_ = path;
    return t;
}

std::shared_ptr<Texture> Texture::FromPngBytes(std::span<const uint8_t> bytes, const std::string& name) {
    // The stream reads the caller's bytes in place. Empty input gives no stream and ends in the
    // placeholder.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    int w = 0, h = 0;
    std::vector<Color32> texels;
    if (!s || !SurfaceToTexels(s, w, h, texels)) {
        if (s) SDL_FreeSurface(s);
        Log::Error("Could not decode picture " + name + ": " + IMG_GetError());
        return Placeholder();
    }
    SDL_FreeSurface(s);
    auto t = std::make_shared<Texture>(w, h);
    t->pixels_ = std::move(texels);
    t->name_ = name;
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const Color32> texels) {
    auto t = std::make_shared<Texture>(width, height);
    // On a size mismatch the texture is still returned, left transparent.
    if (!t->SetPixels(texels)) Log::Error("Texture pixel array does not match its size");
    return t;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Flips y to the stored row: with height 10, y = 2 is row 7.
    return pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x] = c;
    Touch();
}

bool Texture::SetPixels(std::span<const Color32> texels) {
    // A mismatch changes nothing, not even the version.
    if (texels.size() != pixels_.size()) return false;
    for (int y = 0; y < height_; ++y)
        std::memcpy(&pixels_[static_cast<size_t>(height_ - 1 - y) * width_],
                    &texels[static_cast<size_t>(y) * width_], static_cast<size_t>(width_) * sizeof(Color32));
    Touch();
    return true;
}

bool Texture::SetPixels(std::span<const Color32> texels, int x, int y, int w, int h) {
    // The span covers the whole picture even though only the block is copied, so the same x and y
    // index both sides.
    if (texels.size() != pixels_.size() || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ ||
        y + h > height_)
        return false;
    for (int row = y; row < y + h; ++row)
        std::memcpy(&pixels_[static_cast<size_t>(height_ - 1 - row) * width_ + x],
                    &texels[static_cast<size_t>(row) * width_ + x], static_cast<size_t>(w) * sizeof(Color32));
    // Converts the block's bottom edge to its stored top row: height 10, y = 2, h = 3 covers
    // stored rows 5 to 7, so 5 is passed.
    MarkChanged(x, height_ - y - h, w, h);
    return true;
}

void Texture::GetPixels(std::vector<Color32>& out) const {
    out.resize(pixels_.size());
    for (int y = 0; y < height_; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * width_],
                    &pixels_[static_cast<size_t>(height_ - 1 - y) * width_],
                    static_cast<size_t>(width_) * sizeof(Color32));
}

void Texture::Fill(Color32 c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
    Touch();
}

void Texture::MarkChanged(int x, int y, int w, int h) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    // A block wholly outside the picture leaves the version alone and causes no upload.
    if (x1 <= x0 || y1 <= y0) return;
    // Blocks since the last upload add up; an upload since starts a fresh union.
    if (blockSince_ == kWhole || gpu_.version == version_) {
        // Records the version before the bump, so an upload made at exactly that version needs
        // only this block. Uploaded at 5, two blocks bring the version to 7 with blockSince_ 5:
        // ChangedSince(5) yields their union, ChangedSince(4) asks for the whole picture.
        blockSince_ = version_;
        blockX0_ = x0, blockY0_ = y0, blockX1_ = x1, blockY1_ = y1;
    } else {
        // The union is one bounding rectangle, so it can include unchanged texels between two
        // distant blocks.
        blockX0_ = std::min(blockX0_, x0), blockY0_ = std::min(blockY0_, y0);
        blockX1_ = std::max(blockX1_, x1), blockY1_ = std::max(blockY1_, y1);
    }
    ++version_;
}

bool Texture::ChangedSince(uint64_t version, int& x, int& y, int& w, int& h) const {
    // Also false when the upload is already current, so compare Version() first; false alone
    // doesn't prove a change.
    if (blockSince_ == kWhole || version == ~0ull || version < blockSince_ || version >= version_)
        return false;
    x = blockX0_, y = blockY0_, w = blockX1_ - blockX0_, h = blockY1_ - blockY0_;
    return true;
}

bool Texture::WritePng(const std::string& path) const {
    return SaveTexels(pixels_.data(), width_, height_, path);
}

bool Texture::EncodePng(std::vector<uint8_t>& out) const {
    return EncodeTexels(pixels_.data(), width_, height_, out);
}

bool WritePngFile(const Image& image, const std::string& path) {
    return SaveTexels(image.pixels.data(), image.width, image.height, path);
}

// Unlike Texture::Load there is no placeholder: failure returns false and leaves out untouched.
bool LoadPngFile(const std::string& path, Image& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Error("Could not read picture " + path + ": " + IMG_GetError());
        return false;
    }
    bool ok = SurfaceToTexels(s, out.width, out.height, out.pixels);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace lark
