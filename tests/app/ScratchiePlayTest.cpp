// The scratch-card round through the game binary: the third level of a fresh install carries
// a ticket that the character collects on its way, and Next then opens the card; scratching
// uncovers prizes that pay exactly what they show into the saved coins and hints, a prize left
// under the foil is shown missed when the time is up, the advert offer doubles everything or
// collects the missed ones, and the game goes on with the next level. A different level
// started meanwhile clears a collected ticket. Most tickets lie on the character's way; a few hang
// over the hint's line, for a line of the player's own to reach.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

using nlohmann::json;

// A finger zigzagging over a prize's rectangle (screen pixels), rows a few pixels apart and
// moves of 4 pixels: each move is more than the foil's minimum step at the test's screen size.
std::vector<std::pair<float, float>> Zigzag(const json& _rect) {
    const float x = _rect[0].get<float>(), y = _rect[1].get<float>();
    const float w = _rect[2].get<float>(), h = _rect[3].get<float>();
    std::vector<std::pair<float, float>> points;
    constexpr int kRows = 9;
    for (int k = 0; k <= kRows; ++k) {
        const float row = y + h * k / kRows;
        const int n = static_cast<int>((w + 8) / 4) + 1;
        for (int i = 0; i < n; ++i) {
            const float across = x - 4 + 4.0f * (k % 2 ? n - 1 - i : i);
            points.emplace_back(across, row);
        }
    }
    return points;
}

// Scratches the prizes of these indices, one stroke each; returns the frame after the last.
int ScratchPrizes(Session& _s, const json& _report, const std::vector<int>& _which) {
    int frame = _s.frames() + 1;
    for (int i : _which) frame = _s.Drag(Zigzag(_report["scratchie"]["prizes"][i]["rect"]), frame) + 2;
    return frame;
}

struct Totals {
    int coins = 0, hints = 0;
};
Totals Rewards(const json& _report, bool _revealedOnly) {
    Totals t;
    for (const json& p : _report["scratchie"]["prizes"]) {
        if (_revealedOnly && !p["revealed"].get<bool>()) continue;
        (p["type"] == "Coins" ? t.coins : t.hints) += p["quantity"].get<int>();
    }
    return t;
}

int Event(const json& _report, const std::string& _prefix) {
    int n = 0;
    for (const auto& [name, count] : _report["analytics"]["events"].items())
        if (name.rfind(_prefix, 0) == 0) n += count.get<int>();
    return n;
}

// Plays the first three levels of a fresh install with their hints; the report of the third
// one's end-of-round screen.
json ThroughTheThirdLevel(Session& _s) {
    _s.Run(60);
    EXPECT_TRUE(_s.Tap("MainMenu"));
    json r = _s.Run(1000);
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l0.json");
    EXPECT_FALSE(r["round"]["scratchieTicketCollected"].get<bool>()) << "the first level has no ticket";
    EXPECT_TRUE(_s.Tap("Next"));
    r = _s.Run(1900);
    EXPECT_TRUE(r["level"]["goalReached"].get<bool>());
    EXPECT_FALSE(r["round"]["scratchieTicketCollected"].get<bool>()) << "the second level has no ticket";
    EXPECT_TRUE(_s.Tap("Next"));
    r = _s.Run(2800);
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l2.json");
    EXPECT_TRUE(r["level"]["goalReached"].get<bool>());
    return r;
}

