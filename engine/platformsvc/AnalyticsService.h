#pragma once
// The analytics service (design events with an optional value, progression events, a custom
// dimension, plain custom events), and beside it the attribution and social services, which
// each take plain event names.

#include <string_view>

namespace lark {

enum class ProgressionStatus { Start, Complete, Fail };
std::string_view ProgressionStatusName(ProgressionStatus status);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual void DesignEvent(std::string_view name) = 0;
    virtual void DesignEvent(std::string_view name, float value) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view progression1,
                                  std::string_view progression2, std::string_view progression3,
                                  int score) = 0;
    virtual void SetCustomDimension(std::string_view dimension) = 0;
    // The platform's own event kind, outside the design events.
    virtual void CustomEvent(std::string_view name) = 0;
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    // Connecting again (after a pause) is allowed and expected.
    virtual void Connect(std::string_view key) = 0;
    virtual bool IsConnected() const = 0;
    virtual void TrackEvent(std::string_view name) = 0;
};

class SocialService {
public:
    virtual ~SocialService() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    // Marks the application active (a session starts); needs Initialize first.
    virtual void Activate() = 0;
    virtual void LogEvent(std::string_view name) = 0;
};

}  // namespace lark
