/*
 * Gives level code one place to reach the HUD, the game manager and the level templates. Current()
 * always has an object to return, because Set(nullptr) falls back to a static default. The default
 * hooks forward to Game::Inst when it exists and otherwise return fixed values or do nothing.
 */
#include "game/level/LevelHooks.h"

#include <map>

#include "engine/content/ContentLoader.h"
#include "engine/render/SceneRenderers.h"
#include "game/core/Game.h"

namespace Larkmoor {

namespace {
ILevelHud silentHud;
// Installed objects are held by raw pointer and never deleted here. An installer must call Set
// again before its object dies, or Current() returns a dangling reference.
ILevelHud* currentHud = &silentHud;
LevelHooks defaultHooks;
LevelHooks* currentHooks = &defaultHooks;
std::map<std::string, const lark::GameObject*>& Registered() {
    // Built on first call, so templates can be registered even during static initialisation. The
    // map does not own the templates it points to.
    static std::map<std::string, const lark::GameObject*> map;
    return map;
}
}  // namespace

const lark::GameObject* FindLevelTemplate(const std::string& _path) {
    if (_path.empty()) return nullptr;
    auto& map = Registered();
    // A registered entry wins over the content file, even when the registered pointer is null.
    if (auto it = map.find(_path); it != map.end()) return it->second;
    return lark::ContentLibrary::Global().TryTemplate(_path);
}
void RegisterLevelTemplate(const std::string& _path, const lark::GameObject* _template) {
    Registered()[_path] = _template;
}
void ClearLevelTemplates() {
    Registered().clear();
}

ILevelHud& ILevelHud::Current() {
    return *currentHud;
}
void ILevelHud::Set(ILevelHud* _hud) {
    currentHud = _hud ? _hud : &silentHud;
}

LevelHooks& LevelHooks::Current() {
    return *currentHooks;
}
void LevelHooks::Set(LevelHooks* _hooks) {
    currentHooks = _hooks ? _hooks : &defaultHooks;
}

// The round flow lives with the game manager; until it installs itself a transition is a no-op.
void LevelHooks::SegmentTransition(bool, bool, bool) {}
void LevelHooks::DelayedRestart(float) {}

void LevelHooks::SetCameraBackground(lark::Color _color) {
    if (auto* cam = lark::Camera::main()) cam->backgroundColor = _color;
}

lark::GameObject* LevelHooks::CurrentLevelSegment() const {
    return Game::Inst ? Game::Inst->CurrentLevelSegment : nullptr;
}
int LevelHooks::OverallLevelIndex() const {
    return Game::Inst ? Game::Inst->OverallLevelIndex() : 0;
}
int LevelHooks::PreviousLevelIndex(bool _challenge) const {
    // -1 means no previous level, since 0 is a valid index.
    if (!Game::Inst) return -1;
    return _challenge ? Game::Inst->PreviousChallengeLevelIndex() : Game::Inst->PreviousOverallLevelIndex();
}
std::string LevelHooks::CharacterArtFor(Environment _environment) const {
    return Game::Inst ? Game::Inst->CharacterArtFor(_environment) : std::string();
}
lark::Color LevelHooks::BackgroundColorFor(Environment _environment) const {
    return Game::Inst ? Game::Inst->BackgroundColorFor(_environment) : lark::Color{0.96f, 0.93f, 0.86f, 1};
}
float LevelHooks::LeadMultiplierFor2Stars() const {
    return Game::Inst ? Game::Inst->leadMultiplierFor2Stars : 2.0f;
}
float LevelHooks::LeadMultiplierFor3Stars() const {
    return Game::Inst ? Game::Inst->leadMultiplierFor3Stars : 3.0f;
}
float LevelHooks::LeadUsed() const {
    // Reads static values, so it works without a game instance: a maximum of 10 with 4 left gives
    // 6 used.
    return Game::maxLead - Game::leadLeft;
}
lark::Component* LevelHooks::RoutineHost() const {
    // Null while there is no game manager, so callers must check before starting a routine on it.
    return Game::Inst;
}

}  // namespace Larkmoor
