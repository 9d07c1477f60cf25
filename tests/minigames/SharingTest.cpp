// Sharing a coloured picture: what the shared image holds (the colours over white paper, the
// logo stamped in) and when a share pays (at most once per interval, the first always).

#include <gtest/gtest.h>

#include <chrono>

#include "engine/render/Texture.h"
#include "engine/services/PlatformClock.h"
#include "engine/store/MemorySettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/minigames/ColourIt.h"

namespace {

using lark::Color32;

TEST(Sharing, TheImageIsThePictureOnWhitePaperWithTheLogoStampedIn) {
    // 4 x 3, bottom row first: transparent paper, a red fill, a half-transparent blue.
    std::vector<Color32> texels(12, Color32{0, 0, 0, 0});
    texels[1] = {200, 10, 10, 255};
    texels[2] = {0, 0, 255, 128};
    lark::Texture logo(2, 2, {0, 0, 0, 0});
    logo.SetPixel(0, 0, {10, 20, 30, 255});   // opaque: replaces
    logo.SetPixel(1, 0, {0, 0, 0, 0});        // transparent: leaves the picture
    logo.SetPixel(0, 1, {255, 255, 0, 255});  // lands on texel (2, 2)
    const auto out = Larkmoor::ComposeShareImage(texels, 4, 3, &logo, 2, 1);
    EXPECT_EQ(out[0], (Color32{255, 255, 255, 255}));
    EXPECT_EQ(out[1], (Color32{200, 10, 10, 255}));
    EXPECT_EQ(out[2], (Color32{127, 127, 255, 255}));
    EXPECT_EQ(out[1 * 4 + 2], (Color32{10, 20, 30, 255}));
    EXPECT_EQ(out[1 * 4 + 3], (Color32{255, 255, 255, 255}));
    EXPECT_EQ(out[2 * 4 + 2], (Color32{255, 255, 0, 255}));
    for (const Color32& c : out) EXPECT_EQ(c.a, 255);
    // A logo hanging over the edge is cut, not wrapped onto the next row.
    const auto edge = Larkmoor::ComposeShareImage(texels, 4, 3, &logo, 3, 2);
    EXPECT_EQ(edge[2 * 4 + 3], (Color32{10, 20, 30, 255}));
    EXPECT_EQ(edge[0], (Color32{255, 255, 255, 255}));
}

TEST(Sharing, PaysAtMostOncePerIntervalAndAlwaysTheFirstTime) {
    lark::MemorySettingsStore store;
    Larkmoor::ScopedCoreContext context({&store, nullptr, nullptr, ""});
    lark::ManualClock clock(lark::FromLocal({2026, 12, 24, 10, 0, 0}));
    lark::ScopedPlatformClock installed(clock);
    Larkmoor::ShareScreenButton share;
    share.shareHourInterval = 2;
    EXPECT_TRUE(share.ShareRewardReady());  // never shared
    store.SetString(Larkmoor::ShareScreenButton::LastShareKey, lark::FormatDateTime(clock.Now()));
    EXPECT_FALSE(share.ShareRewardReady());
    clock.Advance(std::chrono::minutes(119));
    EXPECT_FALSE(share.ShareRewardReady());
    clock.Advance(std::chrono::minutes(2));
    EXPECT_TRUE(share.ShareRewardReady());
    store.SetString(Larkmoor::ShareScreenButton::LastShareKey, "yesterday-ish");
    EXPECT_TRUE(share.ShareRewardReady());  // unreadable: as if never shared
}

}  // namespace
