// The settings' sound and music sliders through the binary: what the player sets is what the
// audio player plays at, muting leaves it for afterwards, and the next launch starts with it.

#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

// A tap at a fraction of the slider's width, on its middle line.
void TapSlider(Session& _s, const std::string& _name, float _fraction) {
    const auto c = _s.Control(_name);
    ASSERT_TRUE(c) << "no slider " << _name;
    const auto& r = (*c)["rect"];
    _s.TapAt(r[0].get<float>() + r[2].get<float>() * _fraction, r[1].get<float>() + r[3].get<float>() / 2);
}

double Heard(const nlohmann::json& _report, const std::string& _category) {
    return _report["ui"]["audioCategories"][_category]["volume"].get<double>();
}

TEST(SoundSettings, SlidersSetTheLevelsTheGamePlaysAtAndTheyOutliveMutingAndARestart) {
    Session s("sound_settings", "--screen settings");
    auto r = s.Run(10);
    ASSERT_TRUE(Showing(r, "Settings"));
    EXPECT_EQ(r["ui"]["soundVolume"], 1.0);
    ASSERT_TRUE(r["ui"]["audioCategories"].contains("SFX")) << r["ui"]["audioCategories"].dump();

    TapSlider(s, "SoundVolume", 0.25f);
    r = s.Run(20);
    EXPECT_NEAR(r["ui"]["soundVolume"].get<double>(), 0.25, 0.02);
    for (const char* sound : {"UI", "SFX", "Looped_SFX"}) {
        EXPECT_NEAR(r["ui"]["audioCategories"][sound]["level"].get<double>(), 0.25, 0.02) << sound;
        EXPECT_NEAR(Heard(r, sound), 0.25, 0.02) << sound;
    }
    EXPECT_EQ(Heard(r, "Music"), 1.0);

    // Muting silences the sound and keeps its level for when it comes back.
    ASSERT_TRUE(s.Tap("Sound"));
    r = s.Run(30);
    EXPECT_TRUE(r["ui"]["soundMuted"].get<bool>());
    EXPECT_EQ(Heard(r, "SFX"), 0.0);
    EXPECT_NEAR(r["ui"]["soundVolume"].get<double>(), 0.25, 0.02);
    ASSERT_TRUE(s.Tap("Sound"));
    r = s.Run(40);
    EXPECT_FALSE(r["ui"]["soundMuted"].get<bool>());
    EXPECT_NEAR(Heard(r, "SFX"), 0.25, 0.02);

    TapSlider(s, "MusicVolume", 0.6f);
    r = s.Run(50);
    EXPECT_NEAR(r["ui"]["musicVolume"].get<double>(), 0.6, 0.02);
    EXPECT_NEAR(Heard(r, "Music"), 0.6, 0.02);

    // The next launch plays at the stored levels, and a level's own volume changes (the HUD
    // sets its boulder sounds back to full) leave the player's level on top.
    const fs::path out = s.dir() / "next.json";
    auto next = RunApp("--headless --screen hud --data-dir " + Quote((s.dir() / "data").string()) +
                       " --report " + Quote(out.string()));
    ASSERT_EQ(next.exitCode, 0) << next.output;
    r = ReadJson(out);
    EXPECT_NEAR(r["ui"]["soundVolume"].get<double>(), 0.25, 0.02);
    EXPECT_NEAR(Heard(r, "SFX_BoulderAudio"), 0.25, 0.02);
    EXPECT_NEAR(Heard(r, "Music"), 0.6, 0.02);
}

// The settings cover the hub: its entries rest (listed, but not enabled) until the settings
// close, and the credits row opens the credits.
TEST(SettingsOverTheHub, TheHubRestsUntilTheSettingsCloseAndCreditsOpen) {
    auto hubEntries = [](const nlohmann::json& _r, bool _enabled) {
        int n = 0;
        for (const auto& c : _r["ui"]["controls"])
            if (c["path"].get<std::string>().find("GameSelect/") != std::string::npos)
                n += c["enabled"].get<bool>() == _enabled;
        return n;
    };
    Session s("settings_over_hub", "--screen settings");
    auto r = s.Run(10);
    ASSERT_TRUE(Showing(r, "Settings") && Showing(r, "GameSelect"));
    EXPECT_GT(hubEntries(r, false), 3);
    EXPECT_EQ(hubEntries(r, true), 0);

    ASSERT_TRUE(s.Tap("Credits"));
    r = s.Run(60);
    EXPECT_TRUE(r["round"]["popups"]["showing"].get<bool>());
    const auto ok = s.Control("Okay");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["path"], "MenuCanvas/Popups/Credits/Card/Buttons/Okay");
    ASSERT_TRUE(s.Tap("Okay"));
    r = s.Run(100);
    ASSERT_FALSE(r["round"]["popups"]["showing"].get<bool>());

    ASSERT_TRUE(s.Tap("Close"));
    r = s.Run(160);
    EXPECT_FALSE(Showing(r, "Settings"));
    EXPECT_GT(hubEntries(r, true), 3);
    const auto play = s.Control("QuickPlay");
    ASSERT_TRUE(play);
    EXPECT_TRUE((*play)["hittable"].get<bool>());
}

}  // namespace
}  // namespace larkmoor_test
