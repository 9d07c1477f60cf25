/*
 * Sets up the round code: registers its components, finds or creates the single round flow, and
 * turns command-line options into a level entry.
 */
#include "game/round/RoundSetup.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/Game.h"
#include "game/level/hints/LevelHints.h"
#include "game/round/LevelEntry.h"
#include "game/round/RoundFlow.h"

namespace Larkmoor {

void RegisterRoundComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<RoundFlow>();
    _registry.Register<LevelHints>();
}

RoundFlow* EnsureRoundFlow(lark::Scene& _scene) {
    if (RoundFlow::Inst) return RoundFlow::Inst;
    // Inst is set only when a flow wakes, so the scene is searched too; a second flow would throw
    // in Awake.
    if (auto* flow = _scene.FindComponent<RoundFlow>(true)) return flow;
    lark::GameObject* host = Game::Inst ? Game::Inst->gameObject() : _scene.CreateObject("Round");
    return host->AddComponent<RoundFlow>();
}

std::unique_ptr<CommandLineLevelEntry> MakeCommandLineLevelEntry(std::optional<std::string_view> _level,
                                                                 bool _drawHint, std::string* _error) {
    // Runs before the early returns, so the report sections are added even without a level entry.
    AddRoundReportSections();
    if (!_level && !_drawHint) return nullptr;
    std::optional<LevelAddress> address;
    if (_level) {
        address = ParseLevelAddress(*_level, _error);
        // Null here means a failed parse, even with _drawHint set; above it means nothing was
        // requested.
        if (!address) return nullptr;
    }
    return std::make_unique<CommandLineLevelEntry>(address, _drawHint);
}

}  // namespace Larkmoor
