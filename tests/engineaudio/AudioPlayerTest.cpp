// Behaviour shared by every audio backend, and the silent backend's game-time bookkeeping.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/audio/MixerAudioPlayer.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/core/Log.h"

namespace lark {
namespace {

std::shared_ptr<const Sound> Tone(float seconds) {
    auto s = std::make_shared<Sound>();
    s->samples.assign(static_cast<size_t>(seconds * kSynthSampleRate), 0);
    for (size_t i = 0; i < s->samples.size(); ++i)
        s->samples[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
    return s;
}

// A small bank: two one-shots and two loops in three categories.
SoundBank TestBank() {
    SoundBank bank;
    bank.Add({"Pop", "SFX", false, 1.0f, Tone(0.5f)});
    bank.Add({"Click", "UI", false, 0.5f, Tone(0.1f)});
    bank.Add({"Scratch_Lp", "Looped_SFX", true, 0.8f, Tone(0.2f)});
    bank.Add({"Buzz_Lp", "Looped_SFX", true, 1.0f, Tone(0.3f)});
    bank.Add({"Tune_Lp", "Music", true, 0.5f, Tone(0.4f)});
    return bank;
}

float GainOf(const AudioPlayer& player, std::string_view name) {
    for (const auto& p : player.Playing())
        if (p.name == name) return p.gain;
    return -1.0f;
}

// ---- the shared rules, on both backends ----

template <class Player>
class AnyAudioPlayerTest : public ::testing::Test {
protected:
    Player player{TestBank()};
};
using Backends = ::testing::Types<SilentAudioPlayer, MixerAudioPlayer>;
TYPED_TEST_SUITE(AnyAudioPlayerTest, Backends);

TYPED_TEST(AnyAudioPlayerTest, LoopPlaysUntilStoppedAndReplayLeavesItRunning) {
    auto& p = this->player;
    p.Play("Scratch_Lp");
    for (int frame = 0; frame < 120; ++frame) p.Advance(1.0f / 60.0f);  // ten times its length
    EXPECT_TRUE(p.IsPlaying("Scratch_Lp"));
    EXPECT_NEAR(p.PlayTime("Scratch_Lp"), 2.0f, 1e-3f);

    p.Play("Scratch_Lp");  // already playing: no restart, no second voice
    EXPECT_NEAR(p.PlayTime("Scratch_Lp"), 2.0f, 1e-3f);
    EXPECT_EQ(p.Playing().size(), 1u);
    EXPECT_EQ(p.PlayCount("Scratch_Lp"), 1);

    p.Stop("Scratch_Lp");
    EXPECT_FALSE(p.IsPlaying("Scratch_Lp"));
    p.Play("Scratch_Lp");
    EXPECT_TRUE(p.IsPlaying("Scratch_Lp"));
    EXPECT_EQ(p.PlayTime("Scratch_Lp"), 0.0f);
}

TYPED_TEST(AnyAudioPlayerTest, CategoryVolumeScalesPlayingAndLaterItemsOfThatCategoryOnly) {
    auto& p = this->player;
    EXPECT_EQ(p.CategoryVolume("Looped_SFX"), 1.0f);
    p.Play("Scratch_Lp");
    p.Play("Tune_Lp");
    p.SetCategoryVolume("Looped_SFX", 0.25f);
    EXPECT_FLOAT_EQ(GainOf(p, "Scratch_Lp"), 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(GainOf(p, "Tune_Lp"), 0.5f);
    p.Play("Buzz_Lp");
    EXPECT_FLOAT_EQ(GainOf(p, "Buzz_Lp"), 0.25f);

    // Muting keeps items playing, so "play unless playing" does not stack copies behind a mute.
    p.SetCategoryVolume("Looped_SFX", 0.0f);
    EXPECT_TRUE(p.IsPlaying("Scratch_Lp"));
    EXPECT_EQ(GainOf(p, "Scratch_Lp"), 0.0f);
    p.SetCategoryVolume("Looped_SFX", 1.0f);
    EXPECT_FLOAT_EQ(GainOf(p, "Scratch_Lp"), 0.8f);
}

// The player's level (the settings' slider) and the game's own volume (ducking) multiply, and
// neither overwrites the other; muting silences both and gives the level back when lifted.
TYPED_TEST(AnyAudioPlayerTest, PlayerLevelMultipliesTheGamesVolumeAndOutlivesMuting) {
    auto& p = this->player;
    p.Play("Scratch_Lp");
    p.SetCategoryLevel("Looped_SFX", 0.5f);
    EXPECT_FLOAT_EQ(GainOf(p, "Scratch_Lp"), 0.8f * 0.5f);
    p.SetCategoryVolume("Looped_SFX", 0.01f);  // the game ducks
    EXPECT_FLOAT_EQ(GainOf(p, "Scratch_Lp"), 0.8f * 0.01f * 0.5f);
    EXPECT_FLOAT_EQ(p.CategoryVolume("Looped_SFX"), 0.01f * 0.5f);
    p.SetCategoryVolume("Looped_SFX", 1.0f);  // and restores: the player's level stays
    EXPECT_FLOAT_EQ(GainOf(p, "Scratch_Lp"), 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(p.CategoryLevel("Looped_SFX"), 0.5f);

    p.SetCategoryMuted("Looped_SFX", true);
    EXPECT_EQ(GainOf(p, "Scratch_Lp"), 0.0f);
    EXPECT_FLOAT_EQ(p.CategoryLevel("Looped_SFX"), 0.5f);
    p.SetCategoryMuted("Looped_SFX", false);
    EXPECT_FLOAT_EQ(GainOf(p, "Scratch_Lp"), 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(GainOf(p, "Tune_Lp"), -1.0f);  // not playing
    p.Play("Tune_Lp");
    EXPECT_FLOAT_EQ(GainOf(p, "Tune_Lp"), 0.5f);  // another category keeps its level of 1

    // In range, and remembered for a category with no items yet.
    p.SetCategoryLevel("Looped_SFX", 3.0f);
    EXPECT_EQ(p.CategoryLevel("Looped_SFX"), 1.0f);
    p.SetCategoryLevel("Voice", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.CategoryLevel("Voice"), 0.0f);
    p.SetCategoryLevel("Voice", 0.3f);
    EXPECT_FLOAT_EQ(p.CategoryVolume("Voice"), 0.3f);
}

TYPED_TEST(AnyAudioPlayerTest, CategoryVolumeIsKeptInRange) {
    struct Case {
        float set;
        float read;
    };
    const Case cases[] = {{0.01f, 0.01f},
                          {1.5f, 1.0f},
                          {-2.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        this->player.SetCategoryVolume("SFX", c.set);
        EXPECT_EQ(this->player.CategoryVolume("SFX"), c.read) << c.set;
        // A category no item uses yet (a settings list may name one) remembers its volume too.
        this->player.SetCategoryVolume("Voice", c.set);
        EXPECT_EQ(this->player.CategoryVolume("Voice"), c.read) << c.set;
    }
    EXPECT_EQ(this->player.CategoryVolume("NeverSet"), 1.0f);
}

TYPED_TEST(AnyAudioPlayerTest, StopCategoryStopsExactlyThatCategory) {
    auto& p = this->player;
    p.Play("Scratch_Lp");
    p.Play("Buzz_Lp");
    p.Play("Tune_Lp");
    p.Play("Pop");
    p.StopCategory("Looped_SFX");
    EXPECT_FALSE(p.IsPlaying("Scratch_Lp"));
    EXPECT_FALSE(p.IsPlaying("Buzz_Lp"));
    EXPECT_TRUE(p.IsPlaying("Tune_Lp"));
    EXPECT_TRUE(p.IsPlaying("Pop"));
    EXPECT_EQ(p.CategoryVolume("Looped_SFX"), 1.0f);  // stopping does not touch the volume

    p.StopCategory("NoSuchCategory");
    p.StopCategory("");
    EXPECT_EQ(p.Playing().size(), 2u);
    p.Play("Buzz_Lp");  // a stopped category plays again on the next request
    EXPECT_TRUE(p.IsPlaying("Buzz_Lp"));
    p.StopAll();
    EXPECT_TRUE(p.Playing().empty());
}

TYPED_TEST(AnyAudioPlayerTest, UnknownNamesWarnOncePerNameAndDoNothing) {
    ScopedLogCapture log;
    auto& p = this->player;
    for (int frame = 0; frame < 30; ++frame) {
        p.Play("Missing_Sound");
        p.Stop("Missing_Sound");
        EXPECT_FALSE(p.IsPlaying("Missing_Sound"));
        p.Advance(1.0f / 60.0f);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Missing_Sound"));
    p.Play("Other_Missing");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    // An empty name is an authored "none": quiet.
    p.Play("");
    p.Stop("");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(p.Playing().empty());
    EXPECT_TRUE(p.PlayLog().empty());
}

// ---- the silent backend's game-time state ----

TEST(SilentAudioPlayerTest, OneShotEndsAfterItsLengthInGameTime) {
    SilentAudioPlayer p(TestBank());
    p.Play("Pop");  // 0.5 s
    p.Advance(0.3f);
    p.Advance(0.19f);
    EXPECT_TRUE(p.IsPlaying("Pop"));
    EXPECT_NEAR(p.PlayTime("Pop"), 0.49f, 1e-5f);
    // Bad time steps are ignored rather than ending or rewinding sounds.
    p.Advance(-1.0f);
    p.Advance(std::numeric_limits<float>::quiet_NaN());
    p.Advance(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(p.IsPlaying("Pop"));
    EXPECT_NEAR(p.Time(), 0.49, 1e-5);
    p.Advance(0.02f);
    EXPECT_FALSE(p.IsPlaying("Pop"));
    EXPECT_LT(p.PlayTime("Pop"), 0.0f);
}

TEST(SilentAudioPlayerTest, OneShotsOverlapUpToTheLimitThenTheOldestRestarts) {
    SilentAudioPlayer p(TestBank());
    for (int i = 0; i < AudioPlayer::kMaxVoicesPerItem; ++i) {
        p.Play("Pop");
        p.Advance(0.1f);
    }
    ASSERT_EQ(p.Playing().size(), static_cast<size_t>(AudioPlayer::kMaxVoicesPerItem));
    p.Play("Pop");
    const auto playing = p.Playing();
    ASSERT_EQ(playing.size(), static_cast<size_t>(AudioPlayer::kMaxVoicesPerItem));
    EXPECT_NEAR(playing.front().elapsed, 0.2f, 1e-5f);  // the one started at 0 gave way
    EXPECT_EQ(playing.back().elapsed, 0.0f);
    p.Stop("Pop");  // stops every copy
    EXPECT_TRUE(p.Playing().empty());
}

TEST(SilentAudioPlayerTest, WhenVoicesRunOutOneShotsGiveWayBeforeLoops) {
    SoundBank bank = TestBank();
    for (int i = 0; i < AudioPlayer::kMaxVoices + 8; ++i)
        bank.Add({"Shot" + std::to_string(i), "SFX", false, 1.0f, Tone(1.0f)});
    SilentAudioPlayer p(std::move(bank));
    p.Play("Scratch_Lp");
    p.Play("Tune_Lp");
    for (int i = 0; i < AudioPlayer::kMaxVoices + 8; ++i) p.Play("Shot" + std::to_string(i));
    EXPECT_EQ(p.Playing().size(), static_cast<size_t>(AudioPlayer::kMaxVoices));
    EXPECT_TRUE(p.IsPlaying("Scratch_Lp"));
    EXPECT_TRUE(p.IsPlaying("Tune_Lp"));
    EXPECT_FALSE(p.IsPlaying("Shot0"));  // the oldest shots were cut
    EXPECT_TRUE(p.IsPlaying("Shot" + std::to_string(AudioPlayer::kMaxVoices + 7)));
}

TEST(SilentAudioPlayerTest, PlayLogKeepsTheLatestPlaysInOrderWithTheirTimes) {
    SilentAudioPlayer p(TestBank());
    p.Play("Click");
    p.Advance(0.5f);
    p.Play("Scratch_Lp");
    p.Play("Scratch_Lp");  // a running loop: not a new play
    p.Play("Nope");        // unknown: not a play
    auto log = p.PlayLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, "Click");
    EXPECT_EQ(log[0].time, 0.0);
    EXPECT_EQ(log[1].name, "Scratch_Lp");
    EXPECT_DOUBLE_EQ(log[1].time, 0.5);

    const int extra = AudioPlayer::kPlayLogCapacity + 10;
    for (int i = 0; i < extra; ++i) {
        p.Play("Click");
        p.Advance(0.001f);
    }
    log = p.PlayLog();
    ASSERT_EQ(log.size(), static_cast<size_t>(AudioPlayer::kPlayLogCapacity));
    for (size_t i = 1; i < log.size(); ++i) EXPECT_LE(log[i - 1].time, log[i].time);
    EXPECT_EQ(log.front().name, "Click");
    EXPECT_EQ(p.PlayCount("Click"), extra + 1);
    EXPECT_EQ(p.PlayCount("Scratch_Lp"), 1);
    EXPECT_EQ(p.PlayCount("Nope"), 0);
}

TEST(SilentAudioPlayerTest, EmptyAndReplacedSoundsBehave) {
    SoundBank bank;
    bank.Add({"Blank", "SFX", false, 1.0f, nullptr});
    bank.Add({"Pop", "SFX", false, 1.0f, Tone(1.0f)});
    bank.Add({"Pop", "UI", false, 2.0f, Tone(0.1f)});  // same name: replaces
    EXPECT_EQ(bank.Count(), 2);
    EXPECT_EQ(bank.Item(bank.Find("Pop")).volume, 1.0f);
    SilentAudioPlayer p(std::move(bank));
    p.Play("Blank");
    p.Play("Pop");
    p.Advance(0.0f);  // a sound of no length is over at the first step
    EXPECT_FALSE(p.IsPlaying("Blank"));
    p.StopCategory("SFX");
    EXPECT_TRUE(p.IsPlaying("Pop"));
    p.Advance(0.11f);
    EXPECT_FALSE(p.IsPlaying("Pop"));
}

// ---- the mixer backend with a (dummy) device ----

TEST(MixerAudioPlayerTest, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        ScopedLogCapture log;
        MixerAudioPlayer p(TestBank());
        EXPECT_TRUE(p.DeviceOpen());
        EXPECT_EQ(p.DriverName(), "dummy");
        EXPECT_TRUE(log.Contains("Couldn't open audio device"));
        p.Play("Pop");
        EXPECT_TRUE(p.IsPlaying("Pop"));
    }
    if (before)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

TEST(MixerAudioPlayerTest, OneShotEndsWhenTheDeviceHasPlayedIt) {
    MixerAudioPlayer p(TestBank());
    ASSERT_TRUE(p.DeviceOpen());
    p.Play("Click");  // 0.1 s
    bool ended = false;
    for (int frame = 0; frame < 300 && !ended; ++frame) {  // at most about 3 s of real time
        ::usleep(10000);
        p.Advance(0.01f);
        ended = !p.IsPlaying("Click");
    }
    EXPECT_TRUE(ended);
    p.Play("Scratch_Lp");
    ::usleep(300000);  // longer than the loop's sound
    p.Advance(0.3f);
    EXPECT_TRUE(p.IsPlaying("Scratch_Lp"));
}

TEST(MixerAudioPlayerTest, ASecondPlayerRunsWithoutTheDeviceButKeepsState) {
    MixerAudioPlayer first(TestBank());
    ASSERT_TRUE(first.DeviceOpen());
    ScopedLogCapture log;
    MixerAudioPlayer second(TestBank());
    EXPECT_FALSE(second.DeviceOpen());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    second.Play("Pop");
    second.Advance(0.4f);
    EXPECT_TRUE(second.IsPlaying("Pop"));
    second.Advance(0.2f);
    EXPECT_FALSE(second.IsPlaying("Pop"));
}

}  // namespace
}  // namespace lark
