/*
 * Turns pointer movement into transparent strokes on the foil and ends the round once the card is
 * revealed. Init must come first, as it makes the rasteriser that Scratch needs. Each frame Update
 * passes the pointer through ScreenToTexel to Scratch, which paints and uploads, then checks for a
 * win. Complete stops further scratching and starts the fade that hands over to the panel.
 */
#include "game/scratchie/ScratchieMask.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EdUtils.h"
#include "game/scratchie/PNL_Scratchie.h"
#include "game/scratchie/ScratchieSound.h"
#include "game/scratchie/ScratchieTypes.h"

namespace Larkmoor {

namespace {

using scratchie_sound::Play;
using scratchie_sound::Stop;

}  // namespace

void ScratchieMask::Init(lark::UIImage* _scratchImage, const std::vector<lark::Color32>* _foil) {
    if (!initialised) {
        // Colours are recorded only on the first Init, before any fade has changed them; later
        // rounds put these back.
        gameObject()->GetComponentsInChildren(scratchSurfaceGraphics, true);
        initColors.clear();
        for (const lark::Graphic* g : scratchSurfaceGraphics) initColors.push_back(g->color);
    } else {
        for (size_t i = 0; i < scratchSurfaceGraphics.size() && i < initColors.size(); ++i)
            scratchSurfaceGraphics[i]->color = initColors[i];
    }
    scratchImage = _scratchImage;
    if (!initialised) {
        initialised = true;
        const auto* rt = scratchMask ? scratchMask->GetComponent<lark::RectTransform>() : nullptr;
        const float m = ScratchieTunables::Current().textureSizeMultiplier;
        // The size is fixed here for the component's life. Fractions are dropped, and the minimum
        // of 1 avoids an empty texture when there is no rectangle.
        textureWidth = std::max(1, static_cast<int>((rt ? rt->sizeDelta.x : 0) * m));
        textureHeight = std::max(1, static_cast<int>((rt ? rt->sizeDelta.y : 0) * m));
        scratchTex =
            std::make_shared<lark::Texture>(textureWidth, textureHeight, lark::Color32{255, 255, 255, 255});
        scratchTex->SetName("scratchMask");
        if (scratchMask) scratchMask->texture = scratchTex;
        rasteriser = std::make_unique<Rasteriser>(scratchTex);
    }
    // Only the pointer is kept, so the caller's vector must stay alive and unchanged through the
    // round. A foil of another size is ignored and the card is covered in white.
    laid = _foil && _foil->size() == rasteriser->Pixels.size() ? _foil : nullptr;
    if (laid)
        rasteriser->Load(*laid);
    else
        rasteriser->Clear({255, 255, 255, 255});
    rasteriser->WriteTexture();
    Completed = false;
}

lark::Vec2 ScratchieMask::ScreenToTexel(lark::Vec2 _p) const {
    const auto* rt = scratchMask ? scratchMask->GetComponent<lark::RectTransform>() : nullptr;
    // Without a usable rectangle the last stroke point comes back, so Scratch sees a distance of 0
    // and paints nothing under a positive minimum step.
    if (!rt || !rt->laidOut()) return lastScratchPos;
    const lark::Rect& r = rt->screenRect();
    if (r.width <= 0 || r.height <= 0) return lastScratchPos;
    // Flips y: for a rectangle from y 100, 200 high, and 100 texel rows, screen y 150 gives (300 -
    // 150) / 200 * 100 = 75.
    return {(_p.x - r.x) / r.width * textureWidth, (r.y + r.height - _p.y) / r.height * textureHeight};
}

void ScratchieMask::Scratch(lark::Vec2 _pos, bool _down) {
    if (!rasteriser) return;
    // lastScratchPos stays put on a short move, so slow movement adds up: with a minimum of 5, two
    // moves of 3 in line paint on the second.
    if ((_pos - lastScratchPos).Length() < ScratchieTunables::Current().minVertDistance) return;
    if (_down) {
        // A press paints nothing, as a band needs a direction; the next accepted move supplies it.
        firstScratchFrame = true;
        PNL_Scratchie::timerRunning = true;
    } else {
        PaintSegment(_pos);
    }
    rasteriser->WriteTexture();
    lastScratchPos = _pos;
}

void ScratchieMask::PaintSegment(lark::Vec2 _pos) {
    const ScratchieTunables& t = ScratchieTunables::Current();
    const float half = t.textureSizeMultiplier * static_cast<float>(t.scratchRadius);
    BandEdge from{lastScratchSideA, lastScratchSideB};
    if (firstScratchFrame) {
        Play("Line_Draw_Start");
        Play("Line_Draw_Lp");
        // Needs the previous point, so Scratch updates lastScratchPos only after this method
        // returns.
        from = StartEdge(lastScratchPos, _pos, half);
    }
    const BandEdge end = PaintBand(*rasteriser, from, lastScratchPos, _pos, half, {0, 0, 0, 0});
    firstScratchFrame = false;
    lastScratchSideA = end.a;
    lastScratchSideB = end.b;
}

void ScratchieMask::Update() {
    if (!PNL_Scratchie::CurrentScratchie || Completed) return;
    if (lark::Input* input = lark::Input::Current()) {
        if (input->GetPointer() || input->GetPointerDown())
            Scratch(ScreenToTexel(input->pointerPosition()), input->GetPointerDown());
        if (input->GetPointerUp()) {
            Stop("Line_Draw_Lp");
            Play("Line_Draw_End");
        }
    }
    // Comes after the scratching, so a prize uncovered this frame counts at once.
    CheckForWin();
}

void ScratchieMask::CheckForWin() {
    if (!Completed && PNL_Scratchie::CurrentScratchie && PNL_Scratchie::CurrentScratchie->AllRevealed())
        Complete();
}

void ScratchieMask::Complete() {
    // Set first, so Update and CheckForWin cannot complete the round again.
    Completed = true;
    Play("Player_Goal_Get");
    Play("UI_Goal_Get");
    Play("UI_EOR_Cheering");
    // Update returns early from now on and would miss the pointer's release, so the loop must be
    // stopped here.
    Stop("Line_Draw_Lp");
    Stop("Music_Splash_Lp");
    completion = StartRoutine(CompleteCr());
}

lark::Routine ScratchieMask::CompleteCr() {
    for (size_t i = 0; i < scratchSurfaceGraphics.size() && i < initColors.size(); ++i) {
        lark::Graphic* g = scratchSurfaceGraphics[i];
        // The fade scales each graphic's own starting alpha: one that began at 0.5 has 0.25 at _t
        // 0.5.
        const float alpha = initColors[i].a;
        StartRoutine(EdUtils::TimerLoop(
            revealFadeTime, [g, alpha](float _t) { g->color.a = alpha * _t; }, true));
    }
    co_await lark::WaitForSeconds(revealFadeTime);
    if (PNL_Scratchie::Inst) PNL_Scratchie::Inst->StartComplete();
}

float ScratchieMask::ClearedShare() const {
    if (!rasteriser || rasteriser->Pixels.empty()) return 0;
    size_t foil = 0, clear = 0;
    for (size_t i = 0; i < rasteriser->Pixels.size(); ++i) {
        // Texels that were transparent when laid don't count as foil. With 600 foil texels out of
        // 1000 and 150 of them scratched, the share is 0.25.
        if (laid && (*laid)[i].a == 0) continue;
        ++foil;
        clear += rasteriser->Pixels[i].a == 0;
    }
    return foil ? static_cast<float>(clear) / static_cast<float>(foil) : 0.0f;
}

void ScratchieMask::Fields(lark::FieldVisitor& _v) {
    _v.Ref("scratchMask", scratchMask);
    _v.Field("revealFadeTime", revealFadeTime);
}

}  // namespace Larkmoor
