/*
 * Acts out rewarded videos, interstitials and a banner with timers instead of an advert network.
 * The Show and Load calls set state: at most one full-screen advert sits in screen_, while banner_
 * and interstitialLoadLeft_ track the loads. Tick moves that state on, and SampleInput calls it
 * before reading the pointer; Render then draws what is left. Adverts start in Open and end in
 * Close, and both change the state before they notify. HouseAdLayout feeds drawing and hit testing
 * alike, so the close button answers where it is seen.
 */
#include "engine/platformsvc/AdsSimulated.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace lark {

namespace {
const Color kBackdrop{0.13f, 0.11f, 0.16f, 0.96f};
const Color kCard{0.96f, 0.93f, 0.86f, 1};
const Color kInk{0.13f, 0.11f, 0.16f, 1};
const Color kAccent{0.91f, 0.45f, 0.27f, 1};
const Color kMuted{0.55f, 0.52f, 0.50f, 1};
// Whiter than the paper the game is drawn on, so the strip reads as something else.
const Color kBanner{1, 0.99f, 0.96f, 1};
}  // namespace

// Sizes follow the screen. At 480 by 800 the button side is 0.11 * 480 = 52.8 and the margin
// 18.48, so the button starts at x = 480 - 18.48 - 52.8 = 408.72. The 44 pixel floor takes over
// once the shorter side is under 400.
HouseAdLayout HouseAdLayout::For(Vec2 screen) {
    HouseAdLayout l;
    const float w = screen.x, h = screen.y;
    const float side = std::max(44.0f, 0.11f * std::min(w, h));
    const float margin = side * 0.35f;
    l.closeButton = {w - margin - side, margin, side, side};
    const float bannerHeight = AdsService::StandardBannerHeight(screen);
    l.banner = {0, h - bannerHeight, w, bannerHeight};
    l.title = {w * 0.1f, h * 0.30f, w * 0.8f, h * 0.12f};
    l.countdown = {w * 0.1f, h * 0.52f, w * 0.8f, h * 0.08f};
    return l;
}

SimulatedAds::SimulatedAds(AdsMode mode) : mode_(mode) {}

void SimulatedAds::SetMode(AdsMode mode) {
    mode_ = mode;
    // Withdraws a loaded or loading interstitial and the banner, so returning to another mode
    // needs fresh Load calls.
    if (mode_ == AdsMode::None) {
        interstitialReady_ = false;
        interstitialLoadLeft_ = -1;
        banner_ = Banner::Hidden;
    }
}

void SimulatedAds::SetScreen(Renderer* renderer, FontLibrary* fonts, Input* input) {
    renderer_ = renderer;
    fonts_ = fonts;
    input_ = input;
}

void SimulatedAds::Init(std::string_view appKey) {
    appKey_.assign(appKey);
    Log::Info("House adverts ready (mode " + std::string(AdsModeName(mode_)) + ")");
}

void SimulatedAds::ValidateIntegration() {
    const bool shaped = appKey_.size() == 8 && std::all_of(appKey_.begin(), appKey_.end(), [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                        });
    // A malformed key is only reported; no mode refuses to show adverts because of it.
    if (!shaped) Log::Warning("Advertising key \"" + appKey_ + "\" is not 8 hexadecimal characters");
}

bool SimulatedAds::IsRewardedVideoAvailable() const {
    // A rewarded video needs no load, but only one full-screen advert can be up at a time.
    return mode_ != AdsMode::None && !screen_;
}

void SimulatedAds::ShowRewardedVideo(std::string_view placement) {
    if (!IsRewardedVideoAvailable()) {
        Log::Warning("No rewarded video to show for " + std::string(placement));
        return;
    }
    Open(AdFormat::RewardedVideo, placement, rewardedSeconds);
}

bool SimulatedAds::IsInterstitialReady() const {
    return mode_ != AdsMode::None && interstitialReady_;
}

void SimulatedAds::LoadInterstitial() {
    // A repeated call while loading or ready changes nothing; without this check it would restart
    // the countdown.
    if (mode_ == AdsMode::None || interstitialReady_ || interstitialLoadLeft_ >= 0) return;
    if (mode_ == AdsMode::Instant)
        interstitialReady_ = true;
    else
        interstitialLoadLeft_ = interstitialLoadSeconds;
}

void SimulatedAds::ShowInterstitial() {
    // Refused while another advert is up, and the loaded interstitial stays ready for a later
    // call.
    if (!IsInterstitialReady() || screen_) return;
    // Each load pays for one showing. The flag is cleared before Open because Open notifies, and a
    // listener may already ask for the next load there.
    interstitialReady_ = false;
    Open(AdFormat::Interstitial, "", interstitialSeconds);
}