TEST(ScratchiePlay, TheThirdLevelsTicketOpensTheCardWhosePrizesPayIntoTheSave) {
    Session s("scratchie_ticket", "--draw-hints");
    json r = ThroughTheThirdLevel(s);
    ASSERT_TRUE(r["round"]["scratchieTicketCollected"].get<bool>()) << "the character passed the ticket by";
    EXPECT_EQ(Event(r, "ScratchieSpawned:2"), 1);
    EXPECT_EQ(Event(r, "ScratchieCollected:2"), 1);

    ASSERT_TRUE(s.Tap("Next"));
    r = s.Run(2900);
    ASSERT_TRUE(Showing(r, "Scratchie"));
    ASSERT_EQ(r["scratchie"]["phase"], "Waiting");
    ASSERT_EQ(r["scratchie"]["prizes"].size(), 4u);
    EXPECT_FALSE(r["round"]["scratchieTicketCollected"].get<bool>()) << "the round uses the ticket up";
    EXPECT_EQ(r["scratchie"]["timerText"], "10");
    EXPECT_FALSE(r["scratchie"]["timerShown"].get<bool>()) << "the timer waits for the first scratch";
    const int coins = r["core"]["coins"].get<int>(), hints = r["core"]["hints"].get<int>();
    const Totals prizes = Rewards(r, false);

    const int scratched = ScratchPrizes(s, r, {0, 1, 2, 3});
    r = s.Run(scratched + 10);
    for (const json& p : r["scratchie"]["prizes"]) EXPECT_TRUE(p["revealed"].get<bool>()) << p.dump();
    EXPECT_EQ(r["scratchie"]["found"], "4/4");
    EXPECT_GT(r["scratchie"]["timeLeft"].get<float>(), 0) << "four prizes take longer than the time allowed";
    EXPECT_EQ(r["core"]["coins"], coins) << "paid before the foil has gone";

    // The foil fades, the prizes fly to the bar one by one, then the offer to double them.
    r = s.Run(scratched + 450);
    ASSERT_EQ(r["scratchie"]["phase"], "Offer") << r["scratchie"].dump();
    EXPECT_TRUE(r["scratchie"]["offer"]["double"].get<bool>());
    EXPECT_FALSE(r["scratchie"]["offer"]["unlockAll"].get<bool>());
    EXPECT_EQ(r["core"]["hints"], hints + prizes.hints);

    ASSERT_TRUE(s.Tap("ScratchieNext"));
    r = s.Run(s.frames() + 200);
    EXPECT_TRUE(Showing(r, "HUD"));
    EXPECT_FALSE(Showing(r, "Scratchie"));
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l3.json") << "the game goes on with the next level";
    EXPECT_EQ(r["core"]["coins"], coins + prizes.coins) << "the coins are settled to the prizes' sum";
    EXPECT_EQ(r["core"]["hints"], hints + prizes.hints);
    EXPECT_EQ(Event(r, "ScratchieStart:"), 1) << "one card dealt for one ticket";
    EXPECT_EQ(Event(r, "ScratchieFinish:"), 1);
    EXPECT_EQ(r["scratchie"]["phase"], "Idle");
    EXPECT_EQ(r["scratchie"]["card"], nullptr);
}

// Opened straight from the command line: three prizes scratched, the time runs out on the
// fourth, which stays marked missed; the advert then collects it too.
TEST(ScratchiePlay, APrizeLeftUnderTheFoilIsShownMissedAndTheAdvertCollectsIt) {
    Session s("scratchie_missed", "--screen Scratchie");
    json r = s.Run(30);
    ASSERT_EQ(r["scratchie"]["prizes"].size(), 4u);
    const int coins = r["core"]["coins"].get<int>(), hints = r["core"]["hints"].get<int>();
    const Totals all = Rewards(r, false);
    const int scratched = ScratchPrizes(s, r, {0, 1, 2});
    r = s.Run(scratched + 10);
    ASSERT_EQ(r["scratchie"]["found"], "3/4");
    EXPECT_EQ(r["scratchie"]["phase"], "Scratching") << "the card completed before its time was up";
    const Totals found = Rewards(r, true);

    r = s.Run(1150);
    ASSERT_EQ(r["scratchie"]["phase"], "Offer") << r["scratchie"].dump();
    EXPECT_EQ(r["scratchie"]["timerText"].get<std::string>().empty(), false);
    EXPECT_FALSE(r["scratchie"]["prizes"][3]["revealed"].get<bool>());
    int missedShown = 0, foundShown = 0;
    for (const json& m : r["scratchie"]["markers"]) {
        if (!m["shown"].get<bool>()) continue;
        (m["collected"].get<bool>() ? foundShown : missedShown) += 1;
    }
    EXPECT_EQ(missedShown, 1) << r["scratchie"]["markers"].dump();
    EXPECT_EQ(foundShown, 0) << "the found prizes' markers go once they have paid";
    EXPECT_TRUE(r["scratchie"]["offer"]["unlockAll"].get<bool>());
    EXPECT_FALSE(r["scratchie"]["offer"]["double"].get<bool>());
    EXPECT_EQ(r["core"]["hints"], hints + found.hints);

    ASSERT_TRUE(s.Tap("WatchAd"));
    r = s.Run(s.frames() + 300);
    EXPECT_EQ(Event(r, "ScratchieRewardAll"), 1);
    EXPECT_TRUE(Showing(r, "HUD")) << "the round did not end after the advert's prizes flew";
    EXPECT_EQ(r["core"]["coins"], coins + all.coins);
    EXPECT_EQ(r["core"]["hints"], hints + all.hints);
}

