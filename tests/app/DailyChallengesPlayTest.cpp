// The daily challenges through the real binary: the strip at midnight, a challenge played to
// the goal from its button, and what it stores and reports.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

using namespace std::chrono;

constexpr int kDaysToShow = 3;

// The shipped challenge list's length.
int ShippedChallenges() {
    std::ifstream f(std::string(LARKMOOR_SOURCE_DIR) + "/assets/content/challenges.json");
    return static_cast<int>(nlohmann::json::parse(f)["levels"].size());
}
const int kLevels = ShippedChallenges();

// The day index of the challenge that expires at the end of that local date: the days from
// the first expiry (4 September 2019) to it, plus the one begun.
int DayIndexOf(year_month_day _date) {
    return static_cast<int>((sys_days{_date} - sys_days{2019y / September / 4}).count()) + 1;
}

nlohmann::json DailyReport(const std::string& _name, const std::string& _now, int _frames,
                           const std::filesystem::path& _data = {}) {
    const auto dir = FreshDir(_name);
    const auto data = _data.empty() ? dir / "data" : _data;
    const AppRun run =
        RunApp("--headless --screen DailyChallenges --now " + _now + " --frames " + std::to_string(_frames) +
               " --data-dir " + Quote(data.string()) + " --report " + Quote((dir / "report.json").string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(dir / "report.json");
}

std::vector<int> DayIndices(const nlohmann::json& _daily) {
    std::vector<int> out;
    for (const auto& c : _daily["offered"]) out.push_back(c["dayIndex"].get<int>());
    return out;
}

TEST(DailyChallengesApp, TheStripMovesOnAtLocalMidnight) {
    const int today = DayIndexOf(2026y / March / 10);
    const nlohmann::json before = DailyReport("daily_before", "2026-03-10T23:59", 30)["daily"];
    ASSERT_EQ(before["levels"], kLevels);
    ASSERT_EQ(before["daysToShow"], kDaysToShow);
    EXPECT_EQ(DayIndices(before), (std::vector<int>{today, today + 1, today + 2}));
    const auto& first = before["offered"][0];
    EXPECT_EQ(first["listIndex"], today % kLevels);
    EXPECT_GT(first["timeLeftSeconds"].get<int>(), 0);
    EXPECT_LE(first["timeLeftSeconds"].get<int>(), 60);
    EXPECT_EQ(first["timeLeft"].get<std::string>().substr(first["timeLeft"].get<std::string>().find(' ')),
              " SecsLeft");
    EXPECT_EQ(before["offered"][1]["timeLeft"], "1 DaysLeft");
    EXPECT_EQ(before["offered"][2]["timeLeft"], "2 DaysLeft");
    EXPECT_EQ(before["nextChallengeIn"].get<std::string>().rfind("0:0", 0), 0u) << before["nextChallengeIn"];
    for (const auto& c : before["offered"]) {
        EXPECT_GT(c["pctPlayersBeaten"].get<int>(), 0) << c;
        EXPECT_EQ(c["stars"], 0);
    }

    // Seventy seconds later the day has turned: today's challenge is gone, one more is offered.
    const nlohmann::json after = DailyReport("daily_after", "2026-03-10T23:59", 70 * 60)["daily"];
    EXPECT_EQ(DayIndices(after), (std::vector<int>{today + 1, today + 2, today + 3}));
    EXPECT_EQ(after["offered"][0]["timeLeft"], "23 HrsLeft");
    EXPECT_EQ(after["offered"][2]["listIndex"], (today + 3) % kLevels);
}

// Before the first expiry the list starts at its first level, and a challenge that expires
// daysToShow days or more ahead is not offered yet.
TEST(DailyChallengesApp, BeforeTheFirstExpiryTheListStartsAtItsFirstLevel) {
    const struct {
        const char* now;
        std::vector<int> days;
    } cases[] = {{"2019-08-30T10:00", {}}, {"2019-09-02T10:00", {0, 1}}, {"2019-09-03T23:00", {0, 1, 2}}};
    for (const auto& c : cases) {
        const nlohmann::json daily = DailyReport("daily_early", c.now, 10)["daily"];
        EXPECT_EQ(DayIndices(daily), c.days) << c.now;
    }
}

// A returning player on the title screen, no free-pen popup on the way to the hub.
nlohmann::json ReturningPlayer() {
    nlohmann::json entries = FreePenOfferOver();
    entries.push_back({{"key", "StarRating_0_0_0"}, {"type", "int"}, {"value", 3}});
    return {{"format", "larkmoor-save"}, {"version", 1}, {"entries", entries}};
}

std::string NoonOf(year_month_day _day) {
    char now[32];
    std::snprintf(now, sizeof now, "%04d-%02u-%02uT12:00", static_cast<int>(_day.year()),
                  static_cast<unsigned>(_day.month()), static_cast<unsigned>(_day.day()));
    return now;
}

TEST(DailyChallengesApp, TheHubTileOpensTheChallengesScreen) {
    const int today = DayIndexOf(2026y / March / 10);
    Session s("daily_hub", "--now 2026-03-10T12:00", ReturningPlayer());
    s.Run(60);
    ASSERT_TRUE(s.Tap("MainMenu"));
    nlohmann::json r = s.Run(150);
    ASSERT_TRUE(Showing(r, "GameSelect"));
    ASSERT_TRUE(s.Tap("DailyChallenges"));
    r = s.Run(260);
    EXPECT_TRUE(Showing(r, "DailyChallenges")) << r["round"]["screens"];
    EXPECT_FALSE(Showing(r, "GameSelect"));
    EXPECT_EQ(DayIndices(r["daily"]), (std::vector<int>{today, today + 1, today + 2}));
    EXPECT_TRUE(s.Control("Challenge 1")) << "no challenge to tap on the strip";
}

// Next on a challenge's end-of-round screen goes on along the strip as offered today: on a day
// whose strip starts with the list's last level, the first button's Next plays the list's
// first; after the last button it goes back to the strip, never to a challenge not offered yet.
TEST(DailyChallengesApp, NextAfterAChallengeStaysWithTheChallengesOffered) {
    const year_month_day ref{2026y / March / 10};
    const int shift = ((kLevels - 1 - DayIndexOf(ref) % kLevels) + kLevels) % kLevels;
    const year_month_day day{sys_days{ref} + days{shift}};
    ASSERT_EQ(DayIndexOf(day) % kLevels, kLevels - 1);
    const struct {
        const char* name;
        int button;    // 1-based along the strip
        int nextList;  // the challenge Next plays, -1 for the strip
    } cases[] = {{"daily_next_first", 1, 0}, {"daily_next_last", kDaysToShow, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.name, "--screen DailyChallenges --draw-hint --now " + NoonOf(day));
        nlohmann::json r = s.Run(40);
        for (int k = 1; k < c.button; ++k) {
            ASSERT_TRUE(s.Tap("Next"));
            r = s.Run(s.frames() + 40);
        }
        ASSERT_TRUE(s.Tap("Challenge " + std::to_string(c.button)));
        r = s.Run(s.frames() + 1100);
        ASSERT_EQ(r["round"]["eorPhase"], "Finished") << r["level"].dump();
        ASSERT_TRUE(r["level"]["goalReached"].get<bool>());
        ASSERT_TRUE(s.Tap("Next"));
        r = s.Run(s.frames() + 200);
        // The rate-us popup may ask first; put off, Next is tapped again.
        if (s.Control("Later")) {
            ASSERT_TRUE(s.Tap("Later"));
            s.Run(s.frames() + 60);
            ASSERT_TRUE(s.Tap("Next"));
            r = s.Run(s.frames() + 200);
        }
        if (c.nextList < 0) {
            EXPECT_TRUE(Showing(r, "DailyChallenges")) << r["round"]["screens"];
            EXPECT_FALSE(r["core"]["inDailyChallenge"].get<bool>());
        } else {
            EXPECT_TRUE(Showing(r, "HUD")) << r["round"]["screens"];
            EXPECT_TRUE(r["core"]["inDailyChallenge"].get<bool>());
            EXPECT_EQ(r["core"]["currentLevel"], c.nextList);
        }
    }
}

// The hint of a challenge level, in world units.
std::vector<WorldPoint> HintOf(int _listIndex) {
    char name[64];
    std::snprintf(name, sizeof name, "/assets/levels/challenges/c%02d.json", _listIndex);
    std::ifstream f(std::string(LARKMOOR_SOURCE_DIR) + name);
    const nlohmann::json level = nlohmann::json::parse(f)["object"];
    const float dy = level["position"][1].get<float>();
    std::vector<WorldPoint> out;
    for (const auto& c : level["children"])
        if (c["name"] == "--Hints--")
            for (const auto& p : c["children"][0]["components"][0]["points"])
                out.push_back({p[0].get<float>(), p[1].get<float>() + dy});
    return out;
}

bool Sent(const nlohmann::json& _report, const std::string& _event) {
    return _report["analytics"]["events"].value(_event, 0) > 0;
}

// From the strip: the first button plays today's challenge, whose stars go under its own key
// only, and a poorer later run keeps them.
TEST(DailyChallengesApp, AChallengePlayedFromItsButtonKeepsItsOwnStars) {
    // A day whose challenge is the list's first, the pit the scribble below is drawn into.
    const year_month_day day{sys_days{2026y / March / 10} - days{DayIndexOf(2026y / March / 10) % kLevels}};
    const std::string now = NoonOf(day);
    const int list = DayIndexOf(day) % kLevels;
    ASSERT_EQ(list, 0);
    const auto dir = FreshDir("daily_play");
    const auto data = dir / "data";
    const nlohmann::json strip = DailyReport("daily_play_strip", now, 40, data);
    std::optional<nlohmann::json> button;
    for (const auto& c : strip["ui"]["controls"])
        if (c["name"] == "Challenge 1" && c["enabled"].get<bool>()) button = c;
    ASSERT_TRUE(button) << strip["ui"]["controls"].dump();
    const float x = (*button)["rect"][0].get<float>() + (*button)["rect"][2].get<float>() / 2;
    const float y = (*button)["rect"][1].get<float>() + (*button)["rect"][3].get<float>() / 2;

    auto play = [&](const std::string& _name, bool _wasteful) {
        std::ostringstream taps;
        taps << "41 down 0 " << x << " " << y << "\n43 up 0 " << x << " " << y << "\n";
        PointerScript lines;
        int f = lines.Drag(160, HintOf(list));
        // A long scribble in the pit under the bridge: the level still ends at the goal, on
        // more lead.
        if (_wasteful)
            lines.Drag(f + 2,
                       {{-0.6f, -2.3f}, {0.4f, -2.3f}, {-0.6f, -2.15f}, {0.4f, -2.15f}, {-0.6f, -2.0f}});
        std::ofstream(dir / (_name + ".txt")) << taps.str() << lines.Text();
        const AppRun run =
            RunApp("--headless --screen DailyChallenges --now " + now + " --frames 900 --input " +
                   Quote((dir / (_name + ".txt")).string()) + " --data-dir " + Quote(data.string()) +
                   " --report " + Quote((dir / (_name + ".json")).string()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadJson(dir / (_name + ".json"));
    };

    const nlohmann::json won = play("first", false);
    ASSERT_TRUE(won["level"]["goalReached"].get<bool>()) << won["level"].dump();
    EXPECT_TRUE(won["core"]["inDailyChallenge"].get<bool>());
    EXPECT_EQ(won["daily"]["stars"][std::to_string(list)], 3) << won["daily"];
    EXPECT_EQ(won["core"]["totalStars"], 0) << "a challenge gave stars to the main levels";
    EXPECT_TRUE(Sent(won, "ChallengeLevelStart:L_" + std::to_string(list))) << won["analytics"]["events"];
    EXPECT_TRUE(Sent(won, "ChallengeLevelComplete:L_" + std::to_string(list))) << won["analytics"]["events"];
    EXPECT_FALSE(Sent(won, "LevelComplete:L_" + std::to_string(list)));

    const nlohmann::json poorer = play("second", true);
    ASSERT_TRUE(poorer["level"]["goalReached"].get<bool>()) << poorer["level"].dump();
    ASSERT_LT(poorer["level"]["starsIfCompleted"].get<int>(), 3) << "the scribble cost no star";
    EXPECT_EQ(poorer["daily"]["stars"][std::to_string(list)], 3) << "a poorer run lowered the stars";
    // The second run's previous challenge is the first's.
    EXPECT_TRUE(Sent(poorer, "ChallengeLevelComplete:L_" + std::to_string(list) + "_" + std::to_string(list)))
        << poorer["analytics"]["events"];
}

}  // namespace
}  // namespace larkmoor_test