void SimulatedAds::LoadBanner() {
    if (mode_ == AdsMode::None) {
        Log::Info("No banner to load");
        return;
    }
    if (banner_ != Banner::Hidden) return;
    if (mode_ == AdsMode::Instant) {
        banner_ = Banner::Shown;
    } else {
        banner_ = Banner::Loading;
        bannerLoadLeft_ = bannerLoadSeconds;
    }
}

void SimulatedAds::HideBanner() {
    banner_ = Banner::Hidden;
    bannerPressed_ = false;
}

void SimulatedAds::Open(AdFormat format, std::string_view placement, float length) {
    ScreenState s;
    s.format = format;
    s.placement.assign(placement);
    // A negative length becomes 0, which counts as a countdown that is already over.
    s.length = std::max(0.0f, length);
    screen_ = std::move(s);
    // A press begun before this advert opened must not count as a press on its close button.
    closePressed_ = false;
    NotifyOpened(format);
}

void SimulatedAds::Close() {
    if (!screen_) return;
    // The format is copied out because reset destroys the state it lives in. Listeners are told
    // last, so they already see no advert showing.
    const AdFormat format = screen_->format;
    screen_.reset();
    closePressed_ = false;
    NotifyClosed(format);
}

bool SimulatedAds::CloseOffered() const {
    if (!screen_) return false;
    // A rewarded video may be left at any moment; whether the reward was earned is tracked apart,
    // in rewardConfirmed.
    if (screen_->format == AdFormat::RewardedVideo) return true;
    return screen_->elapsed >= screen_->length;
}

void SimulatedAds::PressClose() {
    if (CloseOffered()) Close();
}

void SimulatedAds::Tick(float dt) {
    if (paused_) return;
    // Zero still means loading, so the load ends below zero: a 1 s load with 0.5 s ticks goes 0.5,
    // 0, -0.5 and is ready on the third tick.
    if (interstitialLoadLeft_ >= 0) {
        interstitialLoadLeft_ -= dt;
        if (interstitialLoadLeft_ < 0) interstitialReady_ = mode_ != AdsMode::None;
    }
    if (banner_ == Banner::Loading) {
        bannerLoadLeft_ -= dt;
        if (bannerLoadLeft_ <= 0) banner_ = Banner::Shown;
    }
    if (!screen_) return;
    // The length is ignored here: the first unpaused tick after Open ends the advert.
    if (mode_ == AdsMode::Instant) {
        if (screen_->format == AdFormat::RewardedVideo) {
            screen_->rewardConfirmed = true;
            // A copy, since a listener may close the advert during the call and so destroy the
            // string in screen_. Close then finds nothing to do.
            const std::string placement = screen_->placement;
            NotifyRewardConfirmed(placement);
        }
        Close();
        return;
    }
    // Elapsed time never runs backwards and stops exactly at the length, so the comparison below
    // holds once the countdown is done.
    screen_->elapsed = std::min(screen_->elapsed + std::max(0.0f, dt), std::max(screen_->length, 0.0f));
    if (screen_->format == AdFormat::RewardedVideo && !screen_->rewardConfirmed &&
        screen_->elapsed >= screen_->length) {
        // Set before notifying, so the reward is confirmed once however long the advert stays
        // open.
        screen_->rewardConfirmed = true;
        const std::string placement = screen_->placement;
        NotifyRewardConfirmed(placement);
    }
}

Vec2 SimulatedAds::ScreenSize() const {
    if (renderer_) {
        const Vec2Int s = renderer_->Size();
        return {static_cast<float>(s.x), static_cast<float>(s.y)};
    }
    return screenSize;
}

