#pragma once
// Entering a level straight from the command line (--level S:B:L), drawing its first hint line
// as pointer input (--draw-hint), and the report sections "level" and "round".
//
// The app adds a CommandLineLevelEntry to the runtime after the input system. At the end of
// the first frame (every component has woken and started, the menus are up) it enters the
// level through the round flow exactly as the quick-play button would; the level then waits
// for the first line like any other. With the hint drawing on, once the level is shown it
// presses at the hint line's first point, drags along the line at a finger's pace and lets go.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Runtime.h"

namespace Larkmoor {

struct LevelAddress {
    int season = 0;
    int sketchbook = 0;
    int level = 0;
    bool operator==(const LevelAddress&) const = default;
};

// "S:B:L" with three non-negative decimal numbers; nullopt (and *error) otherwise.
std::optional<LevelAddress> ParseLevelAddress(std::string_view _text, std::string* _error = nullptr);

// Why the address names no level of the loaded content (empty when it does).
std::string CheckLevelAddress(const LevelAddress& _address);

// The first hint line of the current level copy in world coordinates; empty when it has none.
std::vector<lark::Vec2> CurrentHintLineWorld();

class CommandLineLevelEntry : public lark::RuntimeSystem {
public:
    // World units a finger covers per second while tracing the hint.
    static constexpr float kFingerSpeed = 3.0f;

    // Without an address no level is entered: the hint is drawn in whatever level is shown
    // first (entered from the menus or by an input script).
    CommandLineLevelEntry(std::optional<LevelAddress> _address, bool _drawHint);
    ~CommandLineLevelEntry() override;
    CommandLineLevelEntry(const CommandLineLevelEntry&) = delete;
    CommandLineLevelEntry& operator=(const CommandLineLevelEntry&) = delete;

    // The entry of this run, if any (the report shows how it went).
    static const CommandLineLevelEntry* Active() { return active_; }
    const std::optional<LevelAddress>& Address() const { return address_; }
    bool DrawHint() const { return drawHint_; }
    // Draws the hint again each time a level is shown after a transition (the next level, a replay).
    void DrawInEveryLevel() { everyLevel_ = true; }

    void SampleInput(lark::Runtime& _runtime) override;
    void EndFrame(lark::Runtime& _runtime) override;

    bool Entered() const { return entered_; }
    // The press, drag and release have all been delivered.
    bool HintDrawn() const { return phase_ == Phase::Done; }
    // Set when the level could not be entered or the hint not drawn.
    const std::string& Problem() const { return problem_; }

private:
    enum class Phase { WaitForLevel, Drawing, Release, Done };
    void Inject(lark::Vec2 _world, int _action);

    std::optional<LevelAddress> address_;
    bool drawHint_ = false;
    bool everyLevel_ = false;
    int drawnAtTransition_ = -1;
    bool ready_ = false;  // the first frame has ended
    bool entered_ = false;
    Phase phase_ = Phase::WaitForLevel;
    std::vector<lark::Vec2> hint_;
    float travelled_ = 0;
    float length_ = 0;
    std::string problem_;
    static inline const CommandLineLevelEntry* active_ = nullptr;
};

// Adds (or replaces) the report sections "level" and "round".
void AddRoundReportSections();
void RemoveRoundReportSections();

}  // namespace Larkmoor
