#pragma once
// Helpers shared by the settings store tests: a private temporary folder and file bytes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/store/MemorySettingsStore.h"
#include "engine/store/SqliteSettingsStore.h"
#include "tests/support/TempDir.h"

namespace lark::testing {

using lark::test::TempDir;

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
