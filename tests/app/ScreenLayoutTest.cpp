// Every screen of the real game at every window size in every language: the layout itself is
// checked in one run of the binary (--check-layout), and a sample is drawn for people to look
// at. New screens join by a line in app/ScreenTour.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/AppRunner.h"
#include "tests/support/PictureDir.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

using lark::test::PictureDir;

TEST(ScreenLayout, EveryScreenFitsEveryWindowShapeInEveryLanguage) {
    const fs::path dir = FreshDir("layout");
    const fs::path out = dir / "layout.json";
    const AppRun run = RunApp("--headless --data-dir " + Quote((dir / "data").string()) + " --check-layout " +
                              Quote(out.string()));
    ASSERT_TRUE(fs::exists(out)) << run.output;
    const nlohmann::json r = ReadJson(out);
    EXPECT_TRUE(r["unreached"].empty()) << "screens the tour could not reach: " << r["unreached"].dump();
    const size_t screens = r["screens"].size(), sizes = r["sizes"].size();
    EXPECT_GE(screens, 19u);
    EXPECT_EQ(sizes, 8u);
    // Each size in the 13 languages, and once more with the banner.
    const size_t perSize = 13 + (r["bannerChecked"].get<bool>() ? 1 : 0);
    EXPECT_TRUE(r["bannerChecked"].get<bool>());
    EXPECT_EQ(r["layoutsChecked"].get<size_t>(), (screens - r["unreached"].size()) * sizes * perSize);
    for (const auto& p : r["problems"])
        ADD_FAILURE() << p["screen"].get<std::string>() << " at " << p["size"].get<std::string>() << " in "
                      << p["language"].get<std::string>() << ": " << p["control"].get<std::string>() << " "
                      << p["problem"].get<std::string>();
    EXPECT_EQ(run.exitCode, r["problems"].empty() && r["unreached"].empty() ? 0 : 1);
}

// A shape and a script of each kind: landscape, tablet and tall phone; Latin, CJK, Arabic,
// Thai, German and Cyrillic.
struct Sample {
    const char* screen;
    const char* size;
    const char* language;
    const char* level = nullptr;  // the in-level screens' level, else the first
};
constexpr Sample kSamples[] = {
    {"title", "800x480", "English"},
    {"hub", "1280x720", "German"},
    {"settings", "1080x2400", "Arabic"},
    {"settings", "2048x1536", "German"},
    {"levels", "1920x1080", "Japanese"},
    {"sketchbooks", "1536x2048", "Russian"},
    {"seasons", "1080x1920", "Korean"},
    {"hud", "1280x720", "Thai"},
    {"eor_finished", "1280x720", "English"},
    {"eor_finished", "1080x2400", "Chinese_Traditional"},
    {"eor_rating", "2048x1536", "Arabic"},
    {"eor_finished", "800x480", "Brazilian_Portuguese"},
    {"popup_quit", "1536x2048", "Thai"},
    {"popup_credits", "1920x1080", "French"},
    {"popup_hintstore", "480x800", "Chinese_Simplified"},
    // The character's win look in each environment: Metro, Outdoor, Construction, Medieval,
    // Space, Winter, Fourth of July.
    {"eor_finished", "480x800", "English", "0:0:0"},
    {"eor_finished", "1080x2400", "Arabic", "0:0:2"},
    {"eor_finished", "1920x1080", "German", "0:1:0"},
    {"eor_finished", "800x480", "Japanese", "0:1:4"},
    {"eor_finished", "2048x1536", "Thai", "1:0:2"},
    {"eor_finished", "1280x720", "Korean", "1:0:0"},
    {"eor_finished", "1536x2048", "French", "1:1:0"},
};

TEST(ScreenLayout, ASampleIsDrawnForPeopleToLookAt) {
    const fs::path dir = FreshDir("layout_pictures");
    const fs::path pictures = PictureDir("layout");
    // A few at a time: each sanitized game holds half a gigabyte.
    constexpr size_t kAtOnce = 4;
    const size_t count = sizeof(kSamples) / sizeof(kSamples[0]);
    for (size_t first = 0; first < count; first += kAtOnce) {
        std::vector<RunningApp> runs;
        std::vector<fs::path> files;
        for (size_t i = first; i < std::min(count, first + kAtOnce); ++i) {
            const Sample& s = kSamples[i];
            std::string level = s.level ? s.level : "";
            std::replace(level.begin(), level.end(), ':', '_');
            const std::string name =
                std::string(s.screen) + "_" + s.size + "_" + s.language + (s.level ? "_level_" + level : "");
            files.push_back(pictures / (name + ".png"));
            fs::remove(files.back());
            runs.push_back(StartApp(std::string("--headless --show-screen ") + s.screen + " --size " +
                                        s.size + " --language " + s.language +
                                        (s.level ? std::string(" --level ") + s.level : std::string()) +
                                        " --data-dir " + Quote((dir / ("data_" + name)).string()) +
                                        " --screenshot " + Quote(files.back().string()),
                                    dir / (name + ".log")));
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            int status = 0;
            ASSERT_EQ(waitpid(runs[i].pid, &status, 0), runs[i].pid);
            std::ifstream log(runs[i].log);
            const std::string output((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << files[i] << ": " << output;
            EXPECT_TRUE(fs::exists(files[i]) && fs::file_size(files[i]) > 0) << files[i];
        }
    }
}

TEST(ScreenLayout, AnUnknownScreenIsRefusedWithTheList) {
    const fs::path dir = FreshDir("layout_unknown");
    const AppRun run =
        RunApp("--headless --show-screen nowhere --data-dir " + Quote((dir / "data").string()));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("no screen 'nowhere'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("eor_finished"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("PencilSelect"), std::string::npos) << run.output;
}

// A desktop window: a level is completed and Next on the end-of-round screen reaches the next
// level, all tapped where the 1280x720 layout puts the buttons.
TEST(WideWindowPlay, ALevelIsCompletedAndNextReachesTheNextLevel) {
    Session s("wideplay", "--draw-hint --size 1280x720");
    auto r = s.Run(60);
    ASSERT_TRUE(Showing(r, "MainMenu"));
    ASSERT_TRUE(s.Tap("MainMenu"));
    r = s.Run(1000);
    EXPECT_TRUE(r["level"]["goalReached"]);
    EXPECT_EQ(r["round"]["eorPhase"], "Finished");
    ASSERT_TRUE(s.Tap("Next"));
    r = s.Run(1150);
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l1.json");
    EXPECT_TRUE(Showing(r, "HUD"));
}

}  // namespace
}  // namespace larkmoor_test
