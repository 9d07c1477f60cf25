#pragma once
// The one drawing interface game code sees. Draw calls take points in the current space
// (world units with y up, or screen pixels with y down from the top-left), optionally through
// a model transform; everything is tessellated into triangles in pixel space and kept until
// the frame ends. Then only what changed since the last frame shown is drawn again: the
// areas of drawables that moved, changed, came or went are cleared and redrawn with
// everything that touches them, which gives the same pixels as drawing the whole frame.
// Buffers are reused, so a warm frame allocates nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Text.h"
#include "engine/render/Texture.h"

namespace lark {

struct SpriteDraw {
    Vec2 position;           // where the pivot lands
    Vec2 size{1, 1};         // full width and height
    float rotation = 0;      // radians, counter-clockwise in world space
    Vec2 pivot{0.5f, 0.5f};  // 0..1 within the quad, from the bottom-left
    Rect uv{0, 0, 1, 1};     // texture area, (0,0) at the bottom-left texel
    Color tint{1, 1, 1, 1};
    bool flipX = false, flipY = false;
};

// Nine-slice borders in texels; `scale` turns texels into draw-space units for the corners.
struct NineSlice {
    float left = 0, right = 0, top = 0, bottom = 0;
    float scale = 1;
};

struct FrameStats {
    int triangles = 0;
    int batches = 0;
    int uploads = 0;
    int uploadedTexels = 0;  // texture texels sent to the backend
    int redrawnPixels = 0;   // area cleared and drawn again when the frame ended
    int drawnTriangles = 0;  // triangles sent to the backend for it (some more than once)
};

class Renderer {
public:
    virtual ~Renderer();

    // Target size in pixels.
    virtual Vec2Int Size() const = 0;
    // A window's own state (a headless target has none): fullscreen on the desktop's
    // display, and the window's size in screen points when not fullscreen.
    virtual bool SetFullscreen(bool on) {
        (void)on;
        return false;
    }
    virtual bool Fullscreen() const { return false; }
    virtual Vec2Int WindowSize() const { return Size(); }
    float Aspect() const;

    void BeginFrame(Color background);
    void EndFrame();  // flushes and presents
    bool InFrame() const { return inFrame_; }
    // Headless frames nobody will look at: draw calls return at once (text is still laid out
    // and cached, so the area it covers is the same) and no pixel is written.
    void SetPixelsDiscarded(bool discarded) { discardPixels_ = discarded; }
    bool PixelsDiscarded() const { return discardPixels_; }
    const FrameStats& Stats() const { return stats_; }

    // Camera.
    void SetView(const CameraView& view) { view_ = view; }
    const CameraView& View() const { return view_; }
    float PixelsPerUnit() const;
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Rect VisibleWorldRect() const;

    // Draw state. The model transform applies before the space's own mapping.
    void SetSpace(DrawSpace space) { space_ = space; }
    DrawSpace Space() const { return space_; }
    void SetTransform(const Affine2& model) { model_ = model; }
    void ResetTransform() { model_ = Affine2{}; }
    const Affine2& Transform() const { return model_; }
    void SetBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode Blend() const { return blend_; }
    // Soft 1-pixel edges on shapes and lines (on by default).
    void SetAntialiasing(bool on) { antialias_ = on; }
    bool Antialiasing() const { return antialias_; }
    // Scissor in screen pixels; nullopt draws everywhere.
    void SetClipRect(std::optional<Rect> screenRect);

    // Shapes.
    void FillPolygon(std::span<const Vec2> points, Color color);
    void FillConvexPolygon(std::span<const Vec2> points, Color color);
    void DrawPolyline(std::span<const Vec2> points, const LineStyle& style);
    void DrawLine(Vec2 a, Vec2 b, float width, Color color);
    void FillCircle(Vec2 center, float radius, Color color);
    void DrawCircle(Vec2 center, float radius, float width, Color color);
    void FillEllipse(Vec2 center, Vec2 radii, float rotation, Color color);
    void DrawEllipse(Vec2 center, Vec2 radii, float rotation, float width, Color color);
    void FillRect(const Rect& rect, Color color, float cornerRadius = 0);
    void DrawRect(const Rect& rect, float width, Color color, float cornerRadius = 0);
    // Pre-triangulated flat geometry (indices into points), e.g. a cached polygon fill.
    void FillTriangles(std::span<const Vec2> points, std::span<const int> indices, Color color);

    // The static layer: the first draws of a frame, kept in a texture of the target's size
    // and copied whole while the signature (of everything drawn into it) repeats. Returns
    // true when the caller must draw the layer's content now, then call EndLayer; false when
    // the kept layer was copied. Backends without render targets draw straight through, and
    // so does a layer whose signature changed two frames running (something in it moves):
    // its drawables are then kept one by one until it holds still.
    bool BeginLayer(uint64_t signature);
    void EndLayer();
    int layerRedraws() const { return layerRedraws_; }

