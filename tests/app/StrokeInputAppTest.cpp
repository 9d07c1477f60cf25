// Pointer sequences a phone delivers when a release is lost, replayed through the real game on
// the first level: whatever the order, the game finishes the run and the lead never goes below
// zero. Under the sanitizer build a read outside a stroke's points aborts the run.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

// A drag of pointer 0 along a row of the 480 x 800 screen, one move a frame, without a release.
std::string Drag(int _frame, int _y, int _moves) {
    std::ostringstream s;
    s << _frame << " down 0 100 " << _y << "\n";
    for (int i = 1; i <= _moves; ++i)
        s << _frame + i << " move 0 " << 100 + (i % 40) * 8 << " " << _y + i / 4 << "\n";
    return s.str();
}

struct LostRelease {
    const char* name;
    std::string script;
};
void PrintTo(const LostRelease& _c, std::ostream* _os) {
    *_os << _c.name;
}

class StrokeInputApp : public testing::TestWithParam<LostRelease> {};

TEST_P(StrokeInputApp, LeadStaysAtOrAboveZero) {
    const auto dir = FreshDir(std::string("strokes_") + GetParam().name);
    const auto script = dir / "input.txt";
    std::ofstream(script) << GetParam().script;
    const AppRun run =
        RunApp("--headless --level 0:0:0 --data-dir " + Quote((dir / "data").string()) + " --input " +
               Quote(script.string()) + " --report " + Quote((dir / "report.json").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json level = ReadJson(dir / "report.json")["level"];
    EXPECT_GE(level["leadLeft"].get<double>(), 0.0);
    EXPECT_GT(level["leadUsed"].get<double>(), 0.0);
    EXPECT_LE(level["leadUsed"].get<double>(), level["maxLead"].get<double>() + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, StrokeInputApp,
    testing::Values(
        // The level grants 6 of lead: each stroke alone would run it out.
        LostRelease{"double_press", Drag(10, 300, 30) + Drag(45, 500, 200) + "246 up 0 100 600\n"},
        // Pressed once the level has faded in.
        LostRelease{"release_never_seen", Drag(40, 300, 150)},
        LostRelease{"focus_lost_mid_stroke", Drag(10, 300, 30) +
                                                 "41 focus lost\n60 focus gained\n61 up 0 100 300\n" +
                                                 Drag(70, 500, 150) + "221 cancel 0\n"}),
    [](const testing::TestParamInfo<LostRelease>& _info) { return std::string(_info.param.name); });

}  // namespace
}  // namespace larkmoor_test
