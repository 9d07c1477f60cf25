#pragma once
// Runs games of this same binary as child processes, a number at a time: the game keeps its
// state in process-wide singletons, so each level run gets a process of its own.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace larkmoor_app {

// One headless game in one level: what it is given and what it left behind.
struct LevelRun {
    LevelRun(std::string _address, int _frames, int _width, int _height)
        : address(std::move(_address)), frames(_frames), width(_width), height(_height) {}
    std::string address;  // S:B:L
    int frames = 0;
    int width = 480, height = 800;
    std::string script;  // a pointer script; none when empty
    bool drawHint = false;
    std::filesystem::path screenshot;  // none when empty
    // Filled in by the run.
    std::filesystem::path dir;
    int exitCode = -1;
    nlohmann::json report;  // null when the game wrote none
};

class LabRunner {
public:
    // `_assets`: the content root the games are given; `_jobs` at once (0: one per core).
    LabRunner(std::string _assets, int _jobs);
    ~LabRunner();
    LabRunner(const LabRunner&) = delete;
    LabRunner& operator=(const LabRunner&) = delete;

    int Jobs() const { return jobs_; }
    const std::filesystem::path& WorkDir() const { return work_; }
    void SetAssets(std::string _assets) { assets_ = std::move(_assets); }

    // Runs them all and reads their reports; the runs' folders go once the next batch starts.
    void Run(std::vector<LevelRun>& _runs);

private:
    std::vector<std::string> Arguments(const LevelRun& _run) const;
    std::string assets_;
    int jobs_ = 1;
    std::filesystem::path exe_;
    std::filesystem::path work_;
    long long batch_ = 0;
};

// The screen point, in pixels of a `_width` x `_height` screen showing `_view`, of a world point.
lark::Vec2 WorldToScreen(const lark::Rect& _view, int _width, int _height, lark::Vec2 _world);

// A pointer script that presses at each stroke's first point, drags along it at a finger's pace
// and lets go, starting at `_frame`, each stroke a few frames after the last. `_released`: the
// frame of the last release.
std::string StrokeScript(const std::vector<std::vector<lark::Vec2>>& _strokes, const lark::Rect& _view,
                         int _width, int _height, int _frame, int* _released = nullptr);

// The view rectangle a level report gave ("view": left, bottom, right, top).
std::optional<lark::Rect> ReportView(const nlohmann::json& _level);

}  // namespace larkmoor_app
