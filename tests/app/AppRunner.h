#pragma once
// Runs the real game binary headless and collects what it printed and reported.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace larkmoor_test {

struct AppRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// The shell command that runs the game headless-ready with these arguments.
inline std::string AppCommand(const std::string& args) {
    return std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec ") + LARKMOOR_BINARY + " " + args;
}

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline AppRun RunApp(const std::string& args) {
    std::string cmd = AppCommand(args) + " 2>&1";
    AppRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A run of the game left going in the background, its output sent to a file; the process
// id is the game's own (the shell execs it).
struct RunningApp {
    pid_t pid = -1;
    std::filesystem::path log;
};

inline RunningApp StartApp(const std::string& args, const std::filesystem::path& log) {
    RunningApp app{-1, log};
    std::string cmd = AppCommand(args) + " >" + Quote(log.string()) + " 2>&1";
    app.pid = fork();
    if (app.pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return app;
}

// Waits until the file exists; false if the game ended first or the time ran out.
inline bool WaitForFile(const RunningApp& app, const std::filesystem::path& file,
                        std::chrono::seconds limit = std::chrono::seconds(240)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(file)) return true;
        int status = 0;
        if (waitpid(app.pid, &status, WNOHANG) == app.pid) return false;
        usleep(2000);
    }
    return false;
}

