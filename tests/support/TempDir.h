#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lark::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lark-test-XXXXXX").string();
        owned_ = mkdtemp(pattern.data()) != nullptr;
        if (!owned_) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = owned_ ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
    }
    ~TempDir() {
        std::error_code ec;
        if (owned_) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Where a file of that name inside the folder goes.
    std::string File(const std::string& _relative) const { return (path_ / _relative).string(); }
    // Writes a file inside the folder, making the folders on its way.
    std::filesystem::path Write(const std::string& _relative, const std::string& _text) const {
        auto p = path_ / _relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << _text;
        return p;
    }

private:
    std::filesystem::path path_;
    bool owned_ = false;
};

}  // namespace lark::test
