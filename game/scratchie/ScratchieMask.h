#pragma once
// The scratch card's foil: a texture over the card that the finger scratches to transparent.
// Each frame a held finger moves the stroke on once it has gone the minimum step: the band
// between the last two stroke points is painted as two triangles joined to the previous
// segment's end edge, so fast strokes leave no gaps. When every prize is found (or the round's
// time is up) the foil fades and hands back to the round.
//
// The foil art is the mask itself: scratched texels turn transparent and the card shows
// through, so no stencil is needed.

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"
#include "game/scratchie/Rasteriser.h"

namespace lark {
class Graphic;
class Texture;
class UIImage;
}  // namespace lark

namespace Larkmoor {

// What the foil holds while the game runs (a copy of the component starts without it).
struct ScratchieMaskRun {
    std::unique_ptr<Rasteriser> rasteriser;  // made on the first Init and kept
    bool Completed = false;
    lark::UIImage* scratchImage = nullptr;  // the current card's picture
    std::shared_ptr<lark::Texture> scratchTex;
    int textureWidth = 0, textureHeight = 0;
    lark::Vec2 lastScratchPos{0, 0};
    std::vector<lark::Color> initColors;
    std::vector<lark::Graphic*> scratchSurfaceGraphics;
    lark::Vec2 lastScratchSideA{0, 0}, lastScratchSideB{0, 0};
    bool firstScratchFrame = false;
    lark::RoutineHandle completion;
    bool initialised = false;
    // The foil as laid this round (none: opaque white), to tell how much was scratched.
    const std::vector<lark::Color32>* laid = nullptr;
};

class ScratchieMask : public lark::Component, public lark::RunState<ScratchieMaskRun> {
    LARK_COMPONENT(ScratchieMask)
public:
    lark::UIImage* scratchMask = nullptr;  // shows the foil; its rectangle sets the texture size
    float revealFadeTime = 2;

    // A new round on this card: the foil's colours back, and the foil art (its texels, bottom
    // row first, at the foil's size) laid over the whole card again; none: opaque white.
    void Init(lark::UIImage* _scratchImage, const std::vector<lark::Color32>* _foil = nullptr);
    // One frame of the finger at foil texel `_pos`; `_down` on the frame it went down.
    void Scratch(lark::Vec2 _pos, bool _down);
    // Paints the band from the last stroke point to `_pos`.
    void PaintSegment(lark::Vec2 _pos);
    // The foil texel under a screen point (y up from the bottom row).
    lark::Vec2 ScreenToTexel(lark::Vec2 _screenPoint) const;
    void CheckForWin();
    void Complete();
    // Share of the foil laid this round that has been scratched clear.
    float ClearedShare() const;

    void Update() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    lark::Routine CompleteCr();
};

}  // namespace Larkmoor
