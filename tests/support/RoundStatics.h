#pragma once
// The game's process-wide state that a round leaves behind: class statics, pools, the level
// templates and the gateways. Scenes that play rounds start from and end on a clean slate,
// so one test's level can never leak into the next.

#include "engine/scene/Layers.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawingManager.h"
#include "game/foundation/Pooling.h"
#include "game/level/LevelHooks.h"
#include "game/level/Player.h"
#include "game/round/RoundLinks.h"

namespace lark::test {

// Before a scene is built; layer names are cleared and left for the caller to name.
inline void ResetRoundStatics() {
    Larkmoor::Game::ResetClassState();
    Larkmoor::RemoteSync::ResetCurrentValues();
    Larkmoor::Pooling::ResetForTests();
    Larkmoor::Player::splatSets.clear();
    Larkmoor::ClearLevelTemplates();
    lark::Layers::ResetNames();
    Larkmoor::DrawingGame::Install(nullptr);
    Larkmoor::DrawingManager::CanDraw = true;
    Larkmoor::DrawingManager::Drawing = false;
    Larkmoor::DrawingManager::PreviewLinePhase = Larkmoor::DrawingManager::PreviewLinePhases::Inactive;
    Larkmoor::DrawingManager::preview = nullptr;
}

// After the scene is gone: nothing may still point into it.
inline void ClearRoundStatics() {
    Larkmoor::RoundLinks::Set(nullptr);
    Larkmoor::LevelHooks::Set(nullptr);
    Larkmoor::DrawingGame::Install(nullptr);
    Larkmoor::ClearLevelTemplates();
    Larkmoor::Player::splatSets.clear();
    Larkmoor::Pooling::ResetForTests();
    Larkmoor::Game::ResetClassState();
    Larkmoor::RemoteSync::ResetCurrentValues();
}

}  // namespace lark::test