void SimulatedAds::SampleInput(Runtime& runtime) {
    // Unscaled time keeps adverts running when game time is slowed or stopped. Ticking first means
    // an advert that ends here no longer takes this frame's pointer.
    Tick(runtime.time().unscaledDeltaTime());
    Input* input = input_ ? input_ : Input::Current();
    if (!input) return;
    const HouseAdLayout layout = HouseAdLayout::For(ScreenSize());
    const Vec2 p = input->pointerPosition();
    if (screen_) {
        // The whole screen belongs to the advert: nothing underneath sees the press.
        input->SetPointerOverUI(true);
        // A tap must begin and end on the button, so sliding off before release cancels it. Down
        // is handled before up, which lets both arrive in one frame.
        if (input->GetPointerDown()) closePressed_ = layout.closeButton.Contains(p);
        if (input->GetPointerUp()) {
            const bool tapped = closePressed_ && layout.closeButton.Contains(p);
            closePressed_ = false;
            if (tapped) PressClose();
        }
        return;
    }
    if (banner_ == Banner::Shown) {
        if (input->GetPointerDown()) bannerPressed_ = layout.banner.Contains(p);
        // Only a press that began on the banner is withheld from the game, up to and including the
        // frame of its release; that is why the flag is cleared afterwards.
        if (bannerPressed_ && (input->GetPointer() || input->GetPointerUp())) input->SetPointerOverUI(true);
        if (input->GetPointerUp()) bannerPressed_ = false;
    }
}

void SimulatedAds::Render(Runtime&) {
    if (renderer_ && renderer_->InFrame()) Draw(*renderer_, fonts_);
}

void SimulatedAds::Draw(Renderer& g, FontLibrary* fonts) const {
    if (!screen_ && banner_ != Banner::Shown) return;
    const Vec2 size = ScreenSize();
    const HouseAdLayout layout = HouseAdLayout::For(size);
    g.SetSpace(DrawSpace::Screen);
    // Transform and clip left over from earlier drawing would otherwise shift or cut the advert.
    g.ResetTransform();
    g.SetClipRect(std::nullopt);

    TextStyle style;
    style.role = FontRole::Display;
    style.autoSize = true;
    style.color = kInk;

    if (!screen_) {
        g.FillRect(layout.banner, kBanner);
        g.FillRect({layout.banner.x, layout.banner.y, layout.banner.width, 2}, kAccent);
        if (fonts) {
            style.maxSize = layout.banner.height * 0.45f;
            g.DrawText(*fonts, "Larkmoor - house advert", style, layout.banner);
        }
        return;
    }

    g.FillRect({0, 0, size.x, size.y}, kBackdrop);
    // The card is inset by 6% of the width on both sides: at 480 wide, 28.8 pixels each, leaving
    // 422.4.
    const float cardMargin = size.x * 0.06f;
    g.FillRect({cardMargin, size.y * 0.22f, size.x - 2 * cardMargin, size.y * 0.46f}, kCard, size.x * 0.04f);

    // The close button: a ring with a cross, grey until it may be used.
    const Rect& b = layout.closeButton;
    const Vec2 c{b.x + b.width / 2, b.y + b.height / 2};
    const Color buttonColor = CloseOffered() ? kCard : kMuted;
    g.FillCircle(c, b.width / 2, buttonColor);
    const float arm = b.width * 0.22f;
    g.DrawLine({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, b.width * 0.09f, kInk);
    g.DrawLine({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, b.width * 0.09f, kInk);

    // Progress along the bottom of the card.
    const float progress = screen_->length > 0 ? screen_->elapsed / screen_->length : 1.0f;
    const Rect bar{cardMargin * 2, size.y * 0.62f, size.x - 4 * cardMargin, size.y * 0.015f};
    g.FillRect(bar, kMuted, bar.height / 2);
    // With 2 of 5 seconds gone the fill is 0.4 of the bar. A zero length counts as full, which
    // avoids dividing by zero.
    g.FillRect({bar.x, bar.y, bar.width * std::clamp(progress, 0.0f, 1.0f), bar.height}, kAccent,
               bar.height / 2);

    // Without fonts the shapes above are still drawn and only the text is left out.
    if (!fonts) return;
    style.maxSize = layout.title.height * 0.6f;
    g.DrawText(*fonts, "Larkmoor", style, layout.title);

    char text[64];
    // Rounded up, so 2.1 s left reads 3 and 0 appears only when the countdown is over.
    const int secondsLeft = static_cast<int>(std::ceil(screen_->SecondsLeft()));
    if (screen_->format == AdFormat::RewardedVideo) {
        if (screen_->rewardConfirmed)
            std::snprintf(text, sizeof text, "Reward earned - close to collect");
        else
            std::snprintf(text, sizeof text, "Reward in %d s", secondsLeft);
    } else if (secondsLeft > 0) {
        std::snprintf(text, sizeof text, "Close in %d s", secondsLeft);
    } else {
        std::snprintf(text, sizeof text, "Thanks for playing");
    }
    style.role = FontRole::Body;
    style.maxSize = layout.countdown.height * 0.6f;
    g.DrawText(*fonts, text, style, layout.countdown);
}

}  // namespace lark
