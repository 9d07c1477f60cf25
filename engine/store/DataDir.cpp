/*
 * Works out the player's data folder from the environment, then the account database, and builds
 * paths as text without creating anything. The helpers return an empty string for "no answer",
 * which sends DefaultDataDir on to its next choice.
 */
#include "engine/store/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace lark {

namespace {

constexpr const char* kAppFolder = "larkmoor";

// An absolute path from the environment, or empty.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

std::string HomeFromPasswd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no suggested size, hence the fixed fallback.
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* result = nullptr;
    // A zero return with a null result means no such account. pw_dir points into buf, so the
    // return copies it out.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) != 0 || !result || !pw.pw_dir ||
        pw.pw_dir[0] != '/')
        return {};
    return pw.pw_dir;
}

}  // namespace

std::string DefaultDataDir() {
    namespace fs = std::filesystem;
    std::string xdg = AbsoluteEnv("XDG_DATA_HOME");
    if (!xdg.empty()) return (fs::path(xdg) / kAppFolder).string();
    std::string home = AbsoluteEnv("HOME");
    if (home.empty()) home = HomeFromPasswd();
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / kAppFolder).string();
    return kAppFolder;
}

std::string SettingsFilePath(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / kSettingsFileName).string();
}

}  // namespace lark