// Kills the game at once, as the system does to an app; true if the signal is what ended it.
inline bool KillApp(const RunningApp& app) {
    kill(app.pid, SIGKILL);
    int status = 0;
    if (waitpid(app.pid, &status, 0) != app.pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream f(path);
    return nlohmann::json::parse(f);
}

// A fresh folder per test under the test temp dir.
inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir =
        std::filesystem::path(::testing::TempDir()) / ("larkmoor_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Plays the pointer script `_script` in level `_level` (S:B:L) for `_frames` frames of a fresh
// install and returns its report.
inline nlohmann::json PlayLevelReport(const std::string& _name, const std::string& _level,
                                      const std::string& _script, int _frames,
                                      const std::string& _extra = "") {
    const std::filesystem::path dir = FreshDir(_name);
    std::ofstream(dir / "script.txt") << _script;
    const AppRun run =
        RunApp("--headless --level " + _level + " --frames " + std::to_string(_frames) + " --input " +
               Quote((dir / "script.txt").string()) + " --data-dir " + Quote((dir / "data").string()) +
               " --report " + Quote((dir / "report.json").string()) + " " + _extra);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(dir / "report.json");
}

// How a level run ended, from its report's level section: won when `_killer` is empty, else
// killed by `_killer` (a prefix of the name the report gives the killer; "blocked" for the
// countdown of a character that cannot go on).
inline void ExpectLevelEndedAs(const nlohmann::json& _level, const std::string& _killer) {
    if (_killer.empty()) {
        EXPECT_TRUE(_level["goalReached"].get<bool>()) << "the player's own line did not win";
        EXPECT_EQ(_level["deaths"], 0) << "died by " << _level["lastDeath"];
        return;
    }
    EXPECT_FALSE(_level["goalReached"].get<bool>()) << "this line won the level";
    ASSERT_GE(_level["deaths"].get<int>(), 1) << "the character neither died nor won";
    EXPECT_EQ(_level["lastDeath"].get<std::string>().rfind(_killer, 0), 0u)
        << "died by " << _level["lastDeath"] << ", not by the level's " << _killer;
}

// Save entries of a player whose free-pen offer ended long ago and whose next one comes after
// any test: the title's play button leads straight to the hub, no free-pen popup on the way.
inline nlohmann::json FreePenOfferOver() {
    return {{{"key", "LastPenRefresh"}, {"type", "string"}, {"value", "2000-01-01 00:00:00"}},
            {{"key", "NextPenRefresh"}, {"type", "string"}, {"value", "2100-01-01 00:00:00"}}};
}

// Plays the real game headless, one tap at a time: each step runs the whole session again
// from the start with a longer script (runs are deterministic), reads the report, finds the
// next control by name and appends a tap on it. Every run starts from a fresh data folder,
// holding the given save when there is one (a returning player).
class Session {
public:
    explicit Session(const std::string& name, std::string extraArgs = "", nlohmann::json save = {})
        : dir_(FreshDir(name)), extraArgs_(std::move(extraArgs)), save_(std::move(save)) {}

    // _thisRun: more arguments for this run only (a screenshot, say).
    nlohmann::json Run(int frames, const std::string& _thisRun = "") {
        namespace fs = std::filesystem;
        frames_ = frames;
        std::ofstream(dir_ / "script.txt") << script_;
        fs::remove_all(dir_ / "data");
        const std::string data = " --data-dir " + Quote((dir_ / "data").string());
        if (!save_.is_null()) {
            std::ofstream(dir_ / "save.json") << save_.dump();
            auto imported = RunApp("--import-save " + Quote((dir_ / "save.json").string()) + data);
            EXPECT_EQ(imported.exitCode, 0) << imported.output;
        }
        // A small screen keeps the software drawing cheap; the layout scales with it.
        auto run = RunApp("--headless --size 270x480 --frames " + std::to_string(frames) + " --input " +
                          Quote((dir_ / "script.txt").string()) + data + " --report " +
                          Quote((dir_ / "report.json").string()) + " " + extraArgs_ + " " + _thisRun);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        report_ = ReadJson(dir_ / "report.json");
        return report_;
    }

    // The enabled control of that name, one a tap reaches before one covered by another screen.
    std::optional<nlohmann::json> Control(const std::string& name) const {
        std::optional<nlohmann::json> covered;
        for (auto& c : report_["ui"]["controls"]) {
            if (c["name"] != name || !c["enabled"].get<bool>()) continue;
            if (c.value("hittable", true)) return c;
            if (!covered) covered = c;
        }
        return covered;
    }

    // A tap on the control's centre right after the last frame run.
    bool Tap(const std::string& name) {
        auto c = Control(name);
        if (!c) {
            ADD_FAILURE() << "no enabled control '" << name
                          << "' on screen: " << report_["ui"]["controls"].dump();
            return false;
        }
        float x = (*c)["rect"][0].get<float>() + (*c)["rect"][2].get<float>() / 2;
        float y = (*c)["rect"][1].get<float>() + (*c)["rect"][3].get<float>() / 2;
        script_ +=
            std::to_string(frames_ + 1) + " down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        script_ +=
            std::to_string(frames_ + 3) + " up 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return true;
    }
    // A tap at a screen point right after the last frame run.
    void TapAt(float _x, float _y) { Hold(_x, _y, 2); }
    // A press at a screen point right after the last frame run, released `_frames` later.
    void Hold(float _x, float _y, int _frames) {
        const std::string at = " " + std::to_string(_x) + " " + std::to_string(_y) + "\n";
        script_ += std::to_string(frames_ + 1) + " down 0" + at;
        script_ += std::to_string(frames_ + 1 + _frames) + " up 0" + at;
    }
    // A finger put down at the first screen point (at `_frame`, or right after the last frame
    // run), moved to each next point one frame apart and lifted at the last. Returns the frame
    // it is lifted.
    int Drag(const std::vector<std::pair<float, float>>& _points, int _frame = 0) {
        int frame = _frame > 0 ? _frame : frames_ + 1;
        for (size_t i = 0; i < _points.size(); ++i)
            script_ += std::to_string(frame++) + (i == 0 ? " down 0 " : " move 0 ") +
                       std::to_string(_points[i].first) + " " + std::to_string(_points[i].second) + "\n";
        script_ += std::to_string(frame) + " up 0 " + std::to_string(_points.back().first) + " " +
                   std::to_string(_points.back().second) + "\n";
        return frame;
    }
    // The device's back key right after the last frame run.
    void BackKey() { script_ += std::to_string(frames_ + 1) + " key escape\n"; }

    int frames() const { return frames_; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::string extraArgs_;
    nlohmann::json save_;
    std::string script_;
    int frames_ = 0;
    nlohmann::json report_;
};

inline bool Showing(const nlohmann::json& report, const std::string& screen) {
    for (auto& s : report["round"]["screens"])
        if (s == screen) return true;
    return false;
}

}  // namespace larkmoor_test