    // Drawables: what is drawn between BeginItem and EndItem is one thing on the page. A
    // non-zero stamp says the picture depends only on it (see Stamp): drawn again with the
    // same key, stamp and place, it leaves its area alone. Draws outside an item count as
    // changed every frame. Returns false when the item's triangles were kept from an earlier
    // frame with the same stamp, and the caller need not draw it.
    bool BeginItem(const void* key, uint64_t stamp);
    void EndItem();
    // The next frame shown is drawn whole (the target lost what it held).
    void InvalidateFrame() { frameKept_ = false; }

    // Textures. A texture must live until the frame it is drawn in ends.
    void DrawSprite(const Texture& texture, const SpriteDraw& sprite);
    void DrawNineSlice(const Texture& texture, const Rect& dest, const NineSlice& slice,
                       Color tint = {1, 1, 1, 1});
    void DrawMesh(std::span<const Vertex> vertices, std::span<const int> indices,
                  const Texture* texture = nullptr);

    // Text inside a box of the current space; returns the area the text covers (same space).
    // `drawn`, when given, receives the label drawn (valid until the next text is rendered).
    Rect DrawText(FontLibrary& fonts, std::string_view text, const TextStyle& style, const Rect& box,
                  const TextLabel** drawn = nullptr);

    // Read-back of the last finished frame (or the frame so far while drawing), top row first.
    bool ReadPixels(Image& out);
    bool WritePng(const std::string& path);

    // Called by Texture when it dies; drops the uploaded copy.
    virtual void ReleaseTexture(Texture& texture) = 0;

protected:
    // Batched vertex in pixel space; uv with (0,0) at the top-left as SDL wants it.
    struct RenderVertex {
        Vec2 position;
        Color32 color;
        Vec2 uv;
    };

    // Pixel box, end exclusive.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
        bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        Box Union(const Box& o) const;
        Box Intersect(const Box& o) const;
        long Area() const { return Empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
        bool operator==(const Box&) const = default;
    };
    // Makes the frame's target current; what it holds from the last frame stays.
    virtual void BackendBegin() = 0;
    // Whether the target still holds the last frame when the next one begins.
    virtual bool BackendKeepsFrame() const { return true; }
    // Fills the whole target, or one area of it (pixels, end exclusive), with the background.
    virtual void BackendClear(const Box* area, Color background) = 0;
    virtual void BackendSubmit(const RenderVertex* vertices, int vertexCount, const int* indices,
                               int indexCount, const Texture* texture, BlendMode blend) = 0;
    virtual void BackendClip(const std::optional<Rect>& screenRect) = 0;
    virtual void BackendEnd() = 0;
    virtual bool BackendRead(Image& out) = 0;
    // Layer: start drawing into it (cleared to the background), finish and copy it to the
    // frame, or copy the kept one. Begin returns false when the backend has no layer.
    virtual bool BackendLayerBegin(Color /*background*/) { return false; }
    virtual void BackendLayerEnd() {}
    virtual void BackendLayerCopy() {}

    void Flush();
    // Draws what the frame holds: all of it, or only the areas that changed.
    void Replay();
    // Textures the backend has uploaded, so they can be let go when the backend dies first.
    std::unordered_set<Texture*> uploaded_;
    FrameStats stats_;

private:
    Affine2 ToPixels() const;
    void Use(const Texture* texture);
    int Emit(Vec2 px, Color32 c, Vec2 uv = {0, 0});
    void Tri(int a, int b, int c);
    // Two triangles for the quad a-b-c-d (its corners in order around it).
    void Quad(int a, int b, int c, int d);
    void FillPixelConvex(std::span<const Vec2> px, Color32 c);
    void FillPixelPolygon(std::span<const Vec2> px, Color32 c);
    void Feather(std::span<const Vec2> px, Color32 c);
    void StrokePixels(std::span<const Vec2> px, std::span<const Color32> colors,
                      std::span<const float> halfWidths, bool closed, bool roundJoins, bool roundCaps);
    void Fan(Vec2 center, float radius, float angle0, float sweep, Color32 c, const Vec2* firstRim = nullptr,
             const Vec2* lastRim = nullptr);
    void TransformPoints(std::span<const Vec2> points);
    void EllipsePoints(Vec2 center, Vec2 radii, float rotation);
    void RoundRectPoints(const Rect& rect, float radius);
    void TexturedQuad(const Texture& texture, const Vec2 corners[4], const Vec2 uvs[4], Color32 c);

