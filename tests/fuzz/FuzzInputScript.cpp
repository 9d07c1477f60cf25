// A pointer script: any bytes are refused with file:line, or replay frame by frame into a level
// with the drawing manager (presses, moves, releases, cancels and focus changes in any order,
// on any pointer, anywhere). Whatever the order, the lead never goes below zero and no stroke
// reads outside its points (the sanitizer checks that).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/drawing/DrawingContent.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawingManager.h"
#include "game/foundation/Pooling.h"

namespace {
using Larkmoor::DrawingManager;

// Long scripts are cut short: what matters is every order of events, not every frame.
constexpr int64_t kMaxFrames = 300;
constexpr float kLead = 30;

void Check(bool _holds, const char* _what, int64_t _frame) {
    if (_holds) return;
    std::fprintf(stderr, "frame %lld: %s\n", static_cast<long long>(_frame), _what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<lark::ScriptedEvent> events;
    if (!lark::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", events,
                                nullptr))
        return 0;
    for (const auto& e : events) (void)lark::FormatInputEvent(e.frame, e.event);

    static const Larkmoor::DrawingTemplates templates;
    lark::Layers::ResetNames();
    Larkmoor::Pooling::ResetForTests();
    Larkmoor::StandaloneDrawingGame& game = Larkmoor::StandaloneDrawing();
    game.Reset(kLead);
    Larkmoor::DrawingGame::Install(nullptr);
    DrawingManager::CanDraw = true;
    DrawingManager::Drawing = false;
    DrawingManager::PreviewLinePhase = DrawingManager::PreviewLinePhases::Inactive;
    DrawingManager::preview = nullptr;
    {
        lark::Runtime runtime;
        lark::PhysicsSystem physics{runtime};
        lark::Input input;
        auto source = std::make_shared<lark::ScriptedInputSource>(events);
        input.SetSource(source);
        runtime.AddSystem(&input);
        lark::Input::SetCurrent(&input);
        DrawingManager* manager = Larkmoor::CreateDrawingManager(runtime.scene(), templates);
        game.levelSegment = runtime.scene().CreateObject("Level");
        game.routineHost = manager;
        manager->SetEnabled(true);
        const int64_t frames = std::min(source->lastFrame() + 5, kMaxFrames);
        for (int64_t f = 0; f < frames; ++f) {
            runtime.Frame(1.0 / 60.0);
            Check(game.leadLeft >= 0, "the lead went below zero", f);
            Check(game.leadLeft <= kLead, "the lead went above what the level granted", f);
        }
        lark::Input::SetCurrent(nullptr);
        runtime.RemoveSystem(&input);
        game.levelSegment = nullptr;
        game.routineHost = nullptr;
    }
    game.Reset(kLead);
    return 0;
}
