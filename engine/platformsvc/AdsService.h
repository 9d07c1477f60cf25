#pragma once
// The advertising service: rewarded videos shown for a placement, interstitials that are
// loaded and then shown, and a standard banner at the bottom of the screen. Whoever shows
// adverts subscribes to what the provider reports: a reward confirmed, an advert opened, an
// advert closed. Providers call listeners on the main thread.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace lark {

// How the local provider behaves: nothing available, adverts that open and close at once
// (confirming the reward), or a house screen with a countdown that must be watched.
enum class AdsMode { None, Instant, Normal };
std::string_view AdsModeName(AdsMode mode);
std::optional<AdsMode> ParseAdsMode(std::string_view text);

enum class AdFormat { RewardedVideo, Interstitial };

class AdsService {
public:
    struct Listener {
        std::function<void(const std::string& placement)> rewardConfirmed;
        std::function<void(AdFormat)> opened;
        std::function<void(AdFormat)> closed;
    };

    AdsService() = default;
    virtual ~AdsService() = default;
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    virtual void Init(std::string_view appKey) = 0;
    // Asks the provider to check its own set-up (logs what it finds).
    virtual void ValidateIntegration() = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;

    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    // Does nothing unless an interstitial is ready.
    virtual void ShowInterstitial() = 0;

    // Loads a standard-size banner at the bottom of the screen; it shows once loaded.
    virtual void LoadBanner() = 0;
    virtual void HideBanner() = 0;
    // Loaded or loading and not hidden.
    virtual bool IsBannerShowing() const = 0;
    // The strip a standard 320x50 banner takes along the bottom of a screen of that size
    // (pixels): scaled to the screen's width, never more than an eighth of its height.
    static float StandardBannerHeight(Vec2 screen) {
        return std::min(std::round(screen.x * 50.0f / 320.0f), screen.y / 8.0f);
    }
    // The room to leave the banner at the bottom of the screen: kept from the moment it is
    // asked for, so nothing jumps when it arrives.
    virtual float BannerHeight(Vec2 screen) const {
        return IsBannerShowing() ? StandardBannerHeight(screen) : 0;
    }

    virtual void OnApplicationPause(bool paused) = 0;

    // An advert is on screen.
    virtual bool IsAdShowing() const = 0;
    // For the run report.
    virtual std::string_view Describe() const = 0;

    // Returns a handle for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int handle);

protected:
    void NotifyRewardConfirmed(const std::string& placement);
    void NotifyOpened(AdFormat format);
    void NotifyClosed(AdFormat format);

private:
    // Listeners may add or remove listeners while being told.
    template <class F>
    void Each(F&& f);
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
};

}  // namespace lark
