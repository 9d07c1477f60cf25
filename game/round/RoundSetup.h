#pragma once
// What the application needs to put the round flow into the game: the component type for
// content files, a round flow beside the game manager when the main scene has none, and the
// command line's level entry.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lark {
class ComponentRegistry;
class Scene;
}  // namespace lark

namespace Larkmoor {

class CommandLineLevelEntry;
class RoundFlow;

void RegisterRoundComponents(lark::ComponentRegistry& _registry);

// The scene's round flow; when there is none, one is added to the game manager's object (or
// to a new "Round" object when there is no game manager either).
RoundFlow* EnsureRoundFlow(lark::Scene& _scene);

// For --level S:B:L and --draw-hint: null when there is nothing to do (neither flag) or the
// level text is malformed (then *_error says why). Add the result to the runtime after the
// input system; it also adds the report sections "level" and "round".
std::unique_ptr<CommandLineLevelEntry> MakeCommandLineLevelEntry(std::optional<std::string_view> _level,
                                                                 bool _drawHint, std::string* _error);

}  // namespace Larkmoor
