/*
 * Tracks how much of a prize has been scratched free and sets off its reveal. Init gives a pooled
 * prize its reward, has CoverageGrid::Build mark the cells that can be seen once the foil is gone,
 * and subscribes to the mask's rasteriser for that area. The CheckPixel, CheckRow and CheckRows
 * calls then turn Hidden cells into Revealed ones, and Reveal runs when few enough stay hidden.
 * The grid counts in foil texels with y upwards, while the layout has y downwards, so Init
 * converts. OnRecycle ends the subscription.
 */
#include "game/scratchie/UI_ScratchieObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/Pooling.h"
#include "game/scratchie/PNL_Scratchie.h"
#include "game/scratchie/ScratchieMask.h"
#include "game/scratchie/ScratchieSound.h"

namespace Larkmoor {

// Lays one cell per foil texel over the prize. A cell is Hidden where the picture is opaque and no
// cover lies on it; the others stay Empty and are left out of both counts. _size and the covers'
// offsets are in card units from the prize's lower-left corner.
void CoverageGrid::Build(lark::Vec2Int _res, lark::Vec2Int _pos, const lark::Texture* _picture,
                         lark::Vec2 _size, const std::vector<Cover>& _covers, float _alphaThreshold) {
    checkRes = {std::max(_res.x, 0), std::max(_res.y, 0)};
    checkPos = _pos;
    pixelStates.assign(static_cast<size_t>(checkRes.x) * checkRes.y, PixelState::Empty);
    totalPixels = hiddenPixels = 0;
    if (!_picture || _picture->Width() <= 0 || _picture->Height() <= 0) return;
    // A threshold of 0.25 gives 63.75, so an alpha of 64 counts and 63 does not.
    const float threshold = _alphaThreshold * 255.0f;
    for (int j = 0; j < checkRes.y; ++j)
        for (int i = 0; i < checkRes.x; ++i) {
            const lark::Vec2 q{static_cast<float>(i) / checkRes.x * _size.x,
                               static_cast<float>(j) / checkRes.y * _size.y};
            bool covered = false;
            for (const Cover& c : _covers) {
                if (!c.texture || c.size.x <= 0 || c.size.y <= 0) continue;
                const lark::Vec2 d = q - c.offset;
                if (d.x < 0 || d.x >= c.size.x || d.y < 0 || d.y > c.size.y) continue;
                const int tx = static_cast<int>(d.x / c.size.x * c.texture->Width());
                // The test above lets d.y equal the cover's height, which would give a row one
                // past the last, hence the limit. d.x stays below the width, so the column needs
                // none.
                const int ty =
                    std::min(static_cast<int>(d.y / c.size.y * c.texture->Height()), c.texture->Height() - 1);
                if (c.texture->GetPixel(tx, ty).a >= threshold) {
                    covered = true;
                    break;
                }
            }
            if (covered) continue;
            const int px = static_cast<int>(static_cast<float>(i) / checkRes.x * _picture->Width());
            const int py = static_cast<int>(static_cast<float>(j) / checkRes.y * _picture->Height());
            if (_picture->GetPixel(px, py).a < threshold) continue;
            At(i, j) = PixelState::Hidden;
            ++totalPixels;
            ++hiddenPixels;
        }
}

// True only on the step from Hidden to Revealed, so a cell rubbed twice is counted once.
bool CoverageGrid::Uncover(int _x, int _y) {
    const int i = _x - checkPos.x, j = _y - checkPos.y;
    if (i < 0 || j < 0 || i >= checkRes.x || j >= checkRes.y) return false;
    PixelState& s = At(i, j);
    if (s != PixelState::Hidden) return false;
    s = PixelState::Revealed;
    --hiddenPixels;
    return true;
}

namespace {

static_assert(std::endian::native == std::endian::little, "cells are read eight to a word, lowest first");
static_assert(static_cast<int>(PixelState::Hidden) == 1 && static_cast<int>(PixelState::Revealed) == 2);

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
constexpr uint64_t kHigh = 0x8080808080808080ull;

// The top bit of every byte of _w that holds Hidden.
uint64_t HiddenBytes(uint64_t _w) {
    const uint64_t x = _w ^ kOnes;  // zero where Hidden
    // Adding 0x7f to the low seven bits sets a byte's top bit unless they are zero, and cannot
    // carry into the next byte, as 0x7f + 0x7f is 0xfe. A Revealed byte, 2, has x = 3 and gives
    // 0x82, so it is not flagged; a Hidden one gives 0x7f, inverted 0x80.
    return ~(((x & kLow7) + kLow7) | x) & kHigh;
}

// Marks the Hidden cells _i0.._i1 of a row Revealed; the number it marked. Words never reach
// past `_end`.
int UncoverAll(PixelState* _row, int _i0, int _i1, const PixelState* _end) {
    int uncovered = 0;
    int i = _i0;
    for (; i <= _i1 && _row + i + 8 <= _end; i += 8) {
        uint64_t w;
        std::memcpy(&w, _row + i, sizeof w);
        const int n = std::min(8, _i1 - i + 1);
        // The last word may run past _i1. Cells 0 to 10 take a full word and then n = 3, a mask of
        // the low 24 bits, so cells 11 to 15 are written back unchanged. Eight is a case of its
        // own because shifting a 64-bit value by 64 is undefined.
        const uint64_t span = n == 8 ? ~0ull : (1ull << (8 * n)) - 1;
        const uint64_t hidden = HiddenBytes(w) & span;
        // Each hidden byte is now a single 1, and the multiplication sums them in the top byte, 8
        // at most.
        uncovered += static_cast<int>(((hidden >> 7) * kOnes) >> 56);
        w += hidden >> 7;  // Hidden (1) becomes Revealed (2)
        std::memcpy(_row + i, &w, sizeof w);
    }
    for (; i <= _i1; ++i) {
        const bool hidden = _row[i] == PixelState::Hidden;
        uncovered += hidden;
        _row[i] = hidden ? PixelState::Revealed : _row[i];
    }
    return uncovered;
}

}  // namespace

bool CoverageGrid::UncoverCells(PixelState* _row, int _i0, int _i1, int _stopAt) {
    // A row that cannot reach the threshold however many of its cells are hidden is taken
    // eight cells at a time, without a jump per cell; one that may stops at the very write
    // that reaches it.
    if (hiddenPixels - (_i1 - _i0 + 1) > _stopAt) {
        // With 100 hidden cells, a row of 20 and _stopAt 79, at least 80 stay hidden and the row
        // goes in bulk; with _stopAt 80 it takes the loop below.
        hiddenPixels -= UncoverAll(_row, _i0, _i1, pixelStates.data() + pixelStates.size());
        return false;
    }
    for (int i = _i0; i <= _i1; ++i) {
        if (_row[i] != PixelState::Hidden) continue;
        _row[i] = PixelState::Revealed;
        if (--hiddenPixels <= _stopAt) return true;
    }
    return false;
}

bool CoverageGrid::UncoverRow(int _y, int _x0, int _x1, int _stopAt) {
    const int j = _y - checkPos.y;
    if (j < 0 || j >= checkRes.y) return false;
    const int i0 = std::max(_x0 - checkPos.x, 0), i1 = std::min(_x1 - checkPos.x, checkRes.x - 1);
    return i0 <= i1 &&
           UncoverCells(pixelStates.data() + static_cast<size_t>(j) * checkRes.x, i0, i1, _stopAt);
}

bool CoverageGrid::UncoverRows(int _y0, int _y1, const std::array<int, 2>* _spans, int _stopAt) {
    const int j0 = std::max(_y0 - checkPos.y, 0), j1 = std::min(_y1 - checkPos.y, checkRes.y - 1);
    for (int j = j0; j <= j1; ++j) {
        // _spans is indexed by the foil's own row number, not counted from _y0. A span that is
        // reversed or misses the grid is skipped.
        const std::array<int, 2>& span = _spans[j + checkPos.y];
        const int i0 = std::max(span[0] - checkPos.x, 0), i1 = std::min(span[1] - checkPos.x, checkRes.x - 1);
        if (i0 <= i1 &&
            UncoverCells(pixelStates.data() + static_cast<size_t>(j) * checkRes.x, i0, i1, _stopAt))
            return true;
    }
    return false;
}

// The largest number of hidden cells at which the prize counts as revealed, or -1 if there is
// none. With 200 cells and a threshold of 0.1 the search starts at 21, rejects 21/200 and returns
// 20. Starting one high and stepping down lets the division decide, not the rounding of the
// product.
int CoverageGrid::RevealAt(float _revealThreshold) const {
    if (totalPixels <= 0) return -1;
    // The same test as UncoveredTo, found from the nearest whole count.
    int h =
        std::clamp(static_cast<int>(_revealThreshold * static_cast<float>(totalPixels)) + 1, -1, totalPixels);
    auto uncovered = [&](int _hidden) {
        return _hidden < 0 ||
               static_cast<float>(_hidden) / static_cast<float>(totalPixels) <= _revealThreshold;
    };
    while (h >= 0 && !uncovered(h)) --h;
    return h;
}

// Adds up offsets from the prize to just below _level. The sum is a true position only while each
// node on the way has its anchors and pivot at the top left.
lark::Vec2 UI_ScratchieObject::GetRelativeAnchoredPosition(const lark::GameObject* _level) const {
    lark::Vec2 sum{0, 0};
    for (const lark::GameObject* o = gameObject(); o && o != _level; o = o->parent()) {
        const auto* rt = o->GetComponent<lark::RectTransform>();
        if (!rt) break;
        sum = sum + rt->anchoredPosition;
    }
    return sum;
}

lark::Vec2 UI_ScratchieObject::Size() const {
    const auto* rt = GetComponent<lark::RectTransform>();
    return rt ? rt->sizeDelta : lark::Vec2{0, 0};
}

void UI_ScratchieObject::Init(ScratchieDefinition* _level,
                              const std::vector<lark::UIImage*>& _possibleObstructions,
                              RewardDefinition _reward, std::shared_ptr<lark::Texture> _sprite) {
    const ScratchieTunables& t = ScratchieTunables::Current();
    IsRevealed = false;
    Reward = _reward;
    if (image) image->texture = _sprite;
    if (anim) anim->Play("Idle");
    for (size_t i = 0; i < rewardIcons.size(); ++i)
        if (rewardIcons[i]) rewardIcons[i]->SetActive(static_cast<int>(i) == static_cast<int>(_reward.type));
    if (amountText) amountText->SetText(std::to_string(_reward.quantity));
    const lark::GameObject* card = _level ? _level->gameObject() : nullptr;
    const float m = t.textureSizeMultiplier;
    const lark::Vec2 size = Size();
    const lark::Vec2 at = GetRelativeAnchoredPosition(card);  // top-left, y down
    const float cardHeight = _level ? _level->Size().y : 0;
    const lark::Vec2Int res{static_cast<int>(size.x * m), static_cast<int>(size.y * m)};
    // y is turned to count from the card's bottom edge: a 100-unit prize 40 units down a 400-unit
    // card starts at (400 - 40 - 100) * 0.5 = row 130.
    const lark::Vec2Int pos{static_cast<int>(at.x * m), static_cast<int>((cardHeight - at.y - size.y) * m)};

    // Pictures printed over the prize hide what lies under them.
    std::vector<CoverageGrid::Cover> covers;
    for (lark::UIImage* o : _possibleObstructions) {
        if (!o || !o->texture || !o->gameObject()->activeInHierarchy()) continue;
        const auto* ort = o->GetComponent<lark::RectTransform>();
        if (!ort) continue;
        lark::Vec2 oat{0, 0};
        for (const lark::GameObject* p = o->gameObject(); p && p != card; p = p->parent())
            if (const auto* rt = p->GetComponent<lark::RectTransform>()) oat = oat + rt->anchoredPosition;
        const lark::Vec2 osize = ort->sizeDelta;
        covers.push_back({o->texture.get(), {oat.x - at.x, (at.y + size.y) - (oat.y + osize.y)}, osize});
    }
    grid.Build(res, pos, _sprite.get(), size, covers, t.spriteAlphaThreshold);
    grid.revealAt = grid.RevealAt(t.spriteRevealPixelThreshold);

    if (debug) {
        debugTex = std::make_shared<lark::Texture>(std::max(res.x, 1), std::max(res.y, 1));
        debugTex->SetSmooth(false);
        for (int j = 0; j < res.y; ++j)
            for (int i = 0; i < res.x; ++i)
                if (grid.At(i, j) == PixelState::Hidden) debugTex->SetPixel(i, j, {230, 40, 40, 200});
        if (image) image->texture = debugTex;
    }
    ScratchieMask* mask = PNL_Scratchie::Inst ? PNL_Scratchie::Inst->mask : nullptr;
    Rasteriser* r = mask ? mask->rasteriser.get() : nullptr;
    // A reused prize may still listen to another rasteriser, so that subscription ends before the
    // new one starts. Subscribing comes after Build because it passes the grid's area.
    if (listeningTo_ && listeningTo_ != r) listeningTo_->Unsubscribe(this);
    listeningTo_ = r;
    if (r) r->Subscribe(this, grid.Area());
}

void UI_ScratchieObject::CheckPixel(int _x, int _y) {
    if (IsRevealed) return;
    if (!grid.Uncover(_x, _y)) return;
    if (debug && debugTex) debugTex->SetPixel(_x - grid.checkPos.x, _y - grid.checkPos.y, {40, 200, 60, 200});
    if (grid.UncoveredTo(ScratchieTunables::Current().spriteRevealPixelThreshold)) Reveal();
}

void UI_ScratchieObject::CheckRow(int _y, int _x0, int _x1) {
    if (IsRevealed) return;
    // Cell by cell where the developer view paints them; otherwise a row at a time, stopping
    // at the write that crosses the threshold, as cell by cell would.
    if (debug) {
        IPixelListener::CheckRow(_y, _x0, _x1);
        return;
    }
    if (grid.revealAt >= 0 && grid.UncoverRow(_y, _x0, _x1, grid.revealAt)) Reveal();
}

// The quick path does not use _xMin and _xMax, so it is taken only when they span the whole grid.
// For a grid on columns 100 to 179, an _xMin of 101 goes to the base class instead.
void UI_ScratchieObject::CheckRows(int _y0, int _y1, const std::array<int, 2>* _spans, int _xMin, int _xMax) {
    if (IsRevealed) return;
    // Cell by cell where the developer view paints them. The grid is the prize's area, so the
    // columns it cuts the rows to are its own.
    if (debug || grid.revealAt < 0 || _xMin > grid.checkPos.x ||
        _xMax < grid.checkPos.x + grid.checkRes.x - 1) {
        IPixelListener::CheckRows(_y0, _y1, _spans, _xMin, _xMax);
        return;
    }
    if (grid.UncoverRows(_y0, _y1, _spans, grid.revealAt)) Reveal();
}

void UI_ScratchieObject::Reveal() {
    // Set before anything else, so the Check methods ignore later strokes and the reveal does not
    // repeat.
    IsRevealed = true;
    if (debug) {
        if (!debugTex) return;
        for (int j = 0; j < grid.checkRes.y; ++j)
            for (int i = 0; i < grid.checkRes.x; ++i)
                if (grid.At(i, j) == PixelState::Revealed) debugTex->SetPixel(i, j, {40, 80, 230, 200});
        return;
    }
    scratchie_sound::Play("UI_EOR_Stars_Seq_03");
    if (anim) anim->Play("On", 0, 0);
    const lark::GameObject* burst = PNL_Scratchie::Inst ? PNL_Scratchie::Inst->revealPfx : nullptr;
    if (!burst) return;
    revealPfx = Pooling::Spawn(burst, gameObject());
    if (!revealPfx) return;
    if (auto* rt = revealPfx->GetComponent<lark::RectTransform>()) rt->anchoredPosition = {0, 0};
    revealPfx->gameObject()->SetActive(true);
    revealPfx->Recycle(2.0f);
}

void UI_ScratchieObject::OnRecycle() {
    if (listeningTo_) listeningTo_->Unsubscribe(this);
    listeningTo_ = nullptr;
    // The burst returns to its pool by itself after 2 seconds and may by now serve another prize.
    // It is recycled early only if it is still in use under this object.
    if (revealPfx && revealPfx->InUse && revealPfx->gameObject()->parent() == gameObject())
        revealPfx->Recycle();
    revealPfx = nullptr;
    PooledObject::OnRecycle();
}

// The grid, the reward and the subscription are not listed, as Init sets them for each spawn.
void UI_ScratchieObject::Fields(lark::FieldVisitor& _v) {
    _v.Ref("image", image);
    _v.Ref("anim", anim);
    _v.Field("debug", debug);
    _v.Objects("rewardIcons", rewardIcons);
    _v.Ref("amountText", amountText);
}

}  // namespace Larkmoor
