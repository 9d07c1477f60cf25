/*
 * Turns analytics, attribution and social calls into lines of one shared event log. The three
 * services hold the same kind of reference to an EventLog and pass it a service, kind and name, so
 * the log must outlive them. Append counts the event first and then writes it, which keeps the
 * counts working when there is no file.
 */
#include "engine/platformsvc/AnalyticsLocal.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/PlatformClock.h"

namespace lark {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "Start";
}

std::filesystem::path AnalyticsLogPath(const std::filesystem::path& dataDir) {
    return dataDir / "analytics.jsonl";
}

EventLog::EventLog(std::filesystem::path path) : path_(std::move(path)) {
    if (path_.empty()) return;
    std::error_code ec;
    // An error here is not examined, because the open below fails too if the folder is missing.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // Append mode keeps the lines of earlier runs.
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
        failed_ = true;
        Log::Warning("Analytics log " + path_.string() + " cannot be opened; events are only counted");
    }
}

EventLog::~EventLog() {
    if (file_) std::fclose(file_);
}

void EventLog::Append(std::string_view service, std::string_view kind, std::string_view name,
                      std::optional<double> value) {
    if (kind != "session") {
        auto s = counts_.find(service);
        // Looking up by view builds a string only for a new key. Kinds are not part of the key: a
        // design and a custom event of the same name share one analytics count.
        if (s == counts_.end()) s = counts_.emplace(std::string(service), Counts::mapped_type{}).first;
        auto n = s->second.find(name);
        if (n == s->second.end()) n = s->second.emplace(std::string(name), 0).first;
        ++n->second;
        ++total_;
    }
    if (!file_) return;
    nlohmann::json line;
    line["time"] = FormatDateTime(PlatformClock::Current().Now());
    line["service"] = service;
    line["kind"] = kind;
    line["name"] = name;
    // JSON has no form for NaN or infinity, so they are written like a missing value.
    if (value && std::isfinite(*value))
        line["value"] = *value;
    else
        line["value"] = nullptr;
    // Names are game text; never let a stray byte stop the line from being written.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Only the first failure is logged, but later events still try to write.
    if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        if (!failed_) Log::Warning("Analytics log " + path_.string() + " cannot be written");
        failed_ = true;
    }
}

void LocalAnalytics::Initialize() {
    log_.Append("analytics", "session", "initialize");
}

void LocalAnalytics::DesignEvent(std::string_view name) {
    log_.Append("analytics", "design", name);
}

void LocalAnalytics::DesignEvent(std::string_view name, float value) {
    // The float is widened to double, so 0.1f appears in the file as 0.10000000149011612.
    log_.Append("analytics", "design", name, value);
}

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view progression1,
                                      std::string_view progression2, std::string_view progression3,
                                      int score) {
    // Complete with "12", "" and "3" becomes "Complete:12:3"; an empty text leaves no gap to show
    // its place. The member string is reused to save allocations.
    scratch_.assign(ProgressionStatusName(status));
    for (std::string_view p : {progression1, progression2, progression3}) {
        if (p.empty()) continue;
        scratch_ += ':';
        scratch_ += p;
    }
    log_.Append("analytics", "progression", scratch_, score);
}

void LocalAnalytics::SetCustomDimension(std::string_view dimension) {
    log_.Append("analytics", "dimension", dimension);
}

void LocalAnalytics::CustomEvent(std::string_view name) {
    log_.Append("analytics", "custom", name);
}

void LocalAttribution::Connect(std::string_view key) {
    // Nothing sets this back to false, and each repeated call adds another session line.
    connected_ = true;
    log_.Append("attribution", "session", "connect");
    (void)key;  // the key only identifies the app to a real service
}

void LocalAttribution::TrackEvent(std::string_view name) {
    log_.Append("attribution", "event", name);
}

void LocalSocial::Initialize() {
    initialized_ = true;
    log_.Append("social", "session", "initialize");
}

void LocalSocial::Activate() {
    // An early activation is dropped, not queued, so the caller must activate again after
    // Initialize.
    if (!initialized_) {
        Log::Warning("Social service activated before it was initialised");
        return;
    }
    log_.Append("social", "session", "activate");
}

void LocalSocial::LogEvent(std::string_view name) {
    log_.Append("social", "event", name);
}

}  // namespace lark
