#pragma once
// Runs the real game binary headless and collects what it printed and reported.

#include <sys/wait.h>
#include <unistd.h>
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

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline AppRun RunApp(const std::string& args) {
    std::string cmd =
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + LARKMOOR_BINARY + " " + args + " 2>&1";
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
