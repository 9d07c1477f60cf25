// The reward offers and the other popups of the popups screen, played through the binary: the
// coin boost and its clock across restarts, free coins, the free pen, the notification opt-in,
// the feedback question and the rating prompt.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

nlohmann::json SaveOf(nlohmann::json _entries) {
    return {{"format", "larkmoor-save"}, {"version", 1}, {"entries", std::move(_entries)}};
}

// Headless runs one after another on one kept data folder, as a player restarting the game.
class OfferRun {
public:
    explicit OfferRun(const std::string& _name) : dir_(FreshDir(_name)) {}

    // `_tap` names a control to tap once the start of the run (40 frames) has shown it.
    nlohmann::json Run(const std::string& _args, int _frames, const std::string& _tap = "") {
        std::string script;
        if (!_tap.empty()) {
            // Where the control is: a run of the same start on a copy of the data, stopped
            // before the tap.
            fs::remove_all(dir_ / "probe");
            if (fs::exists(dir_ / "data"))
                fs::copy(dir_ / "data", dir_ / "probe", fs::copy_options::recursive);
            auto first = Once(_args, 40, "", dir_ / "probe");
            for (auto& c : first["ui"]["controls"])
                if (c["name"] == _tap && c["enabled"].get<bool>() && c.value("hittable", true)) {
                    const float x = c["rect"][0].get<float>() + c["rect"][2].get<float>() / 2;
                    const float y = c["rect"][1].get<float>() + c["rect"][3].get<float>() / 2;
                    script = "41 down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n43 up 0 " +
                             std::to_string(x) + " " + std::to_string(y) + "\n";
                }
            EXPECT_FALSE(script.empty()) << "no control " << _tap << ": " << first["ui"]["controls"].dump();
        }
        return Once(_args, _frames, script, dir_ / "data");
    }

