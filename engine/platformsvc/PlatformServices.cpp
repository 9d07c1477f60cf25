#include "engine/platformsvc/PlatformServices.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platformsvc/AdsSimulated.h"
#include "engine/platformsvc/AnalyticsLocal.h"

namespace lark {

namespace {

std::optional<AdsMode> g_modeOverride;

// The object in the file, or none when the file is absent or unusable (logged).
std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file);
    if (!in) {
        Log::Warning("Cannot read " + file.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning(file.string() + " is not a JSON object; its settings are ignored");
        return std::nullopt;
    }
    return j;
}

void ReadString(const nlohmann::json& j, const char* key, std::string& out,
                const std::filesystem::path& file) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        Log::Warning(file.string() + ": \"" + key + "\" must be text");
}

void ReadSeconds(const nlohmann::json& j, const char* key, float& out, const std::filesystem::path& file) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number() && it->get<double>() >= 0)
        out = it->get<float>();
    else
        Log::Warning(file.string() + ": \"" + key + "\" must be a number of seconds, 0 or more");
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
        std::string mode(AdsModeName(c.adsMode));
        ReadString(*j, "mode", mode, adsFile);
        if (auto m = ParseAdsMode(mode))
            c.adsMode = *m;
        else
            Log::Warning(adsFile.string() + ": unknown mode \"" + mode + "\" (none, instant or normal)");
        ReadString(*j, "appKeyAndroid", c.adsKeyAndroid, adsFile);
        ReadString(*j, "appKeyIos", c.adsKeyIos, adsFile);
        ReadSeconds(*j, "rewardedSeconds", c.rewardedSeconds, adsFile);
        ReadSeconds(*j, "interstitialSeconds", c.interstitialSeconds, adsFile);
    }
    const auto attributionFile = dataDir / "attribution.json";
    if (auto j = ReadObject(attributionFile)) ReadString(*j, "key", c.attributionKey, attributionFile);
    const auto platformFile = dataDir / "platform.json";
    if (auto j = ReadObject(platformFile)) {
        ReadString(*j, "platform", c.platform, platformFile);
        if (c.platform != "android" && c.platform != "ios") {
            Log::Warning(platformFile.string() + ": platform must be \"android\" or \"ios\"");
            c.platform = "android";
        }
    }
    if (g_modeOverride) c.adsMode = *g_modeOverride;
    return c;
}

PlatformServices& PlatformServices::Current() {
    static PlatformServices current;
    return current;
}

ScopedPlatformServices::ScopedPlatformServices(PlatformServices services)
    : previous_(PlatformServices::Current()) {
    PlatformServices::Current() = std::move(services);
}

ScopedPlatformServices::~ScopedPlatformServices() {
    PlatformServices::Current() = std::move(previous_);
}

LocalPlatformServices::LocalPlatformServices(const std::filesystem::path& dataDir)
    : config_(LoadPlatformServiceConfig(dataDir)),
      log_(std::make_unique<EventLog>(dataDir.empty() ? std::filesystem::path{} : AnalyticsLogPath(dataDir))),
      ads_(std::make_unique<SimulatedAds>(config_.adsMode)),
      analytics_(std::make_unique<LocalAnalytics>(*log_)),
      attribution_(std::make_unique<LocalAttribution>(*log_)),
      social_(std::make_unique<LocalSocial>(*log_)) {
    ads_->rewardedSeconds = config_.rewardedSeconds;
    ads_->interstitialSeconds = config_.interstitialSeconds;
}

LocalPlatformServices::~LocalPlatformServices() = default;

PlatformServices LocalPlatformServices::services() const {
    PlatformServices s;
    s.ads = ads_.get();
    s.analytics = analytics_.get();
    s.attribution = attribution_.get();
    s.social = social_.get();
    s.config = config_;
    return s;
}

}  // namespace lark