TEST(ScratchiePlay, TheAdvertDoublesACardFoundInFull) {
    Session s("scratchie_double", "--screen Scratchie");
    json r = s.Run(30);
    const int coins = r["core"]["coins"].get<int>(), hints = r["core"]["hints"].get<int>();
    const Totals all = Rewards(r, false);
    const int scratched = ScratchPrizes(s, r, {0, 1, 2, 3});
    r = s.Run(scratched + 450);
    ASSERT_EQ(r["scratchie"]["phase"], "Offer") << r["scratchie"].dump();
    ASSERT_TRUE(r["scratchie"]["offer"]["double"].get<bool>());
    ASSERT_TRUE(s.Tap("WatchAd"));
    r = s.Run(s.frames() + 400);
    EXPECT_EQ(Event(r, "ScratchieDouble"), 1);
    EXPECT_TRUE(Showing(r, "HUD"));
    EXPECT_EQ(r["core"]["coins"], coins + 2 * all.coins);
    EXPECT_EQ(r["core"]["hints"], hints + 2 * all.hints);
}

// The device's back key on the card: before the first scratch or during the scratching it
// ends the scratching as the timer would, with what was found so far; at the offer it leaves as
// the next button does, without the advert, and what was found is paid.
struct BackKeyCase {
    const char* name;
    std::vector<int> scratched;  // prizes scratched before the key
};

class ScratchieBackKey : public ::testing::TestWithParam<BackKeyCase> {};

TEST_P(ScratchieBackKey, EndsTheScratchingThenLeavesWithWhatWasFound) {
    const BackKeyCase& c = GetParam();
    Session s(std::string("scratchie_back_") + c.name, "--screen Scratchie");
    json r = s.Run(30);
    ASSERT_EQ(r["scratchie"]["prizes"].size(), 4u);
    const int coins = r["core"]["coins"].get<int>(), hints = r["core"]["hints"].get<int>();
    if (!c.scratched.empty()) r = s.Run(ScratchPrizes(s, r, c.scratched) + 10);
    const std::string found = std::to_string(c.scratched.size()) + "/4";
    ASSERT_EQ(r["scratchie"]["found"], found);
    ASSERT_FALSE(r["scratchie"]["foilCompleted"].get<bool>()) << "the card was over before the key";
    const float timeLeft = r["scratchie"]["timeLeft"].get<float>();
    const Totals paid = Rewards(r, true);

    s.BackKey();
    r = s.Run(s.frames() + 5);
    EXPECT_TRUE(Showing(r, "Scratchie")) << r["round"]["screens"].dump();
    EXPECT_TRUE(r["scratchie"]["foilCompleted"].get<bool>()) << "the key did not end the scratching";
    EXPECT_EQ(r["scratchie"]["found"], found);
    EXPECT_FLOAT_EQ(r["scratchie"]["timeLeft"].get<float>(), timeLeft) << "the timer ran on";

    r = s.Run(s.frames() + 420);
    ASSERT_EQ(r["scratchie"]["phase"], "Offer") << r["scratchie"].dump();
    EXPECT_TRUE(r["scratchie"]["offer"]["unlockAll"].get<bool>());
    s.BackKey();
    r = s.Run(s.frames() + 60);
    EXPECT_TRUE(Showing(r, "HUD")) << r["round"]["screens"].dump();
    EXPECT_FALSE(Showing(r, "Scratchie"));
    EXPECT_EQ(r["scratchie"]["phase"], "Idle");
    EXPECT_EQ(Event(r, "ScratchieRewardAll"), 0) << "the key watched the advert";
    EXPECT_EQ(r["core"]["coins"], coins + paid.coins);
    EXPECT_EQ(r["core"]["hints"], hints + paid.hints);
}

INSTANTIATE_TEST_SUITE_P(Phases, ScratchieBackKey,
                         ::testing::Values(BackKeyCase{"BeforeTheFirstScratch", {}},
                                           BackKeyCase{"WhileScratching", {0, 1}}),
                         [](const auto& _info) { return std::string(_info.param.name); });

