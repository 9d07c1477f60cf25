/*
 * Turns shapes, sprites, meshes and text into triangles in pixel coordinates and passes them to a
 * backend in batches that share a texture, blend mode and clip. A frame runs from BeginFrame to
 * EndFrame; BeginItem and EndItem bracket a drawable, BeginLayer and EndLayer the static
 * background. While Recording() holds, triangles collect in verts_ and indices_, and Replay
 * compares the items with the last frame shown to redraw what differs; otherwise Flush submits
 * directly. Outlines are built in shape_, transformed into px_, then filled or stroked, and Use
 * must prepare the batch before vertices are emitted.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace lark {

namespace {

constexpr float kFeather = 1.0f;  // width of the soft edge, pixels

Vec2 Perp(Vec2 v) {
    return {-v.y, v.x};
}

Color32 Transparent(Color32 c) {
    return {c.r, c.g, c.b, 0};
}

// Angle step that keeps the chord within a third of a pixel of the true arc.
float ArcStep(float radiusPx) {
    if (radiusPx <= 0.5f) return kPi / 2;
    // A chord leaves the arc by radius * (1 - cos(step / 2)), solved here for 0.33 pixels. Radius
    // 10 gives 2 * acos(0.967), about 0.515 radians, so 13 steps for a full circle. The clamp
    // limits a step to between 0.05 radians and a quarter turn.
    return std::clamp(2.0f * std::acos(std::max(1.0f - 0.33f / radiusPx, -1.0f)), 0.05f, kPi / 2);
}

Affine2 Inverse(const Affine2& m) {
    float det = m.a * m.d - m.b * m.c;
    // A transform squashed flat has no inverse; the identity comes back instead of a division by
    // almost zero.
    if (std::fabs(det) < 1e-20f) return {};
    float id = 1.0f / det;
    Affine2 r{m.d * id, -m.b * id, -m.c * id, m.a * id, 0, 0};
    // The inverse must also undo the offset, so the old translation goes through the inverted
    // linear part and is negated.
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

}  // namespace

Renderer::~Renderer() = default;

float Renderer::Aspect() const {
    Vec2Int s = Size();
    return s.y > 0 ? static_cast<float>(s.x) / s.y : 1.0f;
}

float Renderer::PixelsPerUnit() const {
    // Keeps a zero or negative view size from dividing by zero. A target 1000 pixels high with
    // size 5 gives 1000 / 10 = 100 pixels per unit.
    float size = std::max(view_.size, 1e-6f);
    return Size().y / (2.0f * size);
}

Vec2 Renderer::WorldToScreen(Vec2 w) const {
    Vec2Int s = Size();
    float ppu = PixelsPerUnit();
    // World y runs up and screen y down, hence the subtraction. On an 800 by 1000 target at 100
    // pixels per unit, centred on the origin, world (1, 2) lands at (500, 300).
    return {(w.x - view_.center.x) * ppu + s.x * 0.5f, s.y * 0.5f - (w.y - view_.center.y) * ppu};
}

Vec2 Renderer::ScreenToWorld(Vec2 p) const {
    Vec2Int s = Size();
    float ppu = PixelsPerUnit();
    return {(p.x - s.x * 0.5f) / ppu + view_.center.x, (s.y * 0.5f - p.y) / ppu + view_.center.y};
}

Rect Renderer::VisibleWorldRect() const {
    float h = view_.size;
    float w = h * Aspect();
    return {view_.center.x - w, view_.center.y - h, 2 * w, 2 * h};
}

// The whole path from local coordinates to pixels. Screen space is already in pixels, so just the
// model applies; world space puts the camera after the model, with the negative y scale doing the
// flip.
Affine2 Renderer::ToPixels() const {
    if (space_ == DrawSpace::Screen) return model_;
    Vec2Int s = Size();
    float ppu = PixelsPerUnit();
    Affine2 view{ppu, 0, 0, -ppu, s.x * 0.5f - view_.center.x * ppu, s.y * 0.5f + view_.center.y * ppu};
    return view * model_;
}

// Closes a frame that was left open, then resets what belongs to one frame. The kept triangles,
// the layer and the list of shown items are left alone, since later frames are compared with them.
void Renderer::BeginFrame(Color background) {
    if (inFrame_) EndFrame();
    stats_ = {};
    background_ = background;
    verts_.clear();
    indices_.clear();
    batches_.clear();
    items_.clear();
    batchIndexBegin_ = batchVertexBegin_ = 0;
    itemOpen_ = itemExplicit_ = false;
    immediate_ = false;
    batchTexture_ = nullptr;
    clip_.reset();
    // A frame nobody sees leaves the backend alone: the last frame drawn stays readable.
    frameDiscarded_ = discardPixels_;
    if (!frameDiscarded_) {
        BackendBegin();
        BackendClip(clip_);
    }
    // Set after the backend has begun. EndFrame tests frameDiscarded_ and not discardPixels_, so a
    // setting changed in mid-frame cannot unbalance BackendBegin and BackendEnd.
    inFrame_ = true;
}

// A recorded frame is worked out and drawn here, and the backend ends after that. Textures held in
// keepAlive_ can go once the last batch has been submitted.
void Renderer::EndFrame() {
    if (Recording()) {
        Replay();
    } else {
        Flush();
        // Drawn straight through: what the frame holds is not what the items say.
        if (immediate_) frameKept_ = false;
    }
    if (!frameDiscarded_) BackendEnd();
    keepAlive_.clear();
    inFrame_ = false;
}

// True means the caller must draw the layer's content now and then call EndLayer; false means a
// copy was queued or made, or pixels are discarded, and the content is to be skipped.
bool Renderer::BeginLayer(uint64_t signature) {
    if (discardPixels_) return false;
    Flush();
    const Vec2Int size = Size();
    const bool recording = Recording();
    // Counts as unsettled when the signature differs on two asks in a row. For signatures 1, 2, 3,
    // 3 the second ask redraws the layer, the third draws the content as ordinary items if
    // recording, and the fourth redraws the layer because the signature has stopped changing.
    const bool changed = asked_ && signature != askedSignature_;
    const bool unsettled = changed && askedChanged_;
    asked_ = true;
    askedChanged_ = changed;
    askedSignature_ = signature;
    // The target size is part of the match, as a layer made for another size would not cover this
    // one.
    if (layerKept_ && signature == layerSignature_ && size.x == layerSize_.x && size.y == layerSize_.y) {
        if (recording) {
            RecordLayerCopy();
        } else {
            BackendLayerCopy();
        }
        return false;
    }
    CloseItem();
    // Redrawing the whole layer and then the whole frame on every frame costs more than
    // drawing its content like everything else, where only what moved is drawn again.
    if (unsettled && recording) return true;
    // Invalid until EndLayer has completed it. When the backend cannot start a layer, inLayer_
    // stays false, EndLayer does nothing and the content has been drawn in the ordinary way.
    layerKept_ = false;
    inLayer_ = BackendLayerBegin(background_);
    pendingSignature_ = signature;
    layerSize_ = size;
    ++layerRedraws_;
    return true;
}

void Renderer::EndLayer() {
    if (!inLayer_) return;
    // Flushed before the backend leaves the layer, or the last triangles of the content would land
    // outside it.
    Flush();
    BackendLayerEnd();
    inLayer_ = false;
    layerKept_ = true;
    layerSignature_ = pendingSignature_;
    if (Recording()) {
        RecordLayerCopy();
    } else {
        BackendLayerCopy();
    }
}

// Puts the copy into the frame as an item covering the screen. The address of layerSignature_ is
// the same key in each frame and the signature is its stamp, so a repeated nonzero signature is
// found unchanged and adds no area to redraw. The batch has an empty index range, since a copy has
// no triangles.
void Renderer::RecordLayerCopy() {
    OpenItem(&layerSignature_, layerSignature_, false);
    items_.back().whole = true;
    batches_.push_back({nullptr, BlendMode::Alpha, clip_, true, batchIndexBegin_, batchIndexBegin_});
    CloseItem();
}

void Renderer::SetClipRect(std::optional<Rect> screenRect) {
    // Triangles queued so far belong to the old clip and must leave first. An item being kept is
    // given up, because its stored triangles carry no clip. While recording, the clip travels in
    // each batch and the backend is not told yet.
    Flush();
    ForgetFilling();
    clip_ = screenRect;
    if (!frameDiscarded_ && !Recording()) BackendClip(clip_);
}

bool Renderer::ReadPixels(Image& out) {
    if (Recording()) {
        // The frame so far, then the rest of it straight through.
        Replay();
        // From here on draws go straight to the backend, which needs the current clip again
        // because Replay has changed it batch by batch.
        immediate_ = true;
        BackendClip(clip_);
    }
    Flush();
    return BackendRead(out);
}

bool Renderer::WritePng(const std::string& path) {
    if (!ReadPixels(readback_)) {
        Log::Error("Could not read the frame back for " + path);
        return false;
    }
    return WritePngFile(readback_, path);
}

// Ends the current batch. While recording, the batch is a range of indices and the buffers keep
// growing; otherwise it is submitted and its vertices and indices are cut off again. Calling it
// with nothing queued adds no batch.
void Renderer::Flush() {
    const int indexEnd = static_cast<int>(indices_.size());
    if (indexEnd > batchIndexBegin_) {
        ++stats_.batches;
        stats_.triangles += (indexEnd - batchIndexBegin_) / 3;
        if (Recording()) {
            batches_.push_back({batchTexture_, batchBlend_, clip_, false, batchIndexBegin_, indexEnd});
        } else if (!discardPixels_) {
            BackendSubmit(verts_.data(), static_cast<int>(verts_.size()), indices_.data() + batchIndexBegin_,
                          indexEnd - batchIndexBegin_, batchTexture_, batchBlend_);
        }
    }
    if (!Recording()) {
        // Straight through: nothing is kept.
        verts_.resize(batchVertexBegin_);
        indices_.resize(batchIndexBegin_);
        // Those textures were needed by the batch just submitted; inside a recorded frame they
        // must last until Replay.
        if (!inFrame_ || immediate_) keepAlive_.clear();
    }
    batchIndexBegin_ = static_cast<int>(indices_.size());
    batchVertexBegin_ = static_cast<int>(verts_.size());
}

// Opens a drawable and tells the caller whether to draw it. A false return means its triangles
// from an earlier frame were appended again, and EndItem is still needed. Stamp 0 marks art that
// cannot be kept, so it is drawn and counts as changed every time.
bool Renderer::BeginItem(const void* key, uint64_t stamp) {
    if (!Recording()) return true;
    ForgetFilling();
    OpenItem(key, stamp, true);
    if (stamp == 0) return true;
    auto found = kept_.find(key);
    if (found != kept_.end() && found->second.stamp == stamp) {
        // Drawn before just like this: its triangles again, without working them out.
        KeptItem& k = found->second;
        k.seen = frameNumber_;
        items_.back().reused = &k;
        // Kept indices count from the item's first vertex, so index 4 becomes 104 when 100
        // vertices are already queued. Each primitive passes through Use with its own blend mode,
        // because batches have to split where they did when it was drawn; the caller's mode is put
        // back afterwards.
        const int base = static_cast<int>(verts_.size());
        const BlendMode blend = blend_;
        for (size_t p = 0; p < k.primitives.size(); ++p) {
            const KeptItem::Primitive& prim = k.primitives[p];
            const bool last = p + 1 == k.primitives.size();
            const int vEnd = last ? static_cast<int>(k.verts.size()) : k.primitives[p + 1].vertexBegin;
            const int iEnd = last ? static_cast<int>(k.indices.size()) : k.primitives[p + 1].indexBegin;
            blend_ = prim.blend;
            Use(nullptr);
            verts_.insert(verts_.end(), k.verts.begin() + prim.vertexBegin, k.verts.begin() + vEnd);
            for (int i = prim.indexBegin; i < iEnd; ++i) indices_.push_back(k.indices[i] + base);
        }
        blend_ = blend;
        return false;
    }
    // Kept as it is drawn now, unless it turns out to hold what cannot be kept.
    if (found == kept_.end()) found = kept_.emplace(key, KeptItem{}).first;
    filling_ = &found->second;
    // Stamp 0 matches no request, so the entry stays unusable until EndItem completes it. If a
    // texture or a clip change gives up the filling halfway, the half-filled entry is left in this
    // state.
    filling_->stamp = 0;
    filling_->seen = frameNumber_;
    filling_->verts.clear();
    filling_->indices.clear();
    filling_->primitives.clear();
    fillIndexBegin_ = indices_.size();
    return true;
}

void Renderer::EndItem() {
    // Replay may have closed the item already, for a readback in the middle of it; then its
    // vertices are gone and there is nothing to keep.
    if (!itemExplicit_) return;
    CloseItem();
    const Item& item = items_.back();
    if (filling_) {
        // Stored relative to the item's own start, so that BeginItem can append the triangles at
        // another place in a later frame. An item starting at vertex 100 stores index 104 as 4.
        const int vBegin = item.vertexBegin;
        filling_->verts.assign(verts_.begin() + vBegin, verts_.end());
        for (size_t i = fillIndexBegin_; i < indices_.size(); ++i)
            filling_->indices.push_back(indices_[i] - vBegin);
        const int iBegin = static_cast<int>(fillIndexBegin_);
        for (KeptItem::Primitive& prim : filling_->primitives) {
            prim.vertexBegin -= vBegin;
            prim.indexBegin -= iBegin;
        }
        // Written once the contents are complete, which makes the entry usable.
        filling_->stamp = item.stamp;
        filling_->box = item.box;
        filling_->boxSize = Size();
        filling_ = nullptr;
    }
}

void Renderer::ForgetFilling() {
    filling_ = nullptr;
}

void Renderer::OpenItem(const void* key, uint64_t stamp, bool explicitItem) {
    // Items do not nest: one that is still open ends where the new one begins, so their ranges
    // follow each other without overlap. BuildChains depends on that order.
    CloseItem();
    const int v = static_cast<int>(verts_.size()), i = static_cast<int>(indices_.size());
    items_.push_back({key, stamp, v, v, i, i, {}, false, false, false, nullptr});
    itemOpen_ = true;
    itemExplicit_ = explicitItem;
}

void Renderer::CloseItem() {
    // Can be called repeatedly; only an open item gets its end and its box.
    if (!itemOpen_) return;
    Item& item = items_.back();
    item.vertexEnd = static_cast<int>(verts_.size());
    item.indexEnd = static_cast<int>(indices_.size());
    const Vec2Int size = Size();
    if (item.whole) {
        item.box = Screen();
    } else if (item.reused && item.reused->boxSize.x == size.x && item.reused->boxSize.y == size.y &&
               item.vertexEnd - item.vertexBegin == static_cast<int>(item.reused->verts.size())) {
        // Saves a pass over the vertices. The stored box was cut to the screen, so it is reused
        // just for the same target size and the same number of vertices.
        item.box = item.reused->box;  // the same triangles as when it was kept
    } else {
        item.box = BoxOf(item.vertexBegin, item.vertexEnd);
    }
    itemOpen_ = itemExplicit_ = false;
}

Renderer::Box Renderer::Box::Union(const Box& o) const {
    // An empty box has no meaningful edges and would drag the result towards them.
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Boxes that do not meet give crossed edges, so callers check Empty() before using the result.
Renderer::Box Renderer::Box::Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Renderer::Box Renderer::Screen() const {
    const Vec2Int s = Size();
    return {0, 0, s.x, s.y};
}

Renderer::Box Renderer::BoxOf(int vertexBegin, int vertexEnd) const {
    if (vertexEnd <= vertexBegin) return {};
    float x0 = verts_[vertexBegin].position.x, x1 = x0;
    float y0 = verts_[vertexBegin].position.y, y1 = y0;
    for (int i = vertexBegin + 1; i < vertexEnd; ++i) {
        const Vec2 p = verts_[i].position;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return PixelsAround(x0, y0, x1, y1).Intersect(Screen());
}

Renderer::Box Renderer::PixelsAround(float x0, float y0, float x1, float y1) const {
    // A pixel or two of slack for the rasteriser's rounding; anything unreasonable covers all.
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return Screen();
    // The end edge is exclusive: x from 10.4 to 20.2 becomes 8 to 24. Clamping comes before the
    // cast, because converting a float that does not fit an int is undefined.
    auto edge = [](float at, float slack) { return static_cast<int>(std::clamp(at + slack, -1e6f, 1e6f)); };
    return {edge(std::floor(x0), -2), edge(std::floor(y0), -2), edge(std::ceil(x1), 3),
            edge(std::ceil(y1), 3)};
}

// Keeps dirty_ a short list of areas that do not overlap, cut to the screen. After a merge the
// scan restarts, since the grown box can reach areas it had already passed.
void Renderer::AddDirty(Box box) {
    box = box.Intersect(Screen());
    if (box.Empty()) return;
    // Overlapping areas merge, so no pixel is drawn twice; past a handful, the nearest merge.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < dirty_.size(); ++i) {
            if (!dirty_[i].Overlaps(box)) continue;
            box = box.Union(dirty_[i]);
            dirty_[i] = dirty_.back();
            dirty_.pop_back();
            merged = true;
            break;
        }
    }
    constexpr size_t kMaxAreas = 6;
    // Picks the area whose union with the box adds the fewest pixels. The union may overlap
    // others, so it goes through AddDirty again; one entry has left the list by then, so the
    // recursion ends.
    if (dirty_.size() >= kMaxAreas) {
        size_t best = 0;
        long growth = -1;
        for (size_t i = 0; i < dirty_.size(); ++i) {
            long g = dirty_[i].Union(box).Area() - dirty_[i].Area();
            if (growth < 0 || g < growth) growth = g, best = i;
        }
        box = box.Union(dirty_[best]);
        dirty_[best] = dirty_.back();
        dirty_.pop_back();
        return AddDirty(box);
    }
    dirty_.push_back(box);
}

// Marks the areas where this frame differs from the one on screen. A changed or moved item adds
// its new box here, and the old box is added at the end to erase what it left behind. Items
// without a key match nothing and are redrawn.
void Renderer::FindChanges() {
    // Items of the last frame shown, by key, so each of this frame's finds its match in order.
    shownByKey_.clear();
    for (int i = 0; i < static_cast<int>(shownItems_.size()); ++i)
        if (shownItems_[i].key) shownByKey_.push_back({shownItems_[i].key, i});
    std::sort(shownByKey_.begin(), shownByKey_.end());
    for (Item& shown : shownItems_) shown.kept = false;
    int lastMatch = -1;
    for (const Item& item : items_) {
        int match = -1;
        if (item.key) {
            // Searches past the last match, so pairs keep their drawing order. If 1, 2 were shown
            // and 2, 1 come now, 2 matches at its place and 1 finds nothing after it, so 1 is
            // redrawn and the overlap comes out right.
            auto it = std::lower_bound(shownByKey_.begin(), shownByKey_.end(),
                                       std::pair<const void*, int>{item.key, lastMatch + 1});
            if (it != shownByKey_.end() && it->first == item.key) match = it->second;
        }
        if (match >= 0) {
            lastMatch = match;
            const Item& shown = shownItems_[match];
            // The box is compared too, and stamp 0 means the content is unknown.
            if (item.stamp != 0 && shown.stamp == item.stamp && shown.box == item.box) {
                shownItems_[match].kept = true;
                continue;
            }
        }
        AddDirty(item.box);
    }
    for (const Item& shown : shownItems_)
        if (!shown.kept) AddDirty(shown.box);
}

void Renderer::BuildChains() {
    // Only for drawables that reach an area drawn again: the rest is left out whole.
    chains_.clear();
    // Batches and items both run in rising index order, so this start moves forward and is not
    // reset for each batch. An item can span several batches, which is why its range is cut to the
    // batch.
    size_t first = 0;
    for (Batch& batch : batches_) {
        batch.chainBegin = static_cast<int>(chains_.size());
        while (first < items_.size() && items_[first].indexEnd <= batch.indexBegin) ++first;
        for (size_t i = first; i < items_.size() && items_[i].indexBegin < batch.indexEnd; ++i) {
            const Item& item = items_[i];
            if (!item.touched) continue;
            const int begin = std::max(batch.indexBegin, item.indexBegin);
            const int end = std::min(batch.indexEnd, item.indexEnd);
            if (end <= begin) continue;
            // Wholly inside the one area it reaches, it is drawn whole there: one chain.
            int reached = 0;
            bool inside = false;
            for (const Box& d : dirty_) {
                if (!item.box.Overlaps(d)) continue;
                ++reached;
                inside = item.box.Intersect(d) == item.box;
            }
            // Every triangle of such an item would pass the test against that area, so looking at
            // them singly gains nothing. The subtraction drops an incomplete last triangle.
            if (reached == 1 && inside && !item.whole) {
                const Box& b = item.box;
                chains_.push_back({begin, end - (end - begin) % 3, static_cast<float>(b.x0),
                                   static_cast<float>(b.y0), static_cast<float>(b.x1),
                                   static_cast<float>(b.y1)});
            } else {
                AddChains(begin, end);
            }
        }
        batch.chainEnd = static_cast<int>(chains_.size());
    }
}

// Splits a range into runs of connected triangles, each with its bounds, so SubmitBatch can leave
// out the runs that miss an area.
void Renderer::AddChains(int indexBegin, int indexEnd) {
    const RenderVertex* v = verts_.data();
    const int* idx = indices_.data();
    Vec2 q[3]{};
    int start = indexBegin;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto close = [&](int end) {
        if (end <= start) return;
        // Whatever is not a number reaches everywhere.
        if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
            x0 = y0 = -std::numeric_limits<float>::infinity(), x1 = y1 = -x0;
        chains_.push_back({start, end, x0, y0, x1, y1});
    };
    for (int i = indexBegin; i + 2 < indexEnd; i += 3) {
        const Vec2 p[3] = {v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position};
        // Compares positions, not indices, so strips with separate vertices still connect. The
        // halves of a quad, 0,1,2 and 0,2,3, share two corners and stay in one run; a triangle
        // sharing fewer starts a new one.
        int shared = 0;
        if (i > start)
            for (const Vec2& a : p) shared += (a == q[0]) + (a == q[1]) + (a == q[2]);
        if (shared < 2) {
            close(i);
            start = i;
            x0 = x1 = p[0].x;
            y0 = y1 = p[0].y;
        }
        for (const Vec2& a : p) {
            x0 = std::min(x0, a.x);
            x1 = std::max(x1, a.x);
            y0 = std::min(y0, a.y);
            y1 = std::max(y1, a.y);
        }
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
    }
    close(indexEnd - (indexEnd - indexBegin) % 3);
}

// Draws one recorded batch, either whole or limited to an area. With an area, the clip is narrowed
// to it and the chains that miss it are left out, so pixels outside keep what the last frame put
// there.
void Renderer::SubmitBatch(const Batch& batch, const Box* area) {
    std::optional<Rect> clip = batch.clip;
    if (area) {
        // The batch's own clip as the backend rounds it, cut to the area.
        Box a = *area;
        if (clip) {
            // The origin is rounded down and the size up: x 10.5 with width 5.2 covers 10 to 16.
            const Box own{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                          static_cast<int>(std::floor(clip->x)) + static_cast<int>(std::ceil(clip->width)),
                          static_cast<int>(std::floor(clip->y)) + static_cast<int>(std::ceil(clip->height))};
            a = a.Intersect(own);
        }
        if (a.Empty()) return;
        clip = Rect{static_cast<float>(a.x0), static_cast<float>(a.y0), static_cast<float>(a.x1 - a.x0),
                    static_cast<float>(a.y1 - a.y0)};
    }
    const int* indices = indices_.data() + batch.indexBegin;
    int count = batch.indexEnd - batch.indexBegin;
    // A layer copy has no chains; the clip alone limits it.
    if (area && !batch.layerCopy) {
        culled_.clear();
        for (int c = batch.chainBegin; c < batch.chainEnd; ++c)
            if (chains_[c].Reaches(*area))
                culled_.insert(culled_.end(), indices_.begin() + chains_[c].indexBegin,
                               indices_.begin() + chains_[c].indexEnd);
        if (culled_.empty()) return;
        indices = culled_.data();
        count = static_cast<int>(culled_.size());
    }
    BackendClip(clip);
    if (!batch.layerCopy) stats_.drawnTriangles += count / 3;
    if (batch.layerCopy)
        BackendLayerCopy();
    else
        BackendSubmit(verts_.data(), static_cast<int>(verts_.size()), indices, count, batch.texture,
                      batch.blend);
}

// Draws the recorded frame, then makes its items the shown ones for the next comparison. The last
// item and batch have to be closed first, or they would be missing from both. With no changed area
// nothing is submitted and the picture stays.
void Renderer::Replay() {
    CloseItem();
    Flush();
    const Vec2Int size = Size();
    const Box screen = Screen();
    dirty_.clear();
    // Without a usable previous picture there is nothing to compare with: none kept, a backend
    // that does not keep it, another size or another background.
    const bool whole = !frameKept_ || !BackendKeepsFrame() || size.x != shownSize_.x ||
                       size.y != shownSize_.y || !(background_ == shownBackground_);
    if (!whole) FindChanges();
    long area = 0;
    for (const Box& d : dirty_) area += d.Area();
    // On a screen of 1000 by 1000 pixels, more than 500000 changed pixels take this path.
    if (whole || area * 2 > screen.Area()) {
        // Most of it changed: one pass over everything, as if nothing were kept.
        BackendClear(nullptr, background_);
        for (const Batch& batch : batches_) SubmitBatch(batch, nullptr);
        stats_.redrawnPixels = static_cast<int>(screen.Area());
    } else if (!dirty_.empty()) {
        // BuildChains reads this flag, so it has to be set for each item first.
        for (Item& item : items_) {
            item.touched = false;
            for (const Box& d : dirty_) item.touched = item.touched || item.box.Overlaps(d);
        }
        BuildChains();
        // The areas do not overlap, so each can be cleared and redrawn without disturbing another.
        // Batches keep their order within each, which preserves what covers what.
        for (const Box& d : dirty_) {
            BackendClear(&d, background_);
            for (const Batch& batch : batches_) SubmitBatch(batch, &d);
        }
        stats_.redrawnPixels = static_cast<int>(area);
    }
    // The vertices are about to be cleared, so an item still being filled could not be completed.
    ForgetFilling();
    // Drawables not seen for a while let their triangles go.
    if (++frameNumber_ % 64 == 0)
        std::erase_if(kept_, [&](const auto& entry) { return frameNumber_ - entry.second.seen > 64; });
    // Of the shown items the key, stamp and box are used later; their index ranges lose their
    // meaning when the buffers are cleared below.
    shownItems_.swap(items_);
    items_.clear();
    shownSize_ = size;
    shownBackground_ = background_;
    frameKept_ = true;
    batches_.clear();
    verts_.clear();
    indices_.clear();
    keepAlive_.clear();
    batchIndexBegin_ = batchVertexBegin_ = 0;
}

// Has to run before each primitive emits vertices. It starts a new batch when texture or blend
// mode changes or the batch has passed 65536 vertices, opens an item if none is explicit, and
// notes where the primitive begins for an item being kept.
void Renderer::Use(const Texture* texture) {
    if (texture != batchTexture_ || blend_ != batchBlend_ || verts_.size() - batchVertexBegin_ > (1u << 16))
        Flush();
    // A draw outside any item is a thing of its own, changed every frame.
    if (Recording() && !itemExplicit_) OpenItem(nullptr, 0, false);
    // Kept triangles hold no texture: it could be gone by the time they are drawn again.
    if (filling_ && texture) ForgetFilling();
    if (filling_)
        filling_->primitives.push_back(
            {blend_, static_cast<int>(verts_.size()), static_cast<int>(indices_.size())});
    batchTexture_ = texture;
    batchBlend_ = blend_;
}

int Renderer::Emit(Vec2 px, Color32 c, Vec2 uv) {
    verts_.push_back({px, c, uv});
    return static_cast<int>(verts_.size()) - 1;
}

void Renderer::Tri(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void Renderer::Quad(int a, int b, int c, int d) {
    // Split from top-left to bottom-right, an axis-aligned quad of one colour becomes SDL's
    // rectangle fill, which rounds its width on its own: a one-pixel seam opens between it and
    // the strip or rim beside it. The other diagonal keeps it on the triangle path.
    const Vec2 pa = verts_[a].position, pb = verts_[b].position, pc = verts_[c].position,
               pd = verts_[d].position;
    // Corners are given in order around the quad, so a and c are opposite. With a (0,0) and c
    // (10,5) the product is 50, above zero, so a-c is the diagonal to avoid and the split runs
    // from b to d.
    const bool boxed = (pa.x == pb.x && pc.x == pd.x && pb.y == pc.y && pd.y == pa.y) ||
                       (pa.y == pb.y && pc.y == pd.y && pb.x == pc.x && pd.x == pa.x);
    if (boxed && (pa.x - pc.x) * (pa.y - pc.y) > 0) {
        Tri(a, b, d);
        Tri(b, c, d);
    } else {
        Tri(a, b, c);
        Tri(a, c, d);
    }
}

void Renderer::TransformPoints(std::span<const Vec2> points) {
    // Writes px_, which the fill and stroke methods read next; the points passed in must therefore
    // not lie in px_ themselves.
    Affine2 t = ToPixels();
    px_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) px_[i] = t.Apply(points[i]);
}

// Soft outer rim: from the outline (full colour) to one pixel outside (transparent).
void Renderer::Feather(std::span<const Vec2> px, Color32 c) {
    const size_t n = px.size();
    if (!antialias_ || n < 3) return;
    float area = SignedArea(px);
    if (std::fabs(area) < 1e-6f) return;
    // The sign of the area tells the winding, and with it which side of each edge is outside.
    float side = area > 0 ? -1.0f : 1.0f;  // outward = side * Perp(edge)
    normals_.resize(n);
    // Edge normals, carrying the last good one across repeated points.
    Vec2 last{};
    // Two laps: the first finds a good normal to carry, so a repeated point at the very start gets
    // one from the end of the outline, and the second stores them.
    for (size_t k = 0; k < 2 * n; ++k) {
        size_t i = k % n;
        Vec2 e = px[(i + 1) % n] - px[i];
        float len = e.Length();
        if (len > 1e-4f) last = Perp(e / len) * side;
        if (k >= n) normals_[i] = last;
    }
    int base = static_cast<int>(verts_.size());
    Color32 clear = Transparent(c);
    for (size_t i = 0; i < n; ++i) {
        Vec2 n0 = normals_[(i + n - 1) % n], n1 = normals_[i];
        Vec2 m = (n0 + n1);
        float ml = m.Length();
        m = ml > 1e-4f ? m / ml : n1;
        // The corner is pushed out along the mean normal by 1 / cos of half the turn, to keep the
        // rim one pixel wide along both edges. A right angle gives 1 / 0.707, about 1.41; sharp
        // tips are cut at 2.5 so they do not grow spikes.
        float cosHalf = Vec2::Dot(m, n1);
        float miter = std::min(cosHalf > 0.2f ? 1.0f / cosHalf : 5.0f, 2.5f);
        Emit(px[i], c);
        Emit(px[i] + m * (kFeather * miter), clear);
    }
    // Vertices alternate between outline and rim, so point i sits at base + 2i with its soft
    // partner right after it. The modulo joins the last edge to the first point.
    for (size_t i = 0; i < n; ++i) {
        int a = base + static_cast<int>(2 * i), b = base + static_cast<int>(2 * ((i + 1) % n));
        Tri(a, a + 1, b + 1);
        Tri(a, b + 1, b);
    }
}

// Fans out from the first point, which is correct for convex outlines alone; others go through
// FillPixelPolygon. The rim follows without another Use, so it stays in the same batch and the
// same kept primitive.
void Renderer::FillPixelConvex(std::span<const Vec2> px, Color32 c) {
    if (px.size() < 3) return;
    Use(nullptr);
    int base = static_cast<int>(verts_.size());
    for (const Vec2& p : px) Emit(p, c);
    if (px.size() == 4) {
        Quad(base, base + 1, base + 2, base + 3);
    } else {
        for (int i = 1; i + 1 < static_cast<int>(px.size()); ++i) Tri(base, base + i, base + i + 1);
    }
    Feather(px, c);
}

void Renderer::FillPixelPolygon(std::span<const Vec2> px, Color32 c) {
    if (px.size() < 3) return;
    Use(nullptr);
    tris_.clear();
    triangulator_.Triangulate(px, tris_);
    // Every point is emitted, even those the triangulator skipped, so its indices can be used with
    // a plain offset.
    int base = static_cast<int>(verts_.size());
    for (const Vec2& p : px) Emit(p, c);
    for (size_t i = 0; i + 2 < tris_.size(); i += 3)
        Tri(base + tris_[i], base + tris_[i + 1], base + tris_[i + 2]);
    Feather(px, c);
}

// Draws a slice around the centre, with a soft rim when antialiasing is on. Angles and radius are
// in pixel space and the sign of sweep sets the direction. The caller has already run Use.
void Renderer::Fan(Vec2 center, float radius, float angle0, float sweep, Color32 c, const Vec2* firstRim,
                   const Vec2* lastRim) {
    if (radius <= 0) return;
    int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / ArcStep(radius))));
    float da = sweep / steps;
    int centerIndex = Emit(center, c);
    int first = static_cast<int>(verts_.size());
    for (int i = 0; i <= steps; ++i) {
        float a = angle0 + da * i;
        Vec2 dir{std::cos(a), std::sin(a)};
        // The ends reuse the exact corners of the neighbouring strip: no cracks between them.
        Vec2 rim = (i == 0 && firstRim)      ? *firstRim
                   : (i == steps && lastRim) ? *lastRim
                                             : center + dir * radius;
        Emit(rim, c);
        if (antialias_) Emit(center + dir * (radius + kFeather), Transparent(c));
    }
    // With the soft rim each step emits two vertices, so rim point i is at first + 2i, otherwise
    // at first + i.
    int stride = antialias_ ? 2 : 1;
    for (int i = 0; i < steps; ++i) {
        int r0 = first + i * stride, r1 = first + (i + 1) * stride;
        Tri(centerIndex, r0, r1);
        if (antialias_) {
            Tri(r0, r0 + 1, r1 + 1);
            Tri(r0, r1 + 1, r1);
        }
    }
}

// Strokes a line as one strip per segment, with joins between strips and caps at open ends. colors
// and hw, the half widths in pixels, hold one entry per point. A closed line has one segment more
// than an open one, back to the start.
void Renderer::StrokePixels(std::span<const Vec2> px, std::span<const Color32> colors,
                            std::span<const float> hw, bool closed, bool roundJoins, bool roundCaps) {
    const int n = static_cast<int>(px.size());
    if (n == 0) return;
    Use(nullptr);
    const int segments = closed ? n : n - 1;
    bool havePrev = false;
    Vec2 prevDir{}, firstDir{};
    int firstIndex = -1, lastEnd = 0;

    // Fills the wedge that opens on the outer side of a bend. Directions that agree need nothing;
    // a line folding straight back passes the test, because dot is negative, and gets a half turn.
    auto join = [&](int at, Vec2 dirIn, Vec2 dirOut) {
        float cross = Vec2::Cross(dirIn, dirOut);
        float dot = Vec2::Dot(dirIn, dirOut);
        if (std::fabs(cross) < 1e-4f && dot > 0) return;
        // The outer side is opposite to the turn. Going along +x and then +y, cross is 1, so s is
        // -1 and the wedge sweeps a quarter turn from (0,-1) to (1,0).
        float s = cross > 0 ? -1.0f : 1.0f;
        Vec2 u = Perp(dirIn) * s, v = Perp(dirOut) * s;
        float sweep = std::atan2(Vec2::Cross(u, v), Vec2::Dot(u, v));
        Vec2 from = px[at] + u * hw[at], to = px[at] + v * hw[at];
        if (roundJoins) {
            Fan(px[at], hw[at], std::atan2(u.y, u.x), sweep, colors[at], &from, &to);
        } else {
            int c = Emit(px[at], colors[at]);
            int a = Emit(from, colors[at]);
            int b = Emit(to, colors[at]);
            Tri(c, a, b);
        }
    };

    for (int i = 0; i < segments; ++i) {
        int ia = i, ib = (i + 1) % n;
        Vec2 a = px[ia], b = px[ib];
        Vec2 d = b - a;
        float len = d.Length();
        // Nearly equal points have no usable direction; prevDir survives the skip, so the next
        // real segment still joins to the last one.
        if (len < 1e-3f) continue;
        d = d / len;
        Vec2 nrm = Perp(d);
        Color32 ca = colors[ia], cb = colors[ib];
        float wa = hw[ia], wb = hw[ib];
        // Two halves around the centre line, so joins and caps meet the strip at shared
        // points instead of in the middle of an edge.
        int v0 = Emit(a + nrm * wa, ca), v1 = Emit(a - nrm * wa, ca);
        int v2 = Emit(b + nrm * wb, cb), v3 = Emit(b - nrm * wb, cb);
        int ma = Emit(a, ca), mb = Emit(b, cb);
        Quad(v0, ma, mb, v2);
        Quad(ma, v1, v3, mb);
        if (antialias_) {
            // One soft strip on each side, sharing the edge vertices of the solid strip so that no
            // gap opens between them.
            for (float side : {1.0f, -1.0f}) {
                Vec2 off = nrm * side;
                int e0 = side > 0 ? v0 : v1, e2 = side > 0 ? v2 : v3;
                int o0 = Emit(a + off * (wa + kFeather), Transparent(ca));
                int o2 = Emit(b + off * (wb + kFeather), Transparent(cb));
                Tri(e0, o0, o2);
                Tri(e0, o2, e2);
            }
        }
        if (havePrev) {
            join(ia, prevDir, d);
        } else {
            // Remembered for the closing join, which can be made when the last direction is known.
            firstDir = d;
            firstIndex = ia;
            if (!closed && roundCaps) {
                // Half a turn starting at the left normal passes behind the start point; the end
                // cap starts at the opposite normal and so passes ahead of the end.
                Vec2 from = a + nrm * wa, to = a - nrm * wa;
                Fan(a, wa, std::atan2(nrm.y, nrm.x), kPi, ca, &from, &to);
            }
        }
        havePrev = true;
        prevDir = d;
        lastEnd = ib;
    }
    if (!havePrev) {
        // Every point in one place: a dot.
        if (roundCaps) Fan(px[0], hw[0], 0, 2 * kPi, colors[0]);
        return;
    }
    // A closed line gets one more join at its first real segment, an open one a cap at lastEnd,
    // where the last real segment stopped.
    if (closed) {
        join(firstIndex, prevDir, firstDir);
    } else if (roundCaps) {
        Vec2 nrm = Perp(prevDir);
        Vec2 b = px[lastEnd];
        Vec2 from = b - nrm * hw[lastEnd], to = b + nrm * hw[lastEnd];
        Fan(b, hw[lastEnd], std::atan2(-nrm.y, -nrm.x), kPi, colors[lastEnd], &from, &to);
    }
}

void Renderer::FillPolygon(std::span<const Vec2> points, Color color) {
    if (discardPixels_) return;
    TransformPoints(points);
    FillPixelPolygon(px_, Color32::From(color));
}

void Renderer::FillConvexPolygon(std::span<const Vec2> points, Color color) {
    if (discardPixels_) return;
    TransformPoints(points);
    FillPixelConvex(px_, Color32::From(color));
}

// Fills triangles the caller has already worked out, without a soft rim. Indices count from the
// start of points.
void Renderer::FillTriangles(std::span<const Vec2> points, std::span<const int> indices, Color color) {
    if (discardPixels_) return;
    Use(nullptr);
    Affine2 t = ToPixels();
    Color32 c = Color32::From(color);
    int base = static_cast<int>(verts_.size());
    for (const Vec2& p : points) Emit(t.Apply(p), c);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A triangle with an index out of range is left out and the rest are drawn; otherwise it
        // would connect to vertices of other shapes.
        if (indices[i] < 0 || indices[i + 1] < 0 || indices[i + 2] < 0) continue;
        size_t mx = static_cast<size_t>(std::max({indices[i], indices[i + 1], indices[i + 2]}));
        if (mx >= points.size()) continue;
        Tri(base + indices[i], base + indices[i + 1], base + indices[i + 2]);
    }
}

void Renderer::DrawPolyline(std::span<const Vec2> points, const LineStyle& style) {
    if (discardPixels_) return;
    const size_t n = points.size();
    if (n == 0) return;
    TransformPoints(points);
    float scale = ToPixels().UniformScale();
    colors_.resize(n);
    widths_.resize(n);
    // Parameter along the line by length, for the gradient and the taper.
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += Vec2::Distance(points[i - 1], points[i]);
    // Counting the closing side keeps t below 1 at the last point: an equilateral triangle has t
    // 0, 1/3 and 2/3, and the closing side blends from 2/3 back to the start.
    if (style.closed && n > 2) total += Vec2::Distance(points[n - 1], points[0]);
    float endWidth = style.endWidth < 0 ? style.width : style.endWidth;
    float run = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) run += Vec2::Distance(points[i - 1], points[i]);
        float t = total > 0 ? run / total : 0.0f;
        colors_[i] = Color32::From(style.colors.Evaluate(t));
        // Halved, because strokes extend to both sides. Width 4 tapering to 2 is 3 at the middle,
        // so with a scale of 10 the half width is 15 pixels.
        widths_[i] = std::max(Lerp(style.width, endWidth, t), 0.0f) * 0.5f * scale;
    }
    StrokePixels(px_, colors_, widths_, style.closed && n > 2, style.roundJoins, style.roundCaps);
}

// The default style has round caps, so the line reaches half its width beyond both ends.
void Renderer::DrawLine(Vec2 a, Vec2 b, float width, Color color) {
    Vec2 pts[2] = {a, b};
    LineStyle s;
    s.width = width;
    s.colors = Gradient(color);
    DrawPolyline(pts, s);
}

// Fills shape_ with an outline in local units but picks the number of points from the radius in
// pixels, so curves stay smooth at any zoom. Small ones still get 8 points.
void Renderer::EllipsePoints(Vec2 center, Vec2 radii, float rotation) {
    float pxRadius = std::max(std::fabs(radii.x), std::fabs(radii.y)) * ToPixels().UniformScale();
    int steps = std::clamp(static_cast<int>(std::ceil(2 * kPi / ArcStep(pxRadius))), 8, 512);
    shape_.resize(steps);
    float cs = std::cos(rotation), sn = std::sin(rotation);
    for (int i = 0; i < steps; ++i) {
        float a = 2 * kPi * i / steps;
        Vec2 p{std::cos(a) * radii.x, std::sin(a) * radii.y};
        shape_[i] = center + Vec2{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    }
}

void Renderer::FillCircle(Vec2 center, float radius, Color color) {
    FillEllipse(center, {radius, radius}, 0, color);
}

void Renderer::DrawCircle(Vec2 center, float radius, float width, Color color) {
    DrawEllipse(center, {radius, radius}, 0, width, color);
}

void Renderer::FillEllipse(Vec2 center, Vec2 radii, float rotation, Color color) {
    if (discardPixels_) return;
    EllipsePoints(center, radii, rotation);
    TransformPoints(shape_);
    FillPixelConvex(px_, Color32::From(color));
}

// The outline in shape_ is transformed by DrawPolyline, so it is passed on untransformed. The
// width is in local units as well.
void Renderer::DrawEllipse(Vec2 center, Vec2 radii, float rotation, float width, Color color) {
    if (discardPixels_) return;
    EllipsePoints(center, radii, rotation);
    LineStyle s;
    s.width = width;
    s.colors = Gradient(color);
    s.closed = true;
    DrawPolyline(shape_, s);
}

void Renderer::RoundRectPoints(const Rect& rect, float radius) {
    // The radius is limited to half the shorter side: a 10 by 4 box with radius 3 gets 2. The arcs
    // at the short ends then meet, which repeats points; Feather and StrokePixels cope with those.
    float r = std::min({radius, std::fabs(rect.width) * 0.5f, std::fabs(rect.height) * 0.5f});
    shape_.clear();
    if (r <= 0) {
        shape_.push_back({rect.xMin(), rect.yMin()});
        shape_.push_back({rect.xMax(), rect.yMin()});
        shape_.push_back({rect.xMax(), rect.yMax()});
        shape_.push_back({rect.xMin(), rect.yMax()});
        return;
    }
    int steps =
        std::clamp(static_cast<int>(std::ceil((kPi / 2) / ArcStep(r * ToPixels().UniformScale()))), 2, 64);
    const Vec2 centers[4] = {{rect.xMin() + r, rect.yMin() + r},
                             {rect.xMax() - r, rect.yMin() + r},
                             {rect.xMax() - r, rect.yMax() - r},
                             {rect.xMin() + r, rect.yMax() - r}};
    for (int c = 0; c < 4; ++c) {
        // Each corner covers a quarter turn and starts where the last one stopped, from the left
        // side of the minimum corner onwards. A radius of 10 pixels takes 4 steps, so the outline
        // has 4 * 5 = 20 points.
        float a0 = kPi + c * (kPi / 2);
        for (int i = 0; i <= steps; ++i) {
            float a = a0 + (kPi / 2) * i / steps;
            shape_.push_back(centers[c] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    }
}

void Renderer::FillRect(const Rect& rect, Color color, float cornerRadius) {
    if (discardPixels_) return;
    RoundRectPoints(rect, cornerRadius);
    TransformPoints(shape_);
    FillPixelConvex(px_, Color32::From(color));
}

void Renderer::DrawRect(const Rect& rect, float width, Color color, float cornerRadius) {
    if (discardPixels_) return;
    RoundRectPoints(rect, cornerRadius);
    LineStyle s;
    s.width = width;
    s.colors = Gradient(color);
    s.closed = true;
    s.roundJoins = cornerRadius > 0;
    if (!s.roundJoins) {
        // Square corners: extend each side by half the width so the corners close.
        LineStyle edge = s;
        edge.closed = false;
        edge.roundCaps = false;
        float h = width * 0.5f;
        float x0 = rect.xMin(), x1 = rect.xMax(), y0 = rect.yMin(), y1 = rect.yMax();
        // The sides along x are the extended ones. For a box from 0 to 10 and width 2 they run
        // from -1 to 11 and fill the outer corners, so the sides along y need no extension.
        const Vec2 sides[4][2] = {{{x0 - h, y0}, {x1 + h, y0}},
                                  {{x1, y0}, {x1, y1}},
                                  {{x1 + h, y1}, {x0 - h, y1}},
                                  {{x0, y1}, {x0, y0}}};
        for (const auto& side : sides) DrawPolyline(side, edge);
        return;
    }
    DrawPolyline(shape_, s);
}

// Takes corners in pixels, in order around the quad, with one texture coordinate for each; v here
// runs down the image.
void Renderer::TexturedQuad(const Texture& texture, const Vec2 corners[4], const Vec2 uvs[4], Color32 c) {
    Use(&texture);
    // Split along the 1-3 diagonal: SDL's software path turns the other split of an
    // axis-aligned quad into a rectangle copy with a different texel mapping; this keeps every
    // quad on the same triangle path.
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i < 4; ++i) Emit(corners[i], c, uvs[i]);
    Tri(base, base + 1, base + 3);
    Tri(base + 1, base + 2, base + 3);
}

void Renderer::DrawSprite(const Texture& texture, const SpriteDraw& sp) {
    if (discardPixels_) return;
    Affine2 t = ToPixels() * Affine2::FromTrs(sp.position, sp.rotation);
    // The pivot is a fraction of the size and lands on the sprite's position: pivot 0.5, 0.5 with
    // size 2 by 1 gives corners from (-1, -0.5) to (1, 0.5).
    float x0 = -sp.pivot.x * sp.size.x, y0 = -sp.pivot.y * sp.size.y;
    float x1 = x0 + sp.size.x, y1 = y0 + sp.size.y;
    Vec2 corners[4] = {t.Apply({x0, y0}), t.Apply({x1, y0}), t.Apply({x1, y1}), t.Apply({x0, y1})};
    float u0 = sp.uv.xMin(), u1 = sp.uv.xMax();
    // Texture v runs up like world y; SDL's runs down the image.
    float v0 = 1.0f - sp.uv.yMin(), v1 = 1.0f - sp.uv.yMax();
    if (sp.flipX) std::swap(u0, u1);
    // Without the world's y flip (screen space), local +y points down the screen: keep the
    // picture upright by reading it the other way.
    bool upright = (t.a * t.d - t.b * t.c) > 0;
    // In the world the y flip makes the determinant negative, so v is swapped just for flipY; in
    // screen space it is swapped unless flipY is set. A mirroring scale changes the sign and turns
    // the picture over with it.
    if (sp.flipY != upright) std::swap(v0, v1);
    Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    TexturedQuad(texture, corners, uvs, Color32::From(sp.tint));
}

void Renderer::DrawNineSlice(const Texture& texture, const Rect& dest, const NineSlice& slice, Color tint) {
    if (discardPixels_) return;
    Affine2 t = ToPixels();
    // Two opposite corners are transformed and then sorted, so the box is laid out along the pixel
    // axes whichever way y runs.
    Vec2 p0 = t.Apply({dest.xMin(), dest.yMin()}), p1 = t.Apply({dest.xMax(), dest.yMax()});
    float left = std::min(p0.x, p1.x), right = std::max(p0.x, p1.x);
    float top = std::min(p0.y, p1.y), bottom = std::max(p0.y, p1.y);
    float s = slice.scale * t.UniformScale();
    float bl = slice.left * s, br = slice.right * s, bt = slice.top * s, bb = slice.bottom * s;
    // Borders larger than the box shrink together.
    float fx = (bl + br) > (right - left) && (bl + br) > 0 ? (right - left) / (bl + br) : 1.0f;
    // Borders of 30 and 30 in a box of 40 are scaled by 2/3 to 20 each. The second test avoids
    // dividing by zero when there are no borders.
    float fy = (bt + bb) > (bottom - top) && (bt + bb) > 0 ? (bottom - top) / (bt + bb) : 1.0f;
    bl *= fx;
    br *= fx;
    bt *= fy;
    bb *= fy;
    const float xs[4] = {left, left + bl, right - br, right};
    const float ys[4] = {top, top + bt, bottom - bb, bottom};
    const float W = static_cast<float>(texture.Width()), H = static_cast<float>(texture.Height());
    // Texture coordinates come from the slice sizes before scaling, so shrunken borders still show
    // their full art. A left border of 16 in a texture 64 wide ends at 0.25.
    const float us[4] = {0, slice.left / W, 1 - slice.right / W, 1};
    const float vs[4] = {0, slice.top / H, 1 - slice.bottom / H, 1};
    Color32 c = Color32::From(tint);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Columns or rows without extent are left out, such as a border of 0 or a middle
            // squeezed away.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Vec2 corners[4] = {
                {xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
            Vec2 uvs[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
            TexturedQuad(texture, corners, uvs, c);
        }
    }
}

// Draws with a colour per vertex, and with no texture when the pointer is null. v is turned over
// on the way, since Vertex counts it from the bottom and the backend from the top.
void Renderer::DrawMesh(std::span<const Vertex> vertices, std::span<const int> indices,
                        const Texture* texture) {
    if (discardPixels_) return;
    Use(texture);
    Affine2 t = ToPixels();
    int base = static_cast<int>(verts_.size());
    for (const Vertex& v : vertices)
        Emit(t.Apply(v.position), Color32::From(v.color), {v.uv.x, 1.0f - v.uv.y});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        int n = static_cast<int>(vertices.size());
        // An index outside this mesh would reach another shape's vertices, so its triangle is left
        // out.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        Tri(base + a, base + b, base + c);
    }
}

// Lays the text out in pixels and returns the rectangle it covers in the caller's own space.
// Layout and the returned rectangle are worked out even when pixels are discarded, so code that
// measures text gets the same answer without drawing.
Rect Renderer::DrawText(FontLibrary& fonts, std::string_view text, const TextStyle& style, const Rect& box,
                        const TextLabel** drawn) {
    Affine2 t = ToPixels();
    float s = t.UniformScale();
    Vec2 p0 = t.Apply({box.xMin(), box.yMin()}), p1 = t.Apply({box.xMax(), box.yMax()});
    float left = std::min(p0.x, p1.x), right = std::max(p0.x, p1.x);
    float top = std::min(p0.y, p1.y), bottom = std::max(p0.y, p1.y);
    TextStyle px = style;
    // Sizes are scaled to pixels before the label is made, so it is rendered at its final size and
    // not stretched afterwards.
    px.size *= s;
    px.minSize *= s;
    px.maxSize *= s;
    px.outlineWidth *= s;
    const TextLabel& label = fonts.Render(text, px, right - left, bottom - top);
    if (drawn) *drawn = &label;
    // Empty text covers nothing and has no quad; drawn has been set by then all the same.
    if (label.Empty()) return {};
    const Rect placed = PlaceLabel(label, style, {left, top, right - left, bottom - top});
    const float x = placed.x, y = placed.y, w = placed.width, h = placed.height;
    if (!discardPixels_) {
        Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // White leaves the label's own colours as they are, so the style's alpha is the part
        // applied here.
        Color32 c{255, 255, 255, Color32::From(style.color).a};
        TexturedQuad(*label.texture, corners, uvs, c);
        // Batches hold plain pointers to textures, so this one is held until the batch naming it
        // has been drawn.
        keepAlive_.push_back(label.texture);
    }
    // The placed box goes back through the inverse, then its corners are sorted, because the
    // world's y flip turns top and bottom around.
    Affine2 back = Inverse(t);
    Vec2 q0 = back.Apply({x, y}), q1 = back.Apply({x + w, y + h});
    return {std::min(q0.x, q1.x), std::min(q0.y, q1.y), std::fabs(q1.x - q0.x), std::fabs(q1.y - q0.y)};
}

void DrawList::Sort() {
    // The sequence number makes the order total, so an unstable sort is stable here and
    // needs no temporary buffer.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // Lower layers come first and so lie underneath; order decides within a layer and sequence
        // between equals, so entries 2 and 7 with the same layer and order stay in that order.
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
}

}  // namespace lark
