/*
 * Checks links and files before they reach the desktop, launches the opener and records the
 * outcome. Open and OpenFile do the checks and the bookkeeping, then call the virtual Launch,
 * which for the desktop starts a child process per request and keeps its pid until Reap finds that
 * it has ended.
 */
#include "engine/platformsvc/UrlOpener.h"

#include <algorithm>
#include <filesystem>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

extern char** environ;

namespace lark {

bool IsOpenableUrl(std::string_view url) {
    std::string_view rest;
    for (std::string_view scheme : {"https://", "http://"})
        if (url.substr(0, scheme.size()) == scheme) rest = url.substr(scheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '-') return false;
    // Unsigned, so UTF-8 bytes above 0x7F pass instead of comparing as negative numbers.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool UrlOpener::Open(std::string_view url) {
    std::string link(url);
    if (!IsOpenableUrl(link)) {
        Log::Warning("Not opening '" + link + "': only http and https links are opened");
        refused_.push_back(std::move(link));
        return false;
    }
    if (!Launch(link)) {
        refused_.push_back(std::move(link));
        return false;
    }
    Log::Info("Opened link " + link);
    opened_.push_back(std::move(link));
    return true;
}

bool UrlOpener::OpenFile(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file(path);
    const bool plain =
        std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (!plain || !file.is_absolute() || !std::filesystem::is_regular_file(file, ec)) {
        Log::Warning("Not offering '" + path + "': not a file the game wrote");
        return false;
    }
    if (!Launch(path)) return false;
    Log::Info("Offered file " + path);
    files_.push_back(path);
    return true;
}

DesktopUrlOpener::~DesktopUrlOpener() {
    Reap(false);
}

void DesktopUrlOpener::Reap(bool _wait) {
    // With WNOHANG, waitpid returns 0 while the child still runs; a finished child or an error
    // gives nonzero and drops the pid.
    std::erase_if(children_, [_wait](pid_t pid) { return waitpid(pid, nullptr, _wait ? 0 : WNOHANG) != 0; });
}

bool DesktopUrlOpener::Launch(const std::string& url) {
    Reap(false);
    // posix_spawnp takes mutable argument strings, hence the copies.
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Warning("Cannot open '" + url + "': " + program + " did not start (" + std::strerror(error) +
                     ")");
        return false;
    }
    children_.push_back(pid);
    return true;
}

}  // namespace lark
