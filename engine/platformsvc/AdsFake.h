#pragma once
// An advertising service for tests: it records every call, offers what the test says is
// available, and reports events only when the test fires them.

#include <string>
#include <vector>

#include "engine/platformsvc/AdsService.h"

namespace lark {

class FakeAds final : public AdsService {
public:
    // What the test makes available.
    bool rewardedAvailable = true;
    bool interstitialReady = false;

    // What was asked.
    std::string initKey;
    int validateCalls = 0;
    std::vector<std::string> rewardedShown;  // placements
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int bannerLoads = 0;
    int bannerHides = 0;
    bool bannerShowing = false;
    std::vector<bool> pauses;
    bool showing = false;

    void Init(std::string_view appKey) override { initKey.assign(appKey); }
    void ValidateIntegration() override { ++validateCalls; }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo(std::string_view placement) override { rewardedShown.emplace_back(placement); }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void LoadInterstitial() override { ++interstitialLoads; }
    void ShowInterstitial() override { ++interstitialShows; }
    void LoadBanner() override {
        ++bannerLoads;
        bannerShowing = true;
    }
    void HideBanner() override {
        ++bannerHides;
        bannerShowing = false;
    }
    bool IsBannerShowing() const override { return bannerShowing; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    bool IsAdShowing() const override { return showing; }
    std::string_view Describe() const override { return "fake"; }

    // The provider's events, when the test wants them.
    void FireOpened(AdFormat format = AdFormat::RewardedVideo) {
        showing = true;
        NotifyOpened(format);
    }
    void FireRewardConfirmed(const std::string& placement = "") { NotifyRewardConfirmed(placement); }
    void FireClosed(AdFormat format = AdFormat::RewardedVideo) {
        showing = false;
        NotifyClosed(format);
    }
};

}  // namespace lark
