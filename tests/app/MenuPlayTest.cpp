#include <gtest/gtest.h>

#include <optional>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

// Plays the real game headless from a fresh install, one tap at a time: each step runs the
// whole session again from the start with a longer script (runs are deterministic), reads the
// report, finds the next control by name and appends a tap on it.
class Session {
public:
    explicit Session(const std::string& name) : dir_(FreshDir(name)) {}

    nlohmann::json Run(int frames) {
        frames_ = frames;
        std::ofstream(dir_ / "script.txt") << script_;
        fs::remove_all(dir_ / "data");
        // A small screen keeps the software drawing cheap; the layout scales with it.
        auto run =
            RunApp("--headless --size 270x480 --draw-hint --frames " + std::to_string(frames) + " --input " +
                   Quote((dir_ / "script.txt").string()) + " --data-dir " + Quote((dir_ / "data").string()) +
                   " --report " + Quote((dir_ / "report.json").string()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        report_ = ReadJson(dir_ / "report.json");
        return report_;
    }

    std::optional<nlohmann::json> Control(const std::string& name) const {
        for (auto& c : report_["ui"]["controls"])
            if (c["name"] == name && c["enabled"].get<bool>()) return c;
        return std::nullopt;
    }

    // A tap on the control's centre right after the last frame run.
    bool Tap(const std::string& name) {
        auto c = Control(name);
        if (!c) {
            ADD_FAILURE() << "no enabled control '" << name
                          << "' on screen: " << report_["ui"]["controls"].dump();
            return false;
        }
        float x = (*c)["rect"][0].get<float>() + (*c)["rect"][2].get<float>() / 2;
        float y = (*c)["rect"][1].get<float>() + (*c)["rect"][3].get<float>() / 2;
        script_ +=
            std::to_string(frames_ + 1) + " down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        script_ +=
            std::to_string(frames_ + 3) + " up 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return true;
    }

private:
    fs::path dir_;
    std::string script_;
    int frames_ = 0;
    nlohmann::json report_;
};

bool Showing(const nlohmann::json& report, const std::string& screen) {
    for (auto& s : report["round"]["screens"])
        if (s == screen) return true;
    return false;
}

TEST(MenuPlay, FromTheTitleThroughLevelOneToLevelTwoAndBackToTheLevelSelect) {
    Session s("menuplay");
    auto r = s.Run(60);
    ASSERT_TRUE(Showing(r, "MainMenu"));

    // A new player's first tap goes straight into level 1, which --draw-hint solves.
    ASSERT_TRUE(s.Tap("MainMenu"));
    r = s.Run(1000);
    EXPECT_TRUE(r["level"]["goalReached"]);
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l0.json");
    EXPECT_EQ(r["round"]["eorPhase"], "Finished");
    EXPECT_EQ(r["core"]["seasons"][0]["sketchbooks"][0]["levels"][0]["stars"], 3);
    EXPECT_EQ(r["core"]["coins"], 200);

    // Continue to level 2 from the end-of-round screen.
    ASSERT_TRUE(s.Tap("Next"));
    r = s.Run(1150);
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l1.json");
    EXPECT_TRUE(Showing(r, "HUD"));

    // Back to the level select (the HUD's back arrow): level 1 shows its stars, level 2 is open.
    ASSERT_TRUE(s.Tap("RestartButton"));
    r = s.Run(1250);
    EXPECT_TRUE(Showing(r, "LevelSelect"));
    auto& book = r["core"]["seasons"][0]["sketchbooks"][0]["levels"];
    EXPECT_EQ(book[0]["stars"], 3);
    EXPECT_EQ(book[1]["unlocked"], true);
    // The currency bar's star total: stars earned over stars possible in the current season.
    EXPECT_EQ(r["ui"]["currencyStars"],
              "3/" + std::to_string(r["core"]["seasons"][0]["possibleStars"].get<int>()));
}

}  // namespace
}  // namespace larkmoor_test
