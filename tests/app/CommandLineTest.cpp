/*
 * Starts the game binary as a separate process for each check and judges it from outside, by exit
 * code, printed text and the files it leaves behind. Each test that needs files takes its own
 * emptied folder from FreshDir, passes paths inside it as quoted arguments to RunApp, then reads
 * the report back as JSON. Some tests run the game several times on one data folder, so what an
 * earlier run or the test itself put there is still present for the next. Refused command lines
 * are judged by exit code and message alone, with no report read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, HeadlessRunWritesTheReport) {
    auto dir = FreshDir("report");
    auto run = RunApp("--headless --frames 120 --data-dir " + Quote((dir / "data").string()) + " --report " +
                      Quote((dir / "out.json").string()));
    // ASSERT rather than EXPECT, because ReadJson throws a parse error when the report was never
    // written; stopping here shows the game's output instead.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto report = ReadJson(dir / "out.json");
    EXPECT_EQ(report["frames"], 120);
    // Headless time advances 1/60 s a frame, so 120 frames give 2.0 s; the tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(report["gameTime"].get<double>(), 2.0, 1e-3);
    EXPECT_NE(std::find(report["activeObjects"].begin(), report["activeObjects"].end(), "Main"),
              report["activeObjects"].end());
}

TEST(CommandLine, ScreenshotsOfALevelAndItsBodies) {
    auto dir = FreshDir("screenshot");
    auto run = RunApp("--headless --level 0:0:0 --frames 90 --data-dir " + Quote((dir / "data").string()) +
                      " --screenshot " + Quote((dir / "shot.png").string()) + " --screenshot-every 30 " +
                      Quote((dir / "strip").string()) + " --report " + Quote((dir / "out.json").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(fs::exists(dir / "shot.png"));
    // The size floor catches a file that was created but holds next to no image data.
    EXPECT_GT(fs::file_size(dir / "shot.png"), 1000u);
    // 90 frames with a shot every 30 give three files, the last frame included, each named by its
    // frame number padded to six digits.
    for (const char* f : {"frame_000030.png", "frame_000060.png", "frame_000090.png"})
        EXPECT_TRUE(fs::exists(dir / "strip" / f)) << f;
    auto report = ReadJson(dir / "out.json");
    EXPECT_EQ(report["level"]["template"], "levels/s0_b0_l0.json");
    bool character = false;
    // One match is enough, and it is a substring match, so a body whose name merely contains the
    // word counts.
    for (auto& b : report["physics"]["bodies"])
        character |= b["name"].get<std::string>().find("Player") != std::string::npos;
    EXPECT_TRUE(character);
    EXPECT_TRUE(report["level"]["character"]["alive"]);
}

// The text written here lacks the comma after "Main", so the parser first stumbles at "children"
// on the fourth line. That is why the message must hold "main.json:4:"; the column after it is
// left open.
TEST(CommandLine, MalformedContentStopsTheGameNamingFileAndPosition) {
    auto dir = FreshDir("badcontent");
    fs::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets" / "scenes" / "main.json")
        << "{\n  \"object\": {\n    \"name\": \"Main\"\n    \"children\": []\n  }\n}\n";
    auto run = RunApp("--headless --frames 5 --data-dir " + Quote((dir / "data").string()) + " --assets " +
                      Quote((dir / "assets").string()) + " --report " + Quote((dir / "out.json").string()));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("scenes/main.json:4:"), std::string::npos) << run.output;
    // A start that fails on its content must not leave a report that could pass for a finished
    // run.
    EXPECT_FALSE(fs::exists(dir / "out.json"));
}

TEST(CommandLine, HelpVersionAndBadOptions) {
    auto help = RunApp("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--headless", "--data-dir", "--assets", "--seed", "--frames", "--report",
                             "--input", "--record", "--screenshot", "--screenshot-every", "--quiet",
                             "--verbose", "--version", "--screen", "--popup", "--now"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    // The screens are listed by hand: a new screen must join the list.
    auto refused = RunApp("--screen ?");
    // The refusal's own list serves as the reference for --help. It is cut out from its first two
    // names on; if they are not in the output, find gives npos and substr throws, which fails the
    // test.
    const std::string names = refused.output.substr(refused.output.find("title, hub"));
    // Walks "title, hub, ...)" name by name: the first ends at 5, and stepping 2 past the comma
    // and space puts the next start at 7, on "hub". The closing bracket ends the list. Without
    // one, end is the string's size, where indexing yields a null character, and the next start
    // lies beyond the end.
    for (size_t at = 0; at < names.size();) {
        const size_t end = std::min(names.find_first_of(",)", at), names.size());
        const std::string name = names.substr(at, end - at);
        EXPECT_NE(help.output.find(name), std::string::npos) << "--help does not list the screen " << name;
        if (names[end] == ')') break;
        at = end + 2;
    }
    auto version = RunApp("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("larkmoor "), std::string::npos);
    auto bad = RunApp("--frobnicate");
    // Exit code 2 marks a command line the game refuses, as opposed to a run that started and
    // failed.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("unknown option '--frobnicate'"), std::string::npos);
    EXPECT_EQ(RunApp("--frames lots").exitCode, 2);
}

// A start of the game is quiet: no warnings unless something is wrong; --verbose adds the
// information lines and --quiet leaves only errors.
TEST(CommandLine, LogLevelFollowsQuietAndVerbose) {
    auto dir = FreshDir("loglevel");
    const std::string data = " --data-dir " + Quote((dir / "data").string());
    auto plain = RunApp("--headless --frames 30" + data);
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(plain.output.find("[warning]"), std::string::npos) << plain.output;
    EXPECT_EQ(plain.output.find("[info]"), std::string::npos) << plain.output;

    auto verbose = RunApp("--headless --frames 30 --verbose" + data);
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("[info] House adverts ready"), std::string::npos) << verbose.output;

    // An unknown advert mode is warned about, but not under --quiet.
    std::ofstream(dir / "data" / "ads.json") << R"({"mode": "sometimes"})";
    // std::ofstream creates no folders, so the file above relies on the earlier runs having made
    // the data folder. It stays there for the quiet run too, which therefore meets the same cause
    // for a warning.
    auto warned = RunApp("--headless --frames 5" + data);
    EXPECT_NE(warned.output.find("[warning]"), std::string::npos) << warned.output;
    auto quiet = RunApp("--headless --frames 5 --quiet" + data);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("[warning]"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;

    // The two flags contradict each other, so together they are refused instead of one winning.
    EXPECT_EQ(RunApp("--quiet --verbose").exitCode, 2);
}

// Testers open a screen or a popup straight from the command line, as --level enters a level:
// by a panel's name or number, or by a screen tour's name (--show-screen is the same flag).
TEST(CommandLine, ScreenAndPopupOpenAtOnce) {
    auto dir = FreshDir("screen");
    const std::string data = " --data-dir " + Quote((dir / "data").string());
    const std::string report = " --report " + Quote((dir / "out.json").string());
    struct Case {
        std::string args;
        std::string screen;  // expected among the screens showing
        bool popupShowing;
    };
    // The rows cover an exact name, a number, a name in lower case, the alias flag and tour names,
    // which may bring a popup along. HUD is the screen that goes together with --level; Settings
    // with --level is refused further down.
    const Case cases[] = {
        {"--screen Settings", "Settings", false},
        {"--screen 12", "SeasonSelect", false},
        {"--screen SeasonSelect --popup Quit", "SeasonSelect", true},
        {"--popup NoCoins", "MainMenu", true},
        {"--screen settings", "Settings", false},
        {"--show-screen Settings", "Settings", false},
        {"--screen popup_credits", "GameSelect", true},
        {"--screen HUD --level 0:1:0", "HUD", false},
        // A survival level's end-of-round screen comes when its time would run out.
        {"--show-screen eor_finished --level 0:0:4", "EOR", false},
    };
    for (const Case& c : cases) {
        auto run = RunApp("--headless --size 270x480 --frames 40 " + c.args + data + report);
        ASSERT_EQ(run.exitCode, 0) << c.args << "\n" << run.output;
        auto j = ReadJson(dir / "out.json");
        EXPECT_TRUE(Showing(j, c.screen)) << c.args << ": " << j["round"]["screens"].dump();
        EXPECT_EQ(j["round"]["popups"]["showing"].get<bool>(), c.popupShowing) << c.args;
        // The report's own verdict is checked as well, so a screen that happens to show does not
        // hide a request the game counts as failed.
        EXPECT_TRUE(j["screenEntry"]["opened"].get<bool>()) << c.args;
        EXPECT_EQ(j["screenEntry"]["problem"], "") << c.args;
    }

    struct Bad {
        std::string args, said;
    };
    // Each text is matched as a part of the output. The screen lists break off after the first few
    // names, so screens added later in the list do not disturb them. The alias flag's message
    // still speaks of --screen.
    const Bad bad[] = {
        {"--screen Attic", "--screen: no screen 'Attic' (the screens: Popups, HUD, MainMenu"},
        {"--popup Nope", "--popup: no popup 'Nope'"},
        {"--screen Settings --level 0:0:0", "--screen and --level go one at a time"},
        {"--show-screen nowhere", "--screen: no screen 'nowhere' (the screens: Popups, HUD"},
    };
    for (const Bad& b : bad) {
        auto run = RunApp("--headless --frames 5 " + b.args + data);
        EXPECT_EQ(run.exitCode, 2) << b.args;
        EXPECT_NE(run.output.find(b.said), std::string::npos) << run.output;
    }

    // A level that does not exist is no screen to reach: said, and the run fails.
    auto missing = RunApp("--headless --screen hud --level 0:0:99" + data + report);
    // The arguments are well formed, so this fails while running, with 1 and not 2, and still
    // writes a report. The cases above left "opened" true in the same file, so a false there comes
    // from this run.
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    auto j = ReadJson(dir / "out.json");
    EXPECT_FALSE(j["screenEntry"]["opened"].get<bool>());
    EXPECT_NE(j["screenEntry"]["problem"].get<std::string>().find("could not be reached"), std::string::npos)
        << j["screenEntry"].dump();
}

// --now starts the local clock at the given moment; headless it then runs 1/60 s a frame.
TEST(CommandLine, NowStartsTheGameClock) {
    auto dir = FreshDir("now");
    auto run = RunApp("--headless --frames 300 --now 2027-02-28T23:59 --data-dir " +
                      Quote((dir / "data").string()) + " --report " + Quote((dir / "out.json").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto j = ReadJson(dir / "out.json");
    EXPECT_EQ(j["clock"]["started"], "2027-02-28T23:59");
    // 300 frames of 1/60 s span 5 s, yet 04 is expected: the text shows whole seconds and the last
    // reading falls short of the fifth.
    EXPECT_EQ(j["clock"]["now"], "2027-02-28 23:59:04");

    // In turn: 29 February in a year that is not a leap year, month 13, hour 24, a space in place
    // of the T, missing zero padding, and no date at all.
    for (const char* bad : {"2027-02-29T10:00", "2027-13-01T10:00", "2027-01-01T24:00", "2027-01-01 10:00",
                            "2027-1-1T10:00", "tomorrow"}) {
        // The single quotes keep the value with a space in it one shell argument, so the date
        // check sees it whole.
        auto r = RunApp(std::string("--headless --frames 5 --now '") + bad + "'");
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.output.find("--now wants a local date and time YYYY-MM-DDTHH:MM"), std::string::npos)
            << r.output;
    }
}

// Each run gets its own data folder, so nothing saved by the first can change the second. No
// --frames is given, so the length of the run has to repeat as well.
TEST(CommandLine, SameSeedAndInputGiveTheSameReport) {
    auto dir = FreshDir("determinism");
    std::ofstream(dir / "drag.txt")
        << "5 down 0 100 300\n6 move 0 120 310\n7 move 0 140 320\n8 up 0 160 330\n";
    std::string reports[2];
    for (int i = 0; i < 2; ++i) {
        auto out = dir / ("run" + std::to_string(i) + ".json");
        auto run =
            RunApp("--headless --seed 7 --input " + Quote((dir / "drag.txt").string()) + " --data-dir " +
                   Quote((dir / ("data" + std::to_string(i))).string()) + " --report " + Quote(out.string()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto j = ReadJson(out);
        j.erase("store");                   // names its own data folder
        j["analytics"].erase("dimension");  // each install draws its own test group
        // nlohmann::json keeps object keys sorted, so equal reports give equal text and one string
        // comparison covers every remaining field.
        reports[i] = j.dump();
    }
    EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace
}  // namespace larkmoor_test
