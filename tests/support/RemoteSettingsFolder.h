#pragma once
// A data folder whose remote settings file a test edits as a later download would: each edit
// moves the file's modification time on, so a poll sees the change.

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/services/RemoteSettings.h"
#include "tests/support/TempDir.h"

namespace lark::test {

class RemoteSettingsFolder : public TempDir {
public:
    std::filesystem::path File() const { return RemoteSettingsFilePath(path()); }
    std::filesystem::path Cache() const { return RemoteSettingsCachePath(path()); }
    void Edit(const std::string& _text) const {
        const bool existed = std::filesystem::exists(File());
        const auto before =
            existed ? std::filesystem::last_write_time(File()) : std::filesystem::file_time_type{};
        Write("remote_settings.json", _text);
        if (existed) std::filesystem::last_write_time(File(), before + std::chrono::seconds(2));
    }
};

}  // namespace lark::test
