// Play time banked across focus changes, the local date-time text, and the sound settings
// applied to the audio player.

#include "engine/audio/SilentAudioPlayer.h"
#include "game/core/PlayTimeTracker.h"
#include "game/core/Settings.h"
#include "tests/core/CoreTestSupport.h"

namespace Larkmoor::testing {
namespace {

using namespace std::chrono_literals;

class PlayTimeTest : public CoreFixture {
protected:
    PlayTimeTest() : installed_(clock) {}
    lark::ManualClock clock;
    void Focus(bool f) { lark::PlatformFocus::Instance().Notify(f); }
    double Stored() { return PlayTimeTracker::StoredGlobalPlayTime().count(); }
    double Global() { return PlayTimeTracker::GlobalPlayTime().count(); }

private:
    // Declared after clock, so it is built once clock exists and is gone before clock is
    // destroyed.
    lark::ScopedPlatformClock installed_;
};

TEST_F(PlayTimeTest, EveryLossOfFocusBanksTheSessionOnce) {
    store.SetString("StoredGlobalPlayTime", "100.5");
    auto* tracker = scene().CreateObject("Tracker")->AddComponent<PlayTimeTracker>();
    clock.Advance(30s);
    EXPECT_DOUBLE_EQ(Global(), 130.5);
    EXPECT_DOUBLE_EQ(Stored(), 100.5);

    Focus(false);
    EXPECT_DOUBLE_EQ(Stored(), 130.5);
    // Time away from the game does not count, and a second loss banks nothing more.
    clock.Advance(1h);
    EXPECT_DOUBLE_EQ(Global(), 130.5);
    Focus(false);
    tracker->OnApplicationFocus(false);  // a platform that reports the loss twice
    EXPECT_DOUBLE_EQ(Stored(), 130.5);
    // Both 5-second steps count, 130.5 + 10 = 140.5. Had the second gain restarted the session,
    // the first 5 seconds would be lost.
    tracker->OnApplicationFocus(true);
    clock.Advance(5s);
    tracker->OnApplicationFocus(true);  // a repeated gain does not restart the session
    clock.Advance(5s);
    tracker->OnApplicationFocus(false);
    EXPECT_DOUBLE_EQ(Stored(), 140.5);
    // Puts the stored total back by hand. The next session gives 130.5 + 1.25 = 131.75 and not
    // 141.75, so the tracker builds on the store, not on a total of its own.
    store.SetString("StoredGlobalPlayTime", "130.5");

    Focus(true);
    clock.Advance(std::chrono::milliseconds(1250));
    EXPECT_DOUBLE_EQ(Global(), 131.75);
    Focus(false);
    EXPECT_EQ(store.GetString("StoredGlobalPlayTime"), "131.75");

    // Leaving the game banks the running session too.
    Focus(true);
    clock.Advance(10s);
    // No focus loss is sent here: removing the tracker alone must bank 131.75 + 10.
    for (auto& r : scene().roots()) scene().Destroy(r.get());
    scene().FlushDestroyed();
    EXPECT_DOUBLE_EQ(Stored(), 141.75);
}

TEST_F(PlayTimeTest, StoredTextReadsBackAsTheSameNumber) {
    // 0.1 and 1/3 have no exact binary form, so the text must carry enough digits to restore the
    // same double. EXPECT_EQ allows no rounding.
    const double values[] = {0, 0.1, 1.0 / 3.0, 86400.25, 1e9 + 0.001};
    for (double v : values) {
        PlayTimeTracker::SetStoredGlobalPlayTime(PlayTimeTracker::Seconds(v));
        EXPECT_EQ(Stored(), v) << store.GetString("StoredGlobalPlayTime");
    }
    ::lark::ScopedLogCapture log;
    // Text that is no plain non-negative number counts as no time played. "12s" fails as a whole
    // instead of reading as 12, and a NaN let through would carry into later sums.
    for (auto bad : {"", "abc", "12s", "-5", "nan"}) {
        store.SetString("StoredGlobalPlayTime", bad);
        EXPECT_EQ(Stored(), 0) << bad;
    }
    store.DeleteKey("StoredGlobalPlayTime");
    EXPECT_EQ(Stored(), 0);
}

TEST_F(PlayTimeTest, ClockSetBackNeverTakesTimeAway) {
    store.SetString("StoredGlobalPlayTime", "50");
    scene().CreateObject("Tracker")->AddComponent<PlayTimeTracker>();
    // The session now lasts -7200 seconds. It counts as zero, both in the live total and when
    // banked.
    clock.Advance(-2h);
    EXPECT_DOUBLE_EQ(Global(), 50);
    Focus(false);
    EXPECT_DOUBLE_EQ(Stored(), 50);
}

TEST(DateTimeText, RoundTripsAndRejectsOtherShapes) {
    const lark::LocalDateTime moments[] = {
        {2019, 9, 4, 0, 0, 0}, {2024, 2, 29, 23, 59, 59}, {2031, 12, 31, 7, 5, 3}};
    for (const auto& m : moments) {
        const lark::SystemTime t = lark::FromLocal(m);
        EXPECT_EQ(lark::ToLocal(t), m);
        const std::string text = lark::FormatDateTime(t);
        auto back = lark::ParseDateTime(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, t);
    }
    EXPECT_EQ(lark::FormatDateTime(lark::FromLocal({2019, 9, 4, 8, 30, 0})), "2019-09-04 08:30:00");
    // Both shape and ranges are checked: a missing time, a wrong separator, month 13, hour 24, a
    // letter among the digits, a trailing space.
    for (auto bad : {"", "2019-09-04", "2019-09-04T08:30:00", "2019-13-04 08:30:00", "2019-09-04 24:00:00",
                     "20x9-09-04 08:30:00", "2019-09-04 08:30:00 "})
        EXPECT_FALSE(lark::ParseDateTime(bad).has_value()) << bad;
}

class SettingsTest : public CoreFixture {
protected:
    // The second slot, the remote settings service, stays null because these tests deliver no
    // values. audio is declared before installed_ and so outlives it.
    SettingsTest() : audio(lark::SoundBank{}), installed_({&store, nullptr, &audio, {}}) {}
    Settings* AddSettings() {
        // The categories are filled in before the component is attached, so they are there when it
        // first applies the volumes. The scene object then owns it; callers get a plain pointer.
        auto s = std::make_unique<Settings>();
        s->soundCategories = {"SFX", "UI"};
        s->musicCategories = {"Music"};
        return static_cast<Settings*>(scene().CreateObject("Settings")->AttachComponent(std::move(s)));
    }
    lark::SilentAudioPlayer audio;

private:
    ScopedCoreContext installed_;
};

TEST_F(SettingsTest, StoredMutesAreAppliedWhenTheSceneStarts) {
    store.SetInt("SoundMuted", 1);
    store.SetInt("MusicMuted", 2);  // not exactly 1: not muted
    AddSettings();
    runtime().RunFrames(1);
    EXPECT_EQ(audio.CategoryVolume("SFX"), 0.0f);
    EXPECT_EQ(audio.CategoryVolume("UI"), 0.0f);
    EXPECT_EQ(audio.CategoryVolume("Music"), 1.0f);
    EXPECT_TRUE(Published::SoundMuted());
    EXPECT_FALSE(Published::MusicMuted());
    EXPECT_EQ(store.GetInt("MusicMuted", 0), 2);  // applying never writes
}

TEST_F(SettingsTest, ToggleStoresThenApplies) {
    Settings* settings = AddSettings();
    runtime().RunFrames(1);
    settings->ToggleMusicMute();
    EXPECT_EQ(store.GetInt("MusicMuted", 0), 1);
    EXPECT_EQ(audio.CategoryVolume("Music"), 0.0f);
    EXPECT_EQ(audio.CategoryVolume("SFX"), 1.0f);
    EXPECT_TRUE(Published::MusicMuted());
    settings->ToggleMusicMute();
    // The default is 1 here and 0 after the first toggle, the opposite of the expected value each
    // time, so a missing key cannot pass for a stored one.
    EXPECT_EQ(store.GetInt("MusicMuted", 1), 0);
    EXPECT_EQ(audio.CategoryVolume("Music"), 1.0f);
    // Applying alone leaves the store as it is.
    settings->SetSoundMute(true);
    EXPECT_EQ(audio.CategoryVolume("SFX"), 0.0f);
    EXPECT_FALSE(store.HasKey("SoundMuted"));
}

}  // namespace
}  // namespace Larkmoor::testing
