// The game's sound table: every name the game plays resolves to a real, well-formed sound.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/SilentAudioPlayer.h"
#include "game/audio/GameSounds.h"

namespace Larkmoor {
namespace {

using lark::AudioItem;
using lark::kSynthSampleRate;
using lark::SilentAudioPlayer;

// Every audio item name the game code plays or stops, by where it comes from. The star names are
// composed by the end-of-round screens as "UI_EOR_Stars_Seq_0" + the star number.
const char* const kGameNames[] = {
    // settings, round flow, level segment, character
    "Obstacle_Bee_Moving_Lp", "Player_Move_Start", "Player_Goal_Get", "UI_Goal_Get", "UI_EOR_Cheering",
    "UI_Goal_Fail", "Player_Death", "DeathAnim_SwordFall", "UI_LevelStart",
    // drawing, erasing, pencils
    "Line_Draw_Start", "Line_Draw_Lp", "Line_Draw_End", "Line_Erase_Start", "Line_Erase_Lp", "Line_Erase_End",
    // hazards and reactive objects
    "Obstacle_Firework_Shoot", "Obstacle_Firework_Explode", "Space_Whoosh_Lp", "Train_SpringButton",
    "Train_ButtonPress", "SFX_Obstacle_Keg_Erupt", "SFX_TrapDoor_Open",
    // rewards and economy
    "UI_EOR_Stars_Seq_01", "UI_EOR_Stars_Seq_02", "UI_EOR_Stars_Seq_03", "UI_Coin_CountUp",
    "UI_Jackpot_StarMeterAnim", "UI_Jackpot_Available", "UI_Buy_Pencil", "UI_Equip_Pencil",
    "UI_Buy_CoinBoost",
    // mini-games and menus
    "Music_Splash_Lp", "Music_Menu_Lp", "Anim_Splash",
    // UI sound triggers and buttons
    "UI_In", "UI_TapToPlay", "UI_Out", "UI_Tick", "UI_Off", "UI_Other", "UI_Purchase", "UI_Purchase_Generic",
    "Player_Footstep", "UI_Start", "UI_Custom"};

const char* const kGameCategories[] = {"Looped_SFX", "SFX_BoulderAudio"};

class GameSoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bank_ = new SoundBank(BuildGameSoundBank()); }
    static void TearDownTestSuite() {
        delete bank_;
        bank_ = nullptr;
    }
    static const SoundBank& Bank() { return *bank_; }

private:
    static SoundBank* bank_;
};
SoundBank* GameSoundsTest::bank_ = nullptr;

TEST_F(GameSoundsTest, EveryNameTheGameUsesResolves) {
    for (const char* name : kGameNames) EXPECT_NE(Bank().Find(name), SoundBank::kNoItem) << name;
    for (const char* category : kGameCategories) EXPECT_GE(Bank().FindCategory(category), 0) << category;
    // The mute switches must reach every category an item lives in, or some sound would ignore mute.
    for (const std::string& category : Bank().Categories()) {
        bool covered = false;
        for (std::string_view c : kSoundCategories) covered |= (c == category);
        for (std::string_view c : kMusicCategories) covered |= (c == category);
        EXPECT_TRUE(covered) << category << " is reached by neither mute switch";
    }
}

TEST_F(GameSoundsTest, EverySoundIsAudibleUnclippedAndOfSensibleLength) {
    ASSERT_EQ(Bank().Count(), static_cast<int>(GameSoundTable().size())) << "duplicate names in the table";
    for (const AudioItem& item : Bank().Items()) {
        SCOPED_TRACE(item.name);
        const Sound& sound = *item.sound;
        EXPECT_EQ(sound.sampleRate, kSynthSampleRate);
        EXPECT_GE(sound.Duration(), 0.03f);
        EXPECT_LE(sound.Duration(), item.loop ? 10.0f : 3.5f);
        EXPECT_GT(sound.Peak(), 0.3f);
        EXPECT_LE(sound.Peak(), 0.9f) << "leaves no headroom for overlapping sounds";
        EXPECT_EQ(sound.RailSamples(), 0);
        EXPECT_GT(sound.Rms(), 0.02f);
        EXPECT_GT(item.volume, 0.0f);
        EXPECT_LE(item.volume, 1.0f);
        // Names say whether an item loops; a wrong flag would leave a loop stopping by itself or
        // a one-shot playing forever.
        const bool namedLoop = item.name.size() > 3 && item.name.ends_with("_Lp");
        EXPECT_EQ(item.loop, namedLoop);
        if (!item.loop) {
            // One-shots fade out instead of stopping on a loud sample (an audible click).
            const int16_t last = sound.samples.back();
            EXPECT_LT(std::abs(static_cast<int>(last)), 200);
        }
    }
}