// Where the tickets lie. Most are on the character's way and come free; a few hang over the
// line the hint draws, so the hint wins the level without them and a line of the player's own,
// bent up under the ticket, collects it on the way. Every level built carries its ticket here
// (the remote setting of one level between tickets).
struct TicketCase {
    const char* name;
    const char* level;
    std::vector<WorldPoint> line;  // none: the level's hint
    bool collected;
};

void PrintTo(const TicketCase& _c, std::ostream* _os) {
    *_os << _c.name;
}

class TicketPlacement : public ::testing::TestWithParam<TicketCase> {};

TEST_P(TicketPlacement, TheLevelIsWonWithTheTicketOnlyWhereItsLineGoes) {
    const TicketCase& c = GetParam();
    const std::filesystem::path dir = FreshDir(std::string("ticket_") + c.name);
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "remote_settings.json") << R"({"ScratchieLevelFrequency": 1})";
    std::string script;
    if (!c.line.empty()) {
        PointerScript own;
        own.Drag(100, c.line);
        script = own.Text();
    } else if (std::string(c.level) == "0:0:3") {
        script = "310 down 0 158 735\n312 up 0 158 735\n";  // the eraser tutorial waits for the button
    }
    std::ofstream(dir / "script.txt") << script;
    const AppRun run =
        RunApp("--headless --level " + std::string(c.level) + " --frames 900 --input " +
               Quote((dir / "script.txt").string()) + " --data-dir " + Quote((dir / "data").string()) +
               " --report " + Quote((dir / "report.json").string()) + (c.line.empty() ? " --draw-hint" : ""));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json r = ReadJson(dir / "report.json");
    ASSERT_EQ(Event(r, "ScratchieSpawned:"), 1) << "the level showed no ticket";
    ExpectLevelEndedAs(r["level"], "");
    EXPECT_EQ(r["round"]["scratchieTicketCollected"].get<bool>(), c.collected)
        << (c.collected ? "the line passed the ticket by" : "the hint's line collected the ticket");
}

// Two ledges with a ramp down to the flag: the ticket hangs over the hint's straight ramp, and a
// ramp that runs flatter first and steeper after reaches it.
const std::vector<WorldPoint> kHighRamp{{-1.56f, 1.255f}, {-0.3f, 1.0f}, {1.75f, -1.165f}, {2.1f, -1.24f}};
const std::vector<WorldPoint> kHigherRamp{{-1.56f, 1.355f}, {-0.5f, 1.1f}, {1.55f, -1.165f}, {1.9f, -1.24f}};

const TicketCase kTickets[] = {
    {"OnTheWay_0_0_3", "0:0:3", {}, true},     {"OnTheWay_0_0_4", "0:0:4", {}, true},
    {"OnTheWay_1_0_1", "1:0:1", {}, true},     {"OnTheWay_1_1_0", "1:1:0", {}, true},
    {"OnTheWay_1_2_1", "1:2:1", {}, true},     {"OnTheWay_1_3_0", "1:3:0", {}, true},
    {"OverTheHint_0_1_0", "0:1:0", {}, false}, {"OwnLine_0_1_0", "0:1:0", kHighRamp, true},
    {"OverTheHint_0_1_5", "0:1:5", {}, false}, {"OwnLine_0_1_5", "0:1:5", kHigherRamp, true},
};
INSTANTIATE_TEST_SUITE_P(Shipped, TicketPlacement, ::testing::ValuesIn(kTickets),
                         [](const auto& _info) { return std::string(_info.param.name); });

// The ticket belongs to the level it was found in: leaving for the hub and starting the next
// level from there clears it, and that level's end leads on without a card.
TEST(ScratchiePlay, ADifferentLevelStartedMeanwhileClearsTheTicket) {
    Session s("scratchie_cleared", "--draw-hints");
    json r = ThroughTheThirdLevel(s);
    ASSERT_TRUE(r["round"]["scratchieTicketCollected"].get<bool>());
    ASSERT_TRUE(s.Tap("Home"));
    r = s.Run(2900);
    ASSERT_TRUE(Showing(r, "GameSelect"));
    ASSERT_TRUE(s.Tap("QuickPlay"));
    r = s.Run(3050);
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l3.json");
    EXPECT_FALSE(r["round"]["scratchieTicketCollected"].get<bool>());
    EXPECT_EQ(r["scratchie"]["rounds"], 0);
}

}  // namespace
}  // namespace larkmoor_test
