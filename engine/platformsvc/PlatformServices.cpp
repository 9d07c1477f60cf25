/*
 * Builds the platform configuration from three JSON files in the data folder and assembles the
 * desktop services from it. LocalPlatformServices loads the config first, creates the services
 * with it and hands out plain pointers through services(). The installed set lives in the one
 * instance behind PlatformServices::Current(), which ScopedPlatformServices swaps and later
 * restores. An advert mode override has to be set before the config is loaded, because it is read
 * at that moment.
 */
#include "engine/platformsvc/PlatformServices.h"

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/platformsvc/AdsSimulated.h"
#include "engine/platformsvc/AnalyticsLocal.h"
#include "engine/platformsvc/LocalNotifications.h"

namespace lark {

namespace {

std::optional<AdsMode> g_modeOverride;

// The object in the file, or none when the file is absent or unusable (logged).
std::optional<JsonDocument> ReadObject(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code form keeps a failed lookup from throwing, so it counts as an absent file and
    // logs nothing.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    try {
        JsonDocument doc = JsonDocument::Read(file);
        doc.Root().ExpectObject();
        return doc;
    } catch (const JsonError& e) {
        Log::Warning(std::string(e.what()) + "; its settings are ignored");
        return std::nullopt;
    }
}

// One setting; a value that does not fit is logged and the setting keeps its value.
void ReadString(const JsonDocument& doc, const char* key, std::string& out) {
    try {
        out = doc.Root().String(key, out);
    } catch (const JsonError& e) {
        Log::Warning(e.what());
    }
}

void ReadSeconds(const JsonDocument& doc, const char* key, float& out) {
    try {
        const float seconds = doc.Root().Float(key, out);
        // Fail throws before the assignment below, so -2 in the file is logged and a default of 5
        // stays 5.
        if (seconds < 0) doc.Root().Member(key).Fail("must be a number of seconds, 0 or more");
        out = seconds;
    } catch (const JsonError& e) {
        Log::Warning(e.what());
    }
}

}  // namespace

void SetAdsModeOverride(std::optional<AdsMode> mode) {
    g_modeOverride = mode;
}

std::optional<AdsMode> AdsModeOverride() {
    return g_modeOverride;
}

PlatformServiceConfig LoadPlatformServiceConfig(const std::filesystem::path& dataDir) {
    PlatformServiceConfig c;
    const auto adsFile = dataDir / "ads.json";
    if (auto j = ReadObject(adsFile)) {
        // Starts as the name of the default mode, so a file without the field goes through the
        // same parse.
        std::string mode(AdsModeName(c.adsMode));
        ReadString(*j, "mode", mode);
        if (auto m = ParseAdsMode(mode))
            c.adsMode = *m;
        else
            Log::Warning(adsFile.string() + ": unknown mode \"" + mode + "\" (none, instant or normal)");
        ReadString(*j, "appKeyAndroid", c.adsKeyAndroid);
        ReadString(*j, "appKeyIos", c.adsKeyIos);
        ReadSeconds(*j, "rewardedSeconds", c.rewardedSeconds);
        ReadSeconds(*j, "interstitialSeconds", c.interstitialSeconds);
    }
    const auto attributionFile = dataDir / "attribution.json";
    if (auto j = ReadObject(attributionFile)) ReadString(*j, "key", c.attributionKey);
    const auto platformFile = dataDir / "platform.json";
    if (auto j = ReadObject(platformFile)) {
        ReadString(*j, "platform", c.platform);
        if (c.platform != "android" && c.platform != "ios") {
            Log::Warning(platformFile.string() + ": platform must be \"android\" or \"ios\"");
            c.platform = "android";
        }
    }
    // Applied last and outside the file block, so it wins even when ads.json is absent.
    if (g_modeOverride) c.adsMode = *g_modeOverride;
    return c;
}

PlatformServices& PlatformServices::Current() {
    static PlatformServices current;
    return current;
}

// previous_ takes the current set before the body overwrites it, so nested scopes must end in
// reverse order. The service pointers are borrowed and have to outlive the scope.
ScopedPlatformServices::ScopedPlatformServices(PlatformServices services)
    : previous_(PlatformServices::Current()) {
    PlatformServices::Current() = std::move(services);
}

ScopedPlatformServices::~ScopedPlatformServices() {
    PlatformServices::Current() = std::move(previous_);
}

// Members are built in the order the class declares them: config_ before the adverts that need its
// mode, log_ before the three services that are given it. An empty dataDir gives the log and the
// notifications an empty path.
LocalPlatformServices::LocalPlatformServices(const std::filesystem::path& dataDir, bool headless)
    : config_(LoadPlatformServiceConfig(dataDir)),
      log_(std::make_unique<EventLog>(dataDir.empty() ? std::filesystem::path{} : AnalyticsLogPath(dataDir))),
      ads_(std::make_unique<SimulatedAds>(config_.adsMode)),
      analytics_(std::make_unique<LocalAnalytics>(*log_)),
      attribution_(std::make_unique<LocalAttribution>(*log_)),
      social_(std::make_unique<LocalSocial>(*log_)),
      urls_(headless ? std::unique_ptr<UrlOpener>(std::make_unique<RecordingUrlOpener>())
                     : std::make_unique<DesktopUrlOpener>()),
      notifications_(std::make_unique<DesktopNotifications>(
          dataDir.empty() ? std::filesystem::path{} : dataDir / "notifications.json", headless)) {
    ads_->rewardedSeconds = config_.rewardedSeconds;
    ads_->interstitialSeconds = config_.interstitialSeconds;
}

// Defaulted here, where the types that the header forward-declares are complete, as unique_ptr
// needs.
LocalPlatformServices::~LocalPlatformServices() = default;

// The pointers stay owned by this object and are valid while it lives; the config is a copy.
PlatformServices LocalPlatformServices::services() const {
    PlatformServices s;
    s.ads = ads_.get();
    s.analytics = analytics_.get();
    s.attribution = attribution_.get();
    s.social = social_.get();
    s.urls = urls_.get();
    s.notifications = notifications_.get();
    s.config = config_;
    return s;
}

}  // namespace lark