    struct Batch {
        const Texture* texture;
        BlendMode blend;
        std::optional<Rect> clip;
        bool layerCopy;
        int indexBegin, indexEnd;
        int chainBegin = 0, chainEnd = 0;
    };
    // Triangles that follow one another sharing an edge: the backend may join two of them
    // into one rectangle, so they are left out or drawn together.
    struct Chain {
        int indexBegin, indexEnd;
        float x0, y0, x1, y1;  // bounds of its points
        // Whether its pixels, with the slack of PixelsAround, may fall in the area.
        bool Reaches(const Box& a) const {
            return x0 < static_cast<float>(a.x1 + 2) && static_cast<float>(a.x0 - 3) < x1 &&
                   y0 < static_cast<float>(a.y1 + 2) && static_cast<float>(a.y0 - 3) < y1;
        }
    };
    struct KeptItem;
    struct Item {
        const void* key;
        uint64_t stamp;
        int vertexBegin, vertexEnd;
        int indexBegin, indexEnd;
        Box box;
        bool whole;              // covers the target (the layer)
        bool kept;               // (last frame's) matched by one left as it was
        bool touched;            // reaches an area drawn again
        const KeptItem* reused;  // where its triangles came from, when kept from earlier
    };
    Box Screen() const;
    Box BoxOf(int vertexBegin, int vertexEnd) const;
    Box PixelsAround(float x0, float y0, float x1, float y1) const;
    void OpenItem(const void* key, uint64_t stamp, bool explicitItem);
    void RecordLayerCopy();
    void ForgetFilling();
    void CloseItem();
    bool Recording() const { return inFrame_ && !frameDiscarded_ && !immediate_ && !inLayer_; }
    void FindChanges();
    void AddDirty(Box box);
    void BuildChains();
    void AddChains(int indexBegin, int indexEnd);
    void SubmitBatch(const Batch& batch, const Box* area);

    CameraView view_;
    DrawSpace space_ = DrawSpace::World;
    Affine2 model_;
    BlendMode blend_ = BlendMode::Alpha;
    bool antialias_ = true;
    bool inFrame_ = false;
    bool discardPixels_ = false;
    bool frameDiscarded_ = false;  // discardPixels_ as it was when the frame began
    Color background_{};
    bool inLayer_ = false, layerKept_ = false;
    uint64_t layerSignature_ = 0, pendingSignature_ = 0;
    // The signature asked for last time, whether it was new then, and whether any was asked.
    uint64_t askedSignature_ = 0;
    bool askedChanged_ = false, asked_ = false;
    Vec2Int layerSize_{};
    int layerRedraws_ = 0;
    std::optional<Rect> clip_;

    // The frame so far: every vertex and index since BeginFrame, cut into batches.
    std::vector<RenderVertex> verts_;
    std::vector<Batch> batches_;
    std::vector<Chain> chains_;
    std::vector<Item> items_, shownItems_;  // this frame's, and the last shown frame's
    std::vector<std::pair<const void*, int>> shownByKey_;
    std::vector<Box> dirty_;
    std::vector<int> culled_;
    // Triangles of stamped drawables, kept while the stamp repeats.
    struct KeptItem {
        struct Primitive {
            BlendMode blend;
            int vertexBegin, indexBegin;
        };
        uint64_t stamp = 0;
        uint32_t seen = 0;
        Box box;  // on a target of boxSize
        Vec2Int boxSize{};
        std::vector<RenderVertex> verts;
        std::vector<int> indices;  // into verts
        std::vector<Primitive> primitives;
    };
    std::unordered_map<const void*, KeptItem> kept_;
    KeptItem* filling_ = nullptr;
    size_t fillIndexBegin_ = 0;
    uint32_t frameNumber_ = 0;
    int batchIndexBegin_ = 0, batchVertexBegin_ = 0;
    bool itemOpen_ = false, itemExplicit_ = false;
    bool immediate_ = false;  // drawn straight through (after a read-back inside the frame)
    bool frameKept_ = false;
    Color shownBackground_{};
    Vec2Int shownSize_{};
    // Cached labels drawn in the frame stay alive until it is drawn.
    std::vector<std::shared_ptr<Texture>> keepAlive_;
    std::vector<int> indices_;
    const Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;

    // Scratch, reused every call.
    std::vector<Vec2> shape_;
    std::vector<Vec2> px_;
    std::vector<Vec2> normals_;
    std::vector<int> tris_;
    std::vector<Color32> colors_;
    std::vector<float> widths_;
    Triangulator triangulator_;
    Image readback_;
};

// FNV-1a over plain values: what a drawable's picture depends on, for the static layer.
class Stamp {
public:
    template <class T>
    Stamp& Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return Bytes(&value, sizeof value);
    }
    template <class T>
    Stamp& AddSpan(std::span<const T> values) {
        static_assert(std::is_trivially_copyable_v<T>);
        Add(values.size());
        return Bytes(values.data(), values.size_bytes());
    }
    Stamp& Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
        return *this;
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

// Sorts draw items by (sorting layer, order), keeping submission order among equals.
// Holds plain records; reuse one list every frame so it does not allocate once warm.
class DrawList {
public:
    struct Item {
        int layer = 0;
        int order = 0;
        uint32_t sequence = 0;
        uint32_t payload = 0;  // caller's index
    };
    void Clear() {
        items_.clear();
        next_ = 0;
    }
    void Add(int layer, int order, uint32_t payload) { items_.push_back({layer, order, next_++, payload}); }
    void Sort();
    std::span<const Item> Items() const { return items_; }
    size_t Size() const { return items_.size(); }

private:
    std::vector<Item> items_;
    uint32_t next_ = 0;
};

}  // namespace lark
