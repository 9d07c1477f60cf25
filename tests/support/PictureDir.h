#pragma once
// Where tests write the pictures people look at: LARKMOOR_SCREENSHOT_DIR when set, else the
// build tree's test-pictures folder, so two checkouts testing at once never overwrite each
// other's pictures.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lark::test {

inline std::filesystem::path PictureDir(const std::string& _sub = {}) {
    const char* env = std::getenv("LARKMOOR_SCREENSHOT_DIR");
    std::filesystem::path out =
        env ? std::filesystem::path(env) : std::filesystem::path(LARKMOOR_TEST_PICTURES);
    if (!_sub.empty()) out /= _sub;
    std::filesystem::create_directories(out);
    return out;
}

}  // namespace lark::test
