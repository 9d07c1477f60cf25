/*
 * Plays levels by starting this same executable as headless children and collecting their JSON
 * reports. Run gives each batch a numbered folder and each run a folder inside it, writes the
 * script there, forks, and reads the report when the child ends; results go back into the caller's
 * vector at the same index. The free functions turn strokes in world units into pixel scripts for
 * those games.
 */
#include "app/lab/LabRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace larkmoor_app {

namespace fs = std::filesystem;

LabRunner::LabRunner(std::string _assets, int _jobs) : assets_(std::move(_assets)) {
    // hardware_concurrency may answer 0 when the count is unknown, and Run needs at least one job
    // to start anything.
    jobs_ = _jobs > 0 ? _jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    exe_ = fs::read_symlink("/proc/self/exe");
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "larkmoor_lab_XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the folder's real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a work folder like " + pattern);
    work_ = pattern;
}

LabRunner::~LabRunner() {
    std::error_code ec;
    // Staged content in the work folder goes too; remove_all deletes links themselves and does not
    // follow them. The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(work_, ec);
}

std::vector<std::string> LabRunner::Arguments(const LevelRun& _run) const {
    std::vector<std::string> a = {exe_.string(),
                                  "--headless",
                                  "--quiet",
                                  "--assets",
                                  assets_,
                                  "--level",
                                  _run.address,
                                  "--frames",
                                  std::to_string(_run.frames),
                                  "--size",
                                  std::to_string(_run.width) + "x" + std::to_string(_run.height),
                                  "--data-dir",
                                  (_run.dir / "data").string(),
                                  "--report",
                                  (_run.dir / "report.json").string()};
    if (!_run.script.empty()) {
        a.push_back("--input");
        a.push_back((_run.dir / "script.txt").string());
    }
    if (_run.drawHint) a.push_back("--draw-hint");
    if (!_run.screenshot.empty()) {
        a.push_back("--screenshot");
        a.push_back(_run.screenshot.string());
    }
    return a;
}

void LabRunner::Run(std::vector<LevelRun>& _runs) {
    std::error_code ec;
    const fs::path batchDir = work_ / std::to_string(batch_++);
    // The counter has already moved on here: batch 3 removes folder 2, and the first batch aims at
    // a folder -1 that is not there. Reports are held in memory, so they outlive the folders.
    fs::remove_all(work_ / std::to_string(batch_ - 2), ec);  // the batch before last is read by now
    std::map<pid_t, size_t> running;
    size_t next = 0;
    auto start = [&](size_t _i) {
        LevelRun& run = _runs[_i];
        run.dir = batchDir / std::to_string(_i);
        fs::create_directories(run.dir);
        if (!run.script.empty()) std::ofstream(run.dir / "script.txt") << run.script;
        const std::vector<std::string> args = Arguments(run);
        const std::string log = (run.dir / "log.txt").string();
        const pid_t pid = fork();
        // Everything from here to _exit runs in the child. The strings in `args` must outlive
        // `argv`, which only points into them, and the null entry marks the end of the list for
        // execv.
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
            std::vector<char*> argv;
            for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. Without it the child would go on as a second copy of
            // the lab; _exit also skips the exit handlers and unflushed output inherited from the
            // parent.
            _exit(127);
        }
        if (pid < 0) throw std::runtime_error("cannot start a game for the lab");
        running[pid] = _i;
    };
    while (next < _runs.size() || !running.empty()) {
        while (next < _runs.size() && static_cast<int>(running.size()) < jobs_) start(next++);
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        LevelRun& run = _runs[it->second];
        running.erase(it);
        // A child killed by a signal gets 128 plus the signal's number, so signal 11 reads as 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream f(run.dir / "report.json");
        run.report = f ? nlohmann::json::parse(f, nullptr, false) : nlohmann::json();
        // Text that does not parse ends as null, like a missing file, so callers need only the one
        // test, is_object.
        if (run.report.is_discarded()) run.report = nullptr;
    }
}

// World y grows upwards and screen y downwards, hence the subtraction from yMax. With a view 6
// wide and 10 high from (0, 0) on 480 x 800, world (3, 7.5) becomes (240, 200).
lark::Vec2 WorldToScreen(const lark::Rect& _view, int _width, int _height, lark::Vec2 _world) {
    return {(_world.x - _view.xMin()) / _view.width * static_cast<float>(_width),
            (_view.yMax() - _world.y) / _view.height * static_cast<float>(_height)};
}

std::string StrokeScript(const std::vector<std::vector<lark::Vec2>>& _strokes, const lark::Rect& _view,
                         int _width, int _height, int _frame, int* _released) {
    constexpr float kStep = 0.05f;  // world units a finger moves per frame
    std::ostringstream out;
    int f = _frame;
    auto line = [&](int _at, const char* _action, lark::Vec2 _p) {
        const lark::Vec2 s = WorldToScreen(_view, _width, _height, _p);
        out << _at << " " << _action << " 0 " << s.x << " " << s.y << "\n";
    };
    for (const auto& stroke : _strokes) {
        if (stroke.size() < 2) continue;
        line(f++, "down", stroke.front());
        lark::Vec2 last = stroke.front();
        for (size_t i = 1; i < stroke.size(); ++i) {
            const lark::Vec2 a = stroke[i - 1], b = stroke[i];
            const float d = std::hypot(b.x - a.x, b.y - a.y);
            // At least one step, so a segment of no length cannot lead to a division by zero. A
            // length of 0.12 gives 2.4, rounded to two moves of 0.06.
            const int n = std::max(1, static_cast<int>(std::lround(d / kStep)));
            for (int k = 1; k <= n; ++k) {
                last = {a.x + (b.x - a.x) * static_cast<float>(k) / static_cast<float>(n),
                        a.y + (b.y - a.y) * static_cast<float>(k) / static_cast<float>(n)};
                line(f++, "move", last);
            }
        }
        line(f, "up", last);
        // Stays untouched when no stroke has two points. The next stroke is pressed three frames
        // after this release.
        if (_released) *_released = f;
        f += 3;
    }
    return out.str();
}

std::optional<lark::Rect> ReportView(const nlohmann::json& _level) {
    const nlohmann::json& v = _level.value("view", nlohmann::json());
    if (!v.is_object()) return std::nullopt;
    const float l = v["left"], b = v["bottom"], r = v["right"], t = v["top"];
    return lark::Rect{l, b, r - l, t - b};
}

}  // namespace larkmoor_app
