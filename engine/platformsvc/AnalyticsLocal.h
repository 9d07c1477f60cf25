#pragma once
// Desktop analytics, attribution and social services: every event becomes one JSON line in a
// file of the data folder, written and flushed at once so a crash loses nothing already sent:
//
//   {"time":"2024-03-01
//   12:00:00","service":"analytics","kind":"design","name":"LevelComplete:L_0","value":null}
//
// "kind" is design, progression, dimension, custom, event (attribution and social) or
// session (initialise, connect, activate). Progression lines are named
// "Start:12" (status, then the non-empty progression texts joined by ':') and carry the score.

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platformsvc/AnalyticsService.h"

namespace lark {

class EventLog {
public:
    // An empty path keeps only the counts (nothing is written).
    explicit EventLog(std::filesystem::path path);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void Append(std::string_view service, std::string_view kind, std::string_view name,
                std::optional<double> value = std::nullopt);

    const std::filesystem::path& path() const { return path_; }
    // Events by service, then by name (session lines are not counted).
    using Counts = std::map<std::string, std::map<std::string, int, std::less<>>, std::less<>>;
    const Counts& counts() const { return counts_; }
    int total() const { return total_; }

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    Counts counts_;
    int total_ = 0;
};

// analytics.jsonl inside the data folder.
std::filesystem::path AnalyticsLogPath(const std::filesystem::path& dataDir);

class LocalAnalytics final : public AnalyticsService {
public:
    explicit LocalAnalytics(EventLog& log) : log_(log) {}
    void Initialize() override;
    void DesignEvent(std::string_view name) override;
    void DesignEvent(std::string_view name, float value) override;
    void ProgressionEvent(ProgressionStatus status, std::string_view progression1,
                          std::string_view progression2, std::string_view progression3, int score) override;
    void SetCustomDimension(std::string_view dimension) override;
    void CustomEvent(std::string_view name) override;

private:
    EventLog& log_;
    std::string scratch_;
};

class LocalAttribution final : public AttributionService {
public:
    explicit LocalAttribution(EventLog& log) : log_(log) {}
    void Connect(std::string_view key) override;
    bool IsConnected() const override { return connected_; }
    void TrackEvent(std::string_view name) override;

private:
    EventLog& log_;
    bool connected_ = false;
};

class LocalSocial final : public SocialService {
public:
    explicit LocalSocial(EventLog& log) : log_(log) {}
    bool IsInitialized() const override { return initialized_; }
    void Initialize() override;
    void Activate() override;
    void LogEvent(std::string_view name) override;

private:
    EventLog& log_;
    bool initialized_ = false;
};

}  // namespace lark