TEST_F(GameSoundsTest, LoopsWrapWithoutAClickOrAGap) {
    for (const AudioItem& item : Bank().Items()) {
        if (!item.loop) continue;
        SCOPED_TRACE(item.name);
        const std::vector<int16_t>& s = item.sound->samples;
        int largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
        // No dip in level around the loop point either: compare 50 ms each side with the whole.
        const size_t window = static_cast<size_t>(kSynthSampleRate / 20);
        double sum = 0;
        for (size_t i = 0; i < window; ++i) {
            sum += static_cast<double>(s[i]) * s[i];
            sum += static_cast<double>(s[s.size() - 1 - i]) * s[s.size() - 1 - i];
        }
        const double wrapRms = std::sqrt(sum / (2.0 * static_cast<double>(window))) / 32767.0;
        EXPECT_GT(wrapRms, 0.2 * item.sound->Rms());
    }
}

TEST_F(GameSoundsTest, StarChimesRiseFromOneStarToTheNext) {
    // Zero crossings in the first 100 ms follow the fundamental of each chime.
    auto crossings = [&](const char* name) {
        const std::vector<int16_t>& s = Bank().Item(Bank().Find(name)).sound->samples;
        int n = 0;
        for (size_t i = kSynthSampleRate / 50; i < kSynthSampleRate / 8; ++i)
            n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    const int one = crossings("UI_EOR_Stars_Seq_01");
    const int two = crossings("UI_EOR_Stars_Seq_02");
    const int three = crossings("UI_EOR_Stars_Seq_03");
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
}

TEST_F(GameSoundsTest, SynthesisIsDeterministic) {
    const SoundBank again = BuildGameSoundBank();
    ASSERT_EQ(again.Count(), Bank().Count());
    for (int id = 0; id < Bank().Count(); ++id)
        EXPECT_TRUE(again.Item(id).sound->samples == Bank().Item(id).sound->samples) << Bank().Item(id).name;
}

TEST_F(GameSoundsTest, ASilentPlayerOverTheGameBankPlaysTheWholeTable) {
    SilentAudioPlayer player(Bank());
    for (const AudioItem& item : Bank().Items()) {
        player.Play(item.name);
        EXPECT_TRUE(player.IsPlaying(item.name)) << item.name;
        player.Stop(item.name);
    }
    EXPECT_EQ(static_cast<int>(player.PlayLog().size()), Bank().Count());
}

// Reads back the WAV header fields that players rely on.
TEST_F(GameSoundsTest, WavFileOfASoundReadsBack) {
    const Sound& sound = *Bank().Item(Bank().Find("Line_Draw_End")).sound;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "larkmoor_audio_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / ("pop_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(WriteWav(path.string(), sound));

    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    ASSERT_EQ(bytes.size(), 44 + sound.samples.size() * 2);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(24), static_cast<uint32_t>(kSynthSampleRate));
    EXPECT_EQ(u32(40), sound.samples.size() * 2);
    const int16_t first = static_cast<int16_t>(bytes[44] | bytes[45] << 8);
    EXPECT_EQ(first, sound.samples[0]);

    // Where sox is installed, it must agree on rate, channels and length.
    if (std::system("command -v sox >/dev/null 2>&1") == 0) {
        auto soxInfo = [&](const char* flag) {
            const std::string cmd = std::string("sox --i ") + flag + " '" + path.string() + "'";
            std::FILE* pipe = ::popen(cmd.c_str(), "r");
            char line[128] = {};
            const bool read = pipe && std::fgets(line, sizeof line, pipe);
            if (pipe) ::pclose(pipe);
            return read ? std::stol(line) : -1L;
        };
        EXPECT_EQ(soxInfo("-r"), kSynthSampleRate);
        EXPECT_EQ(soxInfo("-c"), 1);
        EXPECT_EQ(soxInfo("-s"), static_cast<long>(sound.samples.size()));
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace Larkmoor
