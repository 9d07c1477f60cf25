/*
 * Keeps calls to the three services in memory, in the order they came, so a test can run code
 * against the interfaces and then read the public fields. Names arrive as views and are copied, so
 * the records outlive the caller's text. Nothing here clears a record; a test starts afresh with a
 * new object.
 */
#pragma once
// Analytics, attribution and social services for tests: they record what they were sent.

#include <optional>
#include <string>
#include <vector>

#include "engine/platformsvc/AnalyticsService.h"

namespace lark {

class FakeAnalytics final : public AnalyticsService {
public:
    struct Design {
        std::string name;
        // Empty for the overload without a value, so a test can tell that call from one that sent
        // 0.
        std::optional<float> value;
    };
    // The three texts stay separate, empty ones included, where LocalAnalytics joins them into one
    // name.
    struct Progression {
        ProgressionStatus status;
        std::string p1, p2, p3;
        int score;
    };
    int initializeCalls = 0;
    std::vector<Design> design;
    std::vector<Progression> progression;
    std::vector<std::string> dimensions;
    std::vector<std::string> custom;

    void Initialize() override { ++initializeCalls; }
    void DesignEvent(std::string_view name) override { design.push_back({std::string(name), std::nullopt}); }
    void DesignEvent(std::string_view name, float value) override {
        design.push_back({std::string(name), value});
    }
    void ProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2,
                          std::string_view p3, int score) override {
        progression.push_back({status, std::string(p1), std::string(p2), std::string(p3), score});
    }
    void SetCustomDimension(std::string_view d) override { dimensions.emplace_back(d); }
    void CustomEvent(std::string_view name) override { custom.emplace_back(name); }

    std::vector<std::string> DesignNames() const {
        std::vector<std::string> names;
        for (const auto& d : design) names.push_back(d.name);
        return names;
    }
};

class FakeAttribution final : public AttributionService {
public:
    std::vector<std::string> connectKeys;
    std::vector<std::string> events;
    void Connect(std::string_view key) override { connectKeys.emplace_back(key); }
    // Derived from the recorded keys, so the first Connect is enough, whatever the key.
    bool IsConnected() const override { return !connectKeys.empty(); }
    void TrackEvent(std::string_view name) override { events.emplace_back(name); }
};

class FakeSocial final : public SocialService {
public:
    // A test may preset this to act as an already initialised service. Activate and LogEvent
    // record without looking at it.
    bool initialized = false;
    int initializeCalls = 0;
    int activateCalls = 0;
    std::vector<std::string> events;
    bool IsInitialized() const override { return initialized; }
    void Initialize() override {
        ++initializeCalls;
        initialized = true;
    }
    void Activate() override { ++activateCalls; }
    void LogEvent(std::string_view name) override { events.emplace_back(name); }
};

}  // namespace lark
