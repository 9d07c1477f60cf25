#pragma once
// Runs the real game binary headless and collects what it printed and reported.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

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

}  // namespace larkmoor_test
