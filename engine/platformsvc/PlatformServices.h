#pragma once
// The platform services the game reaches (adverts, analytics, attribution, social, links) and their
// configuration. The application installs a set before the main scene is built; tests install
// fakes with ScopedPlatformServices. A missing service means "not available": nothing is
// shown and events are dropped.
//
// Configuration lives in the data folder:
//   ads.json          {"mode": "normal", "appKeyAndroid": "…", "appKeyIos": "…",
//                      "rewardedSeconds": 5, "interstitialSeconds": 3}
//   attribution.json  {"key": "…"}
//   platform.json     {"platform": "android"}   (which advertising key counts as ours)
// Absent files or fields keep the defaults below; a malformed file is logged and ignored.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platformsvc/AdsService.h"
#include "engine/platformsvc/AnalyticsService.h"
#include "engine/platformsvc/UrlOpener.h"

namespace lark {

class DesktopNotifications;
class EventLog;
class LocalNotificationService;
class SimulatedAds;

struct PlatformServiceConfig {
    // No real keys ship with the source: these have the right shape and mark a local build.
    static constexpr const char* kDefaultAdsKeyAndroid = "00000000";
    static constexpr const char* kDefaultAdsKeyIos = "00000000";
    static constexpr const char* kDefaultAttributionKey = "00000000000000000000000000000000";

    AdsMode adsMode = AdsMode::Normal;
    std::string platform = "android";
    std::string adsKeyAndroid = kDefaultAdsKeyAndroid;
    std::string adsKeyIos = kDefaultAdsKeyIos;
    std::string attributionKey = kDefaultAttributionKey;
    float rewardedSeconds = 5;
    float interstitialSeconds = 3;

    // The advertising key of the running platform.
    const std::string& AdsKey() const { return platform == "ios" ? adsKeyIos : adsKeyAndroid; }
};

// Reads the files above; then the mode override, when one was set, wins over ads.json.
PlatformServiceConfig LoadPlatformServiceConfig(const std::filesystem::path& dataDir);

// The command line's --ads choice; nullopt clears it.
void SetAdsModeOverride(std::optional<AdsMode> mode);
std::optional<AdsMode> AdsModeOverride();

struct PlatformServices {
    AdsService* ads = nullptr;
    AnalyticsService* analytics = nullptr;
    AttributionService* attribution = nullptr;
    SocialService* social = nullptr;
    UrlOpener* urls = nullptr;
    LocalNotificationService* notifications = nullptr;
    PlatformServiceConfig config;

    static PlatformServices& Current();
};

class ScopedPlatformServices {
public:
    explicit ScopedPlatformServices(PlatformServices services);
    ~ScopedPlatformServices();
    ScopedPlatformServices(const ScopedPlatformServices&) = delete;
    ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;

private:
    PlatformServices previous_;
};

// The desktop set: the simulated advertising provider, the file-backed event services, the
// desktop's link opener (headless: links are only recorded) and its notifications (headless:
// only recorded), configured from the data folder.
// Add ads() to the runtime (after the UI system) and install services() before the scene is
// built.
class LocalPlatformServices {
public:
    explicit LocalPlatformServices(const std::filesystem::path& dataDir, bool headless = false);
    ~LocalPlatformServices();
    LocalPlatformServices(const LocalPlatformServices&) = delete;
    LocalPlatformServices& operator=(const LocalPlatformServices&) = delete;

    SimulatedAds& ads() { return *ads_; }
    EventLog& log() { return *log_; }
    UrlOpener& urls() { return *urls_; }
    // Add to the runtime too: it delivers what falls due while the game is away.
    DesktopNotifications& notifications() { return *notifications_; }
    PlatformServices services() const;

private:
    PlatformServiceConfig config_;
    std::unique_ptr<EventLog> log_;
    std::unique_ptr<SimulatedAds> ads_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<AttributionService> attribution_;
    std::unique_ptr<SocialService> social_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<DesktopNotifications> notifications_;
};

}  // namespace lark
