// The game manager's round-flow operations hand over to the installed round flow.

#include "engine/core/Log.h"
#include "game/core/Game.h"

namespace Larkmoor {

// Starts out null and is read again on each call, so a flow installed or taken away later takes
// effect at the next operation.
Game::RoundFlowOps* Game::roundFlow = nullptr;

namespace {
// Returns the installed flow as it is, null included, after logging a warning that names the
// operation. Callers must test the result: with no flow, StartLevel logs "No round flow in the
// scene for StartLevel" and returns, so the request is dropped and not queued for a flow that
// arrives later.
Game::RoundFlowOps* Flow(const char* _operation) {
    if (!Game::roundFlow) lark::Log::Warning(std::string("No round flow in the scene for ") + _operation);
    return Game::roundFlow;
}
}  // namespace

void Game::StartRound(int _levelIndex, bool isDailyChallenge) {
    if (auto* f = Flow("StartRound")) f->StartRound(_levelIndex, isDailyChallenge);
}
void Game::StartQuickPlay(int season, int sketchbook, int level) {
    if (auto* f = Flow("StartQuickPlay")) f->StartQuickPlay(season, sketchbook, level);
}
void Game::SegmentTransition(bool _progress, bool _skipTransition, bool _eor) {
    if (auto* f = Flow("SegmentTransition")) f->SegmentTransition(_progress, _skipTransition, _eor);
}
void Game::StartLevel() {
    if (auto* f = Flow("StartLevel")) f->StartLevel();
}
void Game::SpawnPlayer() {
    if (auto* f = Flow("SpawnPlayer")) f->SpawnPlayer();
}
void Game::RemoveCurrentLevel() {
    if (auto* f = Flow("RemoveCurrentLevel")) f->RemoveCurrentLevel();
}
void Game::DelayedRestart(float _delay) {
    if (auto* f = Flow("DelayedRestart")) f->DelayedRestart(_delay);
}
void Game::NextLevelProgression() {
    if (auto* f = Flow("NextLevelProgression")) f->NextLevelProgression();
}
void Game::NextChallengeProgression() {
    if (auto* f = Flow("NextChallengeProgression")) f->NextChallengeProgression();
}

}  // namespace Larkmoor
