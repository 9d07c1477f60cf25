#pragma once
// Helpers shared by the settings store tests: a private temporary folder and file bytes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/store/MemorySettingsStore.h"
#include "engine/store/SqliteSettingsStore.h"

namespace lark::testing {

// A fresh folder under /tmp (a real disk here), removed with everything in it.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/lark-store-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) ADD_FAILURE() << "mkdtemp failed";
        path_ = made ? made : "/tmp";
    }
    ~TempDir() {
        std::error_code ec;
        if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares a file with the bytes expected, without dumping kilobytes of binary on failure.
inline ::testing::AssertionResult HasBytes(const std::string& path, const std::string& expected) {
    const std::string actual = ReadBytes(path);
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << path << " has " << actual.size() << " bytes, expected "
                                         << expected.size() << "; first difference at byte " << at;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opens a store at path and insists that it is the file-backed one with a clean open.
inline std::unique_ptr<SettingsStore> OpenClean(const std::string& path) {
    StoreOpenReport report;
    auto store = SqliteSettingsStore::Open(path, &report);
    EXPECT_EQ(report.status, StoreOpenStatus::Ok) << report.message;
    EXPECT_NE(dynamic_cast<SqliteSettingsStore*>(store.get()), nullptr);
    return store;
}

}  // namespace lark::testing
