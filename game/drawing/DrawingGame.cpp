/*
 * Keeps one pointer to the game's adapter and falls back to a function-local standalone state,
 * built on first use, while none is installed.
 */
#include "game/drawing/DrawingGame.h"

#include "engine/scene/GameObject.h"

namespace Larkmoor {

namespace {
DrawingGame* installed = nullptr;
}

StandaloneDrawingGame& StandaloneDrawing() {
    static StandaloneDrawingGame standalone;
    return standalone;
}

DrawingGame& DrawingGame::Get() {
    return installed ? *installed : StandaloneDrawing();
}

void DrawingGame::Install(DrawingGame* _game) {
    installed = _game;
}

void StandaloneDrawingGame::HideHints() {
    ++hideHintsCalls;
    if (!levelSegment) return;
    if (auto* hints = levelSegment->GetComponentInChildren<HintSwitch>(true)) hints->SetHintsEnabled(false);
}

// Assigning a fresh object also zeroes the call counters and drops the level, pencil and host
// pointers.
void StandaloneDrawingGame::Reset(float _lead) {
    *this = StandaloneDrawingGame{};
    maxLead = leadLeft = _lead;
}

}  // namespace Larkmoor
