/*
 * Converts advert modes to and from text, and passes provider events to subscribed listeners in
 * the order they were added, through one shared walk that tolerates changes to the list.
 */
#include "engine/platformsvc/AdsService.h"

#include <algorithm>

namespace lark {

std::string_view AdsModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::None:
            return "none";
        case AdsMode::Instant:
            return "instant";
        case AdsMode::Normal:
            return "normal";
    }
    // Reached only when the value matches no enumerator, such as a cast integer.
    return "normal";
}

std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    // Matching against AdsModeName keeps both directions in step; the match is exact, so "Normal"
    // gives nullopt.
    for (AdsMode m : {AdsMode::None, AdsMode::Instant, AdsMode::Normal})
        if (text == AdsModeName(m)) return m;
    return std::nullopt;
}

int AdsService::AddListener(Listener listener) {
    // Handles count up and are not reused, so a stale one cannot remove a later listener.
    const int handle = nextHandle_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void AdsService::RemoveListener(int handle) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [handle](const auto& l) { return l.first == handle; }),
                     listeners_.end());
}

template <class F>
void AdsService::Each(F&& f) {
    // A copy: a listener that unsubscribes (or subscribes) mid-call must not upset the walk.
    const auto snapshot = listeners_;
    for (const auto& [handle, listener] : snapshot) {
        // With handles 1, 2 and 3, if 1 removes 2 mid-walk, 2 is skipped and 3 still runs; one
        // added mid-walk waits for the next event.
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [h = handle](const auto& l) { return l.first == h; });
        if (stillThere) f(listener);
    }
}

void AdsService::NotifyRewardConfirmed(const std::string& placement) {
    Each([&](const Listener& l) {
        // Callbacks are optional: calling an empty std::function would throw.
        if (l.rewardConfirmed) l.rewardConfirmed(placement);
    });
}

void AdsService::NotifyOpened(AdFormat format) {
    Each([&](const Listener& l) {
        if (l.opened) l.opened(format);
    });
}

void AdsService::NotifyClosed(AdFormat format) {
    Each([&](const Listener& l) {
        if (l.closed) l.closed(format);
    });
}

}  // namespace lark
