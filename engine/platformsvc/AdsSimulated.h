#pragma once
// A local advertising provider for desktop runs. Its mode decides what it offers:
//   none     nothing is ever available and no banner loads;
//   instant  an advert opens when shown and closes at the start of the next frame, a
//            rewarded one confirming its reward first (headless runs and play tests);
//   normal   a full-screen house advert with a countdown and a close button. A rewarded
//            video confirms its reward only when the countdown has run out; closing it early
//            gives nothing. An interstitial offers its close button once its countdown is
//            over. The banner is a strip along the bottom of the screen.
// Add it to the runtime after the UI system: it draws on top of everything and, while a
// house advert is up, marks the pointer as taken so the drawing below ignores it.

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/platformsvc/AdsService.h"
#include "engine/runtime/Runtime.h"

namespace lark {

class FontLibrary;
class Input;
class Renderer;

// Where the house screen puts its parts on a screen of a given size (pixels, y down).
struct HouseAdLayout {
    Rect closeButton;
    Rect banner;
    Rect title;
    Rect countdown;
    static HouseAdLayout For(Vec2 screen);
};

class SimulatedAds final : public AdsService, public RuntimeSystem {
public:
    explicit SimulatedAds(AdsMode mode = AdsMode::Normal);

    AdsMode mode() const { return mode_; }
    // Takes effect for the next advert; one on screen carries on.
    void SetMode(AdsMode mode);

    // Lengths, in real seconds.
    float rewardedSeconds = 5;
    float interstitialSeconds = 3;
    float interstitialLoadSeconds = 1;
    float bannerLoadSeconds = 0.5f;

    // Drawing and pointer handling; any may be null (then it draws or listens to nothing;
    // a null input means Input::Current()).
    void SetScreen(Renderer* renderer, FontLibrary* fonts, Input* input);
    // Used when there is no renderer to ask.
    Vec2 screenSize{480, 800};

    // AdsService
    void Init(std::string_view appKey) override;
    void ValidateIntegration() override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(std::string_view placement) override;
    bool IsInterstitialReady() const override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void LoadBanner() override;
    void HideBanner() override;
    bool IsBannerShowing() const override { return banner_ != Banner::Hidden; }
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    bool IsAdShowing() const override { return screen_.has_value(); }
    std::string_view Describe() const override { return AdsModeName(mode_); }

    // The house screen, for drawing, tests and tools.
    struct ScreenState {
        AdFormat format = AdFormat::RewardedVideo;
        std::string placement;
        float elapsed = 0;
        float length = 0;
        bool rewardConfirmed = false;
        float SecondsLeft() const { return length > elapsed ? length - elapsed : 0; }
    };
    const std::optional<ScreenState>& screen() const { return screen_; }
    // Loaded and on screen (not still loading).
    bool BannerVisible() const { return banner_ == Banner::Shown; }
    const std::string& appKey() const { return appKey_; }

    // Advances the provider's clock (real time; nothing moves while paused).
    void Tick(float dt);
    // The close button: ends the advert when it is offered.
    void PressClose();
    bool CloseOffered() const;

    // RuntimeSystem: ticks and handles the close button at the start of the frame, draws
    // at its end.
    void SampleInput(Runtime& runtime) override;
    void Render(Runtime& runtime) override;
    // Draws the current house screen and banner with the given renderer (a frame must be
    // open).
    void Draw(Renderer& renderer, FontLibrary* fonts) const;

private:
    enum class Banner { Hidden, Loading, Shown };
    Vec2 ScreenSize() const;
    void Open(AdFormat format, std::string_view placement, float length);
    void Close();

    AdsMode mode_;
    std::string appKey_;
    std::optional<ScreenState> screen_;
    bool interstitialReady_ = false;
    float interstitialLoadLeft_ = -1;  // < 0: not loading
    Banner banner_ = Banner::Hidden;
    float bannerLoadLeft_ = 0;
    bool paused_ = false;
    bool closePressed_ = false;  // a press began on the close button
    bool bannerPressed_ = false;
    Renderer* renderer_ = nullptr;
    FontLibrary* fonts_ = nullptr;
    Input* input_ = nullptr;
};

}  // namespace lark
