// Playing, stopping and ticking sounds happens every frame: none of it may allocate once each
// name has been seen.

#include <gtest/gtest.h>

#include "engine/audio/MixerAudioPlayer.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "game/audio/GameSounds.h"
#include "tests/support/AllocationCounter.h"

namespace lark {
namespace {

// A few seconds of a level: drawing starts and stops, coins tick, a death ducks the boulders.
long AllocationsDuringPlay(AudioPlayer& player) {
    auto frame = [&](int i) {
        if (i % 40 == 0) {
            player.Play("Line_Draw_Start");
            player.Play("Line_Draw_Lp");
        }
        if (i % 40 == 25) {
            player.Stop("Line_Draw_Lp");
            player.Play("Line_Draw_End");
        }
        if (i % 7 == 0) player.Play("UI_Coin_CountUp");
        if (!player.IsPlaying("Music_Menu_Lp")) player.Play("Music_Menu_Lp");
        if (i % 90 == 0) {
            player.SetCategoryVolume("SFX_BoulderAudio", 0.01f);
            player.StopCategory("Looped_SFX");
            player.SetCategoryVolume("SFX_BoulderAudio", 1.0f);
        }
        player.Play("Missing_Item");  // warned about once already
        player.Advance(1.0f / 60.0f);
    };
    frame(0);  // first sight of every name
    return test::AllocationsDuring([&] {
        for (int i = 1; i < 600; ++i) frame(i);
    });
}

TEST(HotPathAllocationTest, PlayStopAndAdvanceAllocateNothingOnEitherBackend) {
    const SoundBank bank = Larkmoor::BuildGameSoundBank();
    {
        SilentAudioPlayer silent(bank);
        EXPECT_EQ(AllocationsDuringPlay(silent), 0);
    }
    {
        MixerAudioPlayer mixer(bank);
        ASSERT_TRUE(mixer.DeviceOpen()) << "without a device the mixer's own path is never taken";
        EXPECT_EQ(AllocationsDuringPlay(mixer), 0);
    }
}

}  // namespace
}  // namespace lark
