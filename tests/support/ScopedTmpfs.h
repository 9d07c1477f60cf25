#pragma once
// A small tmpfs mounted on a folder for as long as the object lives, where the machine lets a
// test mount one (root with the right to mount); ok() says whether it did. Used to give the
// game a truly read-only or truly full data folder.

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace lark::test {

class ScopedTmpfs {
public:
    ScopedTmpfs(const std::filesystem::path& _at, int _kilobytes)
        : at_(_at), options_("size=" + std::to_string(_kilobytes) + "k") {
        std::error_code ec;
        std::filesystem::create_directories(at_, ec);
        ok_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options_.c_str()) == 0;
    }
    ~ScopedTmpfs() {
        if (ok_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

    bool ok() const { return ok_; }
    const std::filesystem::path& path() const { return at_; }

    bool MakeReadOnly() {
        return ok_ && ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
    }
    bool MakeWritable() {
        return ok_ && ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT, options_.c_str()) == 0;
    }
    // Writes a filler file until the file system is full.
    void Fill() {
        std::FILE* f = std::fopen((at_ / "filler").c_str(), "wb");
        if (!f) return;
        static const char block[4096] = {};
        while (std::fwrite(block, 1, sizeof block, f) == sizeof block && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    void Unfill() {
        std::error_code ec;
        std::filesystem::remove(at_ / "filler", ec);
    }

private:
    std::filesystem::path at_;
    std::string options_;
    bool ok_ = false;
};

}  // namespace lark::test