    void Save(const nlohmann::json& _save) {
        std::ofstream(dir_ / "save.json") << _save.dump();
        auto r = RunApp("--import-save " + Quote((dir_ / "save.json").string()) + " --data-dir " +
                        Quote((dir_ / "data").string()));
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
    const std::string& output() const { return output_; }

private:
    nlohmann::json Once(const std::string& _args, int _frames, const std::string& _script,
                        const fs::path& _data) {
        std::ofstream(dir_ / "script.txt") << _script;
        auto run =
            RunApp("--headless --verbose --size 270x480 --frames " + std::to_string(_frames) + " --input " +
                   Quote((dir_ / "script.txt").string()) + " --data-dir " + Quote(_data.string()) +
                   " --report " + Quote((dir_ / "report.json").string()) + " " + _args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        output_ = run.output;
        return ReadJson(dir_ / "report.json");
    }
    fs::path dir_;
    std::string output_;
};

bool PopupShowing(const nlohmann::json& _r) {
    return _r["round"]["popups"]["showing"].get<bool>();
}

// The coin boost runs for its tunable duration by the local clock, across restarts of the game,
// and watching again restarts the full duration.
TEST(OffersPlay, CoinBoostRunsForItsDurationAcrossRestarts) {
    OfferRun g("offers_boost");
    auto r = g.Run("--popup CoinBoost --now 2027-05-01T10:00", 90, "WatchVideo");
    const double hours = r["offers"]["coinBoost"]["durationHours"].get<double>();
    ASSERT_GE(hours, 0.25) << "the checks below need a boost of a quarter hour at least";
    const int full = static_cast<int>(hours * 3600);
    EXPECT_TRUE(r["offers"]["coinBoost"]["active"]);
    EXPECT_EQ(r["analytics"]["events"].value("CoinBoost", 0), 1);
    EXPECT_FALSE(PopupShowing(r)) << "the popup closes once the advert paid out";
    EXPECT_NEAR(r["offers"]["coinBoost"]["timeLeftSeconds"].get<int>(), full, 3);

    // Ten minutes later, after a restart.
    r = g.Run("--now 2027-05-01T10:10", 10);
    EXPECT_TRUE(r["offers"]["coinBoost"]["active"]) << "a restart keeps the boost";
    EXPECT_NEAR(r["offers"]["coinBoost"]["timeLeftSeconds"].get<int>(), full - 600, 3);

    // Watching again while it runs starts the whole duration afresh.
    r = g.Run("--popup CoinBoost --now 2027-05-01T10:10", 90, "WatchVideo");
    EXPECT_NEAR(r["offers"]["coinBoost"]["timeLeftSeconds"].get<int>(), full, 3);

    const int afterMinutes = 10 + full / 60 + 1;
    char over[32];
    std::snprintf(over, sizeof over, "2027-05-01T%02d:%02d", 10 + afterMinutes / 60, afterMinutes % 60);
    r = g.Run(std::string("--now ") + over, 10);
    EXPECT_FALSE(r["offers"]["coinBoost"]["active"]) << "over after its duration, at " << over;
    EXPECT_EQ(r["offers"]["coinBoost"]["timeLeftSeconds"], 0);
}

// While the boost runs a finished level pays its coins twice over (the multiplier is 1); one
// that ran out, a start time that cannot be read, or none at all, pay the plain coins.
TEST(OffersPlay, CoinBoostDoublesTheLevelsCoinsOnlyWhileActive) {
    struct Case {
        const char* name;
        const char* started;  // stored boost start, local time; null: none stored
        int coins;
    };
    for (const Case& c :
         {Case{"boosted", "2027-05-01 09:55:00", 400}, Case{"expired", "2027-05-01 08:00:00", 200},
          Case{"garbled", "yesterday", 200}, Case{"none", nullptr, 200}}) {
        OfferRun g(std::string("offers_level_") + c.name);
        if (c.started)
            g.Save(SaveOf({{{"key", "CoinBoostStartTime"}, {"type", "string"}, {"value", c.started}}}));
        auto r = g.Run("--now 2027-05-01T10:00 --level 0:0:0 --draw-hint", 900);
        ASSERT_EQ(r["offers"]["coinBoost"]["multiplier"], 1.0);
        ASSERT_TRUE(r["level"]["goalReached"]) << c.name;
        EXPECT_EQ(r["round"]["coins"], c.coins) << c.name;
        EXPECT_EQ(r["core"]["coins"], c.coins) << c.name;
    }
}

// Free coins: the amount on offer stays put until claimed, is paid once, then a new one is drawn.
TEST(OffersPlay, FreeCoinsPayTheAmountOnOfferOnce) {
    OfferRun g("offers_freecoins");
    auto r = g.Run("--popup NoCoins", 40);
    const int offered = r["offers"]["freeCoins"]["offered"].get<int>();
    EXPECT_GE(offered, r["offers"]["freeCoins"]["min"].get<int>());
    EXPECT_LE(offered, r["offers"]["freeCoins"]["max"].get<int>());
    EXPECT_EQ(g.Run("--popup NoCoins", 40)["offers"]["freeCoins"]["offered"], offered)
        << "kept between openings";
    r = g.Run("--popup NoCoins", 90, "WatchVideo");
    EXPECT_EQ(r["core"]["coins"], offered);
    EXPECT_EQ(r["analytics"]["events"].value("FreeCoins", 0), 1);
    EXPECT_FALSE(PopupShowing(r));
    EXPECT_EQ(r["offers"]["freeCoins"]["offered"], 0) << "claimed: a new amount is drawn when next shown";
    r = g.Run("", 10);
    EXPECT_EQ(r["core"]["coins"], offered) << "paid once, across a restart";
}

// No advert to be had: nothing is granted and the offer stays open.
TEST(OffersPlay, NoAdvertGrantsNothing) {
    for (const char* popup : {"CoinBoost", "NoCoins", "FreePen"}) {
        OfferRun g(std::string("offers_noad_") + popup);
        auto r = g.Run(std::string("--ads none --now 2027-05-01T10:00 --popup ") + popup, 90, "WatchVideo");
        EXPECT_FALSE(r["offers"]["coinBoost"]["active"]) << popup;
        EXPECT_EQ(r["core"]["coins"], 0) << popup;
        EXPECT_TRUE(PopupShowing(r)) << popup;
        EXPECT_EQ(r["pencils"]["freePen"]["claimed"], false) << popup;
        for (const char* event : {"CoinBoost", "FreeCoins", "FreePen"})
            EXPECT_EQ(r["analytics"]["events"].value(event, 0), 0) << popup << ": " << event;
    }
}

// The free pen on offer is claimed through its advert: unlocked and equipped at once.
TEST(OffersPlay, FreePenIsClaimedAndEquippedThroughItsAdvert) {
    OfferRun g("offers_freepen");
    auto r = g.Run("--now 2027-05-01T10:00 --popup FreePen", 90, "WatchVideo");
    ASSERT_TRUE(r["pencils"]["freePen"]["offered"].is_string()) << r["pencils"]["freePen"].dump();
    const std::string pen = r["pencils"]["freePen"]["offered"].get<std::string>();
    EXPECT_TRUE(r["pencils"]["freePen"]["claimed"]);
    EXPECT_EQ(r["pencils"]["equipped"], pen);
    EXPECT_EQ(r["analytics"]["events"].value("FreePen", 0), 1);
    EXPECT_FALSE(PopupShowing(r));
}

// The notification opt-in: yes asks for notifications, "not now" only says so; both close.
TEST(OffersPlay, NotificationOptInReportsTheAnswer) {
    struct Case {
        const char* button;
        const char* event;
        const char* notSent;
        bool registers;
    };
    for (const Case& c : {Case{"TurnOn", "Notifications:Yes", "Notifications:No", true},
                          Case{"NotNow", "Notifications:No", "Notifications:Yes", false}}) {
        OfferRun g(std::string("offers_notify_") + c.button);
        auto r = g.Run("--popup Notifications", 60, c.button);
        EXPECT_EQ(r["analytics"]["events"].value(c.event, 0), 1) << c.button;
        EXPECT_EQ(r["analytics"]["events"].value(c.notSent, 0), 0) << c.button;
        for (const char* line :
             {"Attempting to register for local notifications", "Registering for local notifications"})
            EXPECT_EQ(g.output().find(line) != std::string::npos, c.registers) << c.button << ": " << line;
        EXPECT_FALSE(PopupShowing(r)) << c.button;
    }
}

// The settings screen asks how the game is doing: an answer is sent, then a word of thanks.
TEST(OffersPlay, FeedbackAnswersAreSentAndThanked) {
    for (const char* answer : {"TooEasy", "TooHard", "TooManyAds", "NotEnoughVariety"}) {
        OfferRun g(std::string("offers_feedback_") + answer);
        auto r = g.Run("--popup Feedback", 60, answer);
        EXPECT_EQ(r["analytics"]["events"].value(std::string("Feedback:") + answer, 0), 1) << answer;
        EXPECT_TRUE(PopupShowing(r)) << "the thanks: " << answer;
        bool thanks = false;
        for (auto& c : r["ui"]["controls"]) thanks |= c["path"] == "MenuCanvas/Popups/Okay/Card/Buttons/Okay";
        EXPECT_TRUE(thanks) << answer;
    }
}

// The rating prompt comes once, when a round ends on a level from the tunable RateMeLevel on
// (8, the ninth level, 0:1:3) and an advert could be shown; "yes" opens the game's store page.
TEST(OffersPlay, RatingPromptComesOnceFromItsLevelOn) {
    struct Case {
        const char* name;
        const char* args;
        bool prompted;
    };
    for (const Case& c : {Case{"ninth", "--level 0:1:3", true}, Case{"eighth", "--level 0:1:2", false},
                          Case{"no_adverts", "--level 0:1:3 --ads none", false}}) {
        Session s(std::string("offers_rate_") + c.name, std::string(c.args) + " --draw-hint");
        auto r = s.Run(1100);
        ASSERT_TRUE(r["level"]["goalReached"]) << c.name;
        ASSERT_EQ(r["round"]["eorPhase"], "Finished") << c.name;
        EXPECT_EQ(r["offers"]["rateMeShown"], c.prompted) << c.name;
        EXPECT_EQ(PopupShowing(r), c.prompted) << c.name;
        if (!c.prompted) continue;
        ASSERT_TRUE(s.Tap("Yes"));
        r = s.Run(s.frames() + 30);
        ASSERT_EQ(r["links"]["opened"].size(), 1u) << r["links"].dump();
        EXPECT_NE(r["links"]["opened"][0].get<std::string>().find("id=org.larkmoor.Larkmoor"),
                  std::string::npos);
        EXPECT_FALSE(PopupShowing(r));
    }
    // Shown once: a player who saw it is not asked again.
    Session again("offers_rate_again", "--level 0:1:3 --draw-hint",
                  SaveOf({{{"key", "RateMeShown"}, {"type", "int"}, {"value", 1}}}));
    auto r = again.Run(1100);
    ASSERT_EQ(r["round"]["eorPhase"], "Finished");
    EXPECT_FALSE(PopupShowing(r));
}

}  // namespace
}  // namespace larkmoor_test
