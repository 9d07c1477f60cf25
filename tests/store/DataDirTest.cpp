/*
 * Checks how the default data folder is chosen from the environment and how the settings path is
 * built on it. Each folder test sets XDG_DATA_HOME and HOME through ScopedEnv and then calls
 * DefaultDataDir, which must read them afresh each time, since five cases run in one process.
 */
#include "engine/store/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace lark {
namespace {

// Sets or unsets environment variables for the test and restores them afterwards.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. A nullopt removes the variable, while an empty string leaves it set but empty.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Not copied, so the name must outlive the guard; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, FollowsXdgThenHome) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"xdg wins", "/data/xdg", "/home/u", "/data/xdg/larkmoor"},
        {"xdg with trailing slash", "/data/xdg/", "/home/u", "/data/xdg/larkmoor"},
        {"relative xdg is ignored", "rel/xdg", "/home/u", "/home/u/.local/share/larkmoor"},
        {"empty xdg is ignored", "", "/home/u", "/home/u/.local/share/larkmoor"},
        {"no xdg", std::nullopt, "/home/u", "/home/u/.local/share/larkmoor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scoped to the loop body, so each case starts from the original environment.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), c.expected);
    }
}

TEST(DataDir, WithoutUsableHomeStillGivesAnAbsoluteFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", "");
    const std::string dir = DefaultDataDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/') << dir;  // the account's home from the password database
    EXPECT_TRUE(dir.ends_with("/.local/share/larkmoor")) << dir;
}

TEST(DataDir, SettingsFileSitsInTheDataFolder) {
    EXPECT_EQ(SettingsFilePath("/data/larkmoor"), "/data/larkmoor/settings.db");
    // A trailing slash on the folder must not become a double one.
    EXPECT_EQ(SettingsFilePath("/data/larkmoor/"), "/data/larkmoor/settings.db");
}

}  // namespace
}  // namespace lark
