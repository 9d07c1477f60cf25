#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

// A player three stars short of a full jackpot meter, about to finish level 1 for the first time.
nlohmann::json NearlyFullMeter(int _stars) {
    return {{"format", "larkmoor-save"},
            {"version", 1},
            {"entries", {{{"key", "JackpotStars"}, {"type", "int"}, {"value", _stars}}}}};
}

const nlohmann::json* Segment(const nlohmann::json& _report, double _multiplier) {
    for (const auto& s : _report["jackpot"]["segments"])
        if (s["multiplier"].get<double>() == _multiplier) return &s;
    return nullptr;
}

// The whole loop through the binary: level 1 fills the meter, the jackpot opens from the
// end-of-round screen, the advert plays, the wheel spins and lands, and collecting multiplies
// the round's coins once; the meter is empty afterwards.
TEST(JackpotPlay, FullMeterSpinsAndMultipliesTheRoundsCoinsWhenClosed) {
    Session s("jackpot", "--draw-hint", NearlyFullMeter(12));
    auto r = s.Run(60);
    ASSERT_TRUE(s.Tap("MainMenu"));
    r = s.Run(1000);
    ASSERT_TRUE(r["level"]["goalReached"]);
    ASSERT_EQ(r["round"]["eorPhase"], "Finished");
    const int roundCoins = r["round"]["coins"].get<int>();
    const int before = r["core"]["coins"].get<int>();
    ASSERT_GT(roundCoins, 0);
    EXPECT_EQ(r["jackpot"]["meter"]["stars"], 15);
    EXPECT_FALSE(s.Control("DoubleCoins")) << "the full meter's jackpot replaces doubling";

    ASSERT_TRUE(s.Tap("JackpotButton"));
    r = s.Run(s.frames() + 40);
    ASSERT_TRUE(Showing(r, "Jackpot"));
    EXPECT_EQ(r["jackpot"]["spins"], 0);
    EXPECT_FALSE(s.Control("Collect")) << "nothing to collect before a spin";

    // The advert plays at once headless; the wheel then turns for a while.
    ASSERT_TRUE(s.Tap("Spin"));
    const fs::path midSpin = s.dir() / "jackpot_midspin.png";
    r = s.Run(s.frames() + 60, "--screenshot " + Quote(midSpin.string()));
    EXPECT_TRUE(r["jackpot"]["spinning"]);
    EXPECT_EQ(r["analytics"]["events"].value("JackpotSpun", 0), 1) << r["analytics"].dump();
    EXPECT_EQ(r["jackpot"]["meter"]["stars"], 0) << "the meter resets as the wheel starts";
    EXPECT_EQ(r["core"]["coins"], before) << "nothing is paid while the screen is open";
    EXPECT_TRUE(fs::exists(midSpin));

    r = s.Run(s.frames() + 240);
    ASSERT_TRUE(r["jackpot"]["spun"]);
    const double multiplier = r["jackpot"]["multiplier"].get<double>();
    EXPECT_NE(Segment(r, multiplier), nullptr);
    // Landed under the pointer: the wheel stands at one of the segment's angles (whole turns
    // aside).
    bool onSegment = false;
    const double angle = r["jackpot"]["wheelAngle"].get<double>();
    for (const auto& a : (*Segment(r, multiplier))["wheelRotations"]) {
        const double off = std::fmod(std::abs(a.get<double>() - angle), 360.0);
        onSegment |= off < 1e-2 || off > 360 - 1e-2;
    }
    EXPECT_TRUE(onSegment) << r["jackpot"].dump();

    ASSERT_TRUE(s.Tap("Collect"));
    r = s.Run(s.frames() + 120);
    EXPECT_FALSE(Showing(r, "Jackpot"));
    EXPECT_TRUE(Showing(r, "EOR"));
    const int multiplied = static_cast<int>(std::trunc(multiplier * roundCoins));
    EXPECT_EQ(r["core"]["coins"], before - roundCoins + multiplied);
    EXPECT_EQ(r["jackpot"]["lastPaid"], multiplied - roundCoins);
    EXPECT_EQ(r["jackpot"]["multiplier"], nullptr) << "paid once, then cleared";
    EXPECT_EQ(r["round"]["jackpotStars"], 0);
    EXPECT_FALSE(s.Control("JackpotButton"));
}

// A re-spin costs a second advert and can no longer land on the first segment; only its
// landing is paid.
TEST(JackpotPlay, ARespinSkipsTheFirstSegmentAndOnlyTheLastLandingIsPaid) {
    Session s("jackpot_respin", "--draw-hint", NearlyFullMeter(14));
    s.Run(60);
    ASSERT_TRUE(s.Tap("MainMenu"));
    auto r = s.Run(1000);
    const int roundCoins = r["round"]["coins"].get<int>();
    const int before = r["core"]["coins"].get<int>();
    ASSERT_TRUE(s.Tap("JackpotButton"));
    s.Run(s.frames() + 40);
    ASSERT_TRUE(s.Tap("Spin"));
    r = s.Run(s.frames() + 300);
    ASSERT_TRUE(r["jackpot"]["spun"]);
    EXPECT_TRUE(r["jackpot"]["segments"][0]["allowed"]);

    ASSERT_TRUE(s.Tap("Respin"));
    r = s.Run(s.frames() + 300);
    ASSERT_TRUE(r["jackpot"]["spun"]);
    EXPECT_EQ(r["jackpot"]["spins"], 2);
    EXPECT_EQ(r["analytics"]["events"].value("JackpotRespun", 0), 1);
    EXPECT_FALSE(r["jackpot"]["segments"][0]["allowed"]);
    const double first = r["jackpot"]["segments"][0]["multiplier"].get<double>();
    const double landed = r["jackpot"]["multiplier"].get<double>();
    EXPECT_NE(landed, first);
    EXPECT_FALSE(s.Control("Respin")) << "one re-spin per opening";

    ASSERT_TRUE(s.Tap("Collect"));
    r = s.Run(s.frames() + 120);
    EXPECT_EQ(r["core"]["coins"], before - roundCoins + static_cast<int>(std::trunc(landed * roundCoins)));
}

// With the meter emptied by the jackpot, the next end-of-round screen offers doubling again.
TEST(JackpotPlay, DoubleCoinsShowsAgainAfterTheMeterWasEmptied) {
    Session s("jackpot_after", "--draw-hint", NearlyFullMeter(0));
    s.Run(60);
    ASSERT_TRUE(s.Tap("MainMenu"));
    auto r = s.Run(1000);
    ASSERT_EQ(r["round"]["eorPhase"], "Finished");
    EXPECT_EQ(r["jackpot"]["meter"]["stars"], 3);
    EXPECT_TRUE(s.Control("DoubleCoins"));
    EXPECT_FALSE(s.Control("JackpotButton"));
}

}  // namespace
}  // namespace larkmoor_test
