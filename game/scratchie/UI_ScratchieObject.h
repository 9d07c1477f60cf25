#pragma once
// A prize under the scratch card's foil: a picture with a coverage grid at the foil's texel
// scale. It hears every texel the foil's rasteriser clears; once no more than the reveal
// threshold of its visible cells is still hidden it reveals itself (sound, pop, sparkle burst),
// once, and stays revealed until it goes back to the pool with its card.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/foundation/PooledObject.h"
#include "game/scratchie/Rasteriser.h"
#include "game/scratchie/ScratchieTypes.h"

namespace lark {
class Animator;
class GameObject;
class Texture;
class UIImage;
class UIText;
}  // namespace lark

namespace Larkmoor {

class ScratchieDefinition;

enum class PixelState : uint8_t { Empty = 0, Hidden = 1, Revealed = 2 };

// The cells of a prize and how many of its visible ones are still hidden. Cell (i, j) stands
// for foil texel (checkPos.x + i, checkPos.y + j), j counted from the bottom.
struct CoverageGrid {
    lark::Vec2Int checkRes;
    lark::Vec2Int checkPos;
    std::vector<PixelState> pixelStates;  // i + j * columns
    int totalPixels = 0;
    int hiddenPixels = 0;
    int revealAt = -1;  // RevealAt of the round's threshold, found once the grid is built

    // A picture laid over the prize: its texels (bottom row first) and where its bottom-left
    // corner sits from the prize's, in the prize's units.
    struct Cover {
        const lark::Texture* texture = nullptr;
        lark::Vec2 offset;
        lark::Vec2 size;
    };
    // Samples the prize picture (shown at `_size` units) once: a cell is Hidden where the
    // picture's alpha reaches `_alphaThreshold` and no cover's does, else Empty.
    void Build(lark::Vec2Int _res, lark::Vec2Int _pos, const lark::Texture* _picture, lark::Vec2 _size,
               const std::vector<Cover>& _covers, float _alphaThreshold);
    PixelState& At(int _i, int _j) { return pixelStates[static_cast<size_t>(_i + _j * checkRes.x)]; }
    // Marks the cell under a cleared texel; true when that made it Revealed.
    bool Uncover(int _x, int _y);
    // The same for the texels _x0.._x1 of a row, left to right, stopping once no more than
    // `_stopAt` cells are hidden; true when it stopped there.
    bool UncoverRow(int _y, int _x0, int _x1, int _stopAt);
    // The same for the rows _y0.._y1 of a filled triangle, row y from _spans[y][0] to
    // _spans[y][1], bottom to top.
    bool UncoverRows(int _y0, int _y1, const std::array<int, 2>* _spans, int _stopAt);
    // The most hidden cells at which the prize counts as uncovered (-1 for a prize with none).
    int RevealAt(float _revealThreshold) const;
    // Whether at most that share of the visible cells is hidden (never for a prize with none).
    bool UncoveredTo(float _revealThreshold) const {
        return totalPixels > 0 &&
               static_cast<float>(hiddenPixels) / static_cast<float>(totalPixels) <= _revealThreshold;
    }
    // Cells _i0.._i1 of a row, as UncoverRow.
    bool UncoverCells(PixelState* _row, int _i0, int _i1, int _stopAt);
    TexelBox Area() const {
        return {checkPos.x, checkPos.y, checkPos.x + checkRes.x - 1, checkPos.y + checkRes.y - 1};
    }
};

class UI_ScratchieObject : public PooledObject, public IPixelListener {
    LARK_COMPONENT(UI_ScratchieObject)
public:
    lark::UIImage* image = nullptr;
    lark::Animator* anim = nullptr;  // "On" on reveal
    std::vector<std::shared_ptr<lark::Texture>> characterSprites;
    bool debug = false;
    // What the prize pays, shown over its picture: one icon per RewardType and the amount.
    std::vector<lark::GameObject*> rewardIcons;
    lark::UIText* amountText = nullptr;

    bool IsRevealed = false;
    RewardDefinition Reward;
    CoverageGrid grid;
    PooledObject* revealPfx = nullptr;
    std::shared_ptr<lark::Texture> debugTex;

    // Sets the prize up on `_level` (the card) with the pictures laid over its spawn area.
    void Init(ScratchieDefinition* _level, const std::vector<lark::UIImage*>& _possibleObstructions,
              RewardDefinition _reward, std::shared_ptr<lark::Texture> _sprite);
    void CheckPixel(int _x, int _y) override;
    void CheckRow(int _y, int _x0, int _x1) override;
    void CheckRows(int _y0, int _y1, const std::array<int, 2>* _spans, int _xMin, int _xMax) override;
    void Reveal();
    // The anchored positions of the prize and its parents up to, not including, the card.
    lark::Vec2 GetRelativeAnchoredPosition(const lark::GameObject* _level) const;
    lark::Vec2 Size() const;

    void OnRecycle() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    Rasteriser* listeningTo_ = nullptr;
};

}  // namespace Larkmoor
