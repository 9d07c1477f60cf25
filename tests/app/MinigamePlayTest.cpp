// The mini-games played through the game binary, from the title screen: colouring a picture
// (fills, a refill, undos that bring the picture back bit for bit, sharing that pays once),
// and draw-in (holding for a number of frames gives the rating the outline's length implies,
// a better result pays the difference, a failure restarts the level). Each session leaves a
// screenshot of its last frame in the test's folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

nlohmann::json Player(int _coins, bool _drawInTutorialSeen) {
    nlohmann::json entries = FreePenOfferOver();
    entries.push_back({{"key", "StarRating_0_0_0"}, {"type", "int"}, {"value", 3}});
    entries.push_back({{"key", "TotalCoins"}, {"type", "int"}, {"value", _coins}});
    if (_drawInTutorialSeen)
        entries.push_back({{"key", "DrawInTutorialShown"}, {"type", "int"}, {"value", 1}});
    return {{"format", "larkmoor-save"}, {"version", 1}, {"entries", entries}};
}

fs::path Shots() {
    fs::path dir = fs::path(::testing::TempDir()) / "larkmoor_minigame_screenshots";
    fs::create_directories(dir);
    return dir;
}

// A point of the open picture, on its 100 x 100 authoring grid (y down), in screen pixels.
void TapPicture(Session& _s, const nlohmann::json& _r, float _gx, float _gy) {
    const auto& rect = _r["colourIt"]["pictureRect"];
    _s.TapAt(rect[0].get<float>() + rect[2].get<float>() * _gx / 100,
             rect[1].get<float>() + rect[3].get<float>() * _gy / 100);
}

TEST(MinigamePlay, ColouringFillsUndoesAndSharesAPictureFromTheTitleScreen) {
    const fs::path shot = Shots() / "colourit_half_coloured.png";
    Session s("colourit", "--screenshot " + Quote(shot.string()), Player(200, false));
    auto r = s.Run(40);
    ASSERT_TRUE(s.Tap("MainMenu"));
    r = s.Run(100);
    ASSERT_TRUE(s.Tap("Minigames"));  // the hub's tile, no longer "Coming soon!"
    r = s.Run(140);
    ASSERT_TRUE(Showing(r, "MinigameSelect"));
    ASSERT_TRUE(s.Tap("ColourIt"));
    r = s.Run(180);
    ASSERT_TRUE(Showing(r, "ColourItSelect"));
    EXPECT_GE(r["colourIt"]["pictures"].get<int>(), 12);
    ASSERT_TRUE(s.Tap("Picture"));  // the first one: the house
    r = s.Run(220);
    ASSERT_TRUE(Showing(r, "ColourIt"));
    EXPECT_EQ(r["colourIt"]["picture"], "minigames/pictures/house.json");
    const std::string blank = r["colourIt"]["pixelsHash"];

    // The wall, below the windows and left of the door.
    TapPicture(s, r, 30, 78);
    r = s.Run(260);
    ASSERT_EQ(r["colourIt"]["fills"].size(), 1u);
    const auto wall = r["colourIt"]["fills"][0];
    EXPECT_EQ(wall["colour"], r["colourIt"]["outerColour"]);
    EXPECT_GT(wall["texels"].get<int>(), 10000);
    EXPECT_FALSE(r["colourIt"]["filling"].get<bool>());  // spread over about ten frames, then done
    const std::string walled = r["colourIt"]["pixelsHash"];
    EXPECT_NE(walled, blank);

    // Another shade on the same wall fills the same area again; the roof is an area of its own.
    ASSERT_TRUE(s.Tap("Shade2"));
    r = s.Run(280);
    TapPicture(s, r, 74, 78);
    r = s.Run(310);
    EXPECT_EQ(r["colourIt"]["fills"][1]["texels"], wall["texels"]);
    EXPECT_NE(r["colourIt"]["fills"][1]["colour"], wall["colour"]);
    const std::string refilled = r["colourIt"]["pixelsHash"];
    ASSERT_TRUE(s.Tap("Colour5"));  // blue
    r = s.Run(330);
    TapPicture(s, r, 50, 38);
    r = s.Run(360);
    EXPECT_NE(r["colourIt"]["fills"][2]["texels"], wall["texels"]);
    EXPECT_EQ(r["colourIt"]["undoDepth"], 3);

    // Undo, one fill at a time, bit for bit.
    ASSERT_TRUE(s.Tap("Undo"));
    r = s.Run(390);
    EXPECT_EQ(r["colourIt"]["pixelsHash"], refilled);
    ASSERT_TRUE(s.Tap("Undo"));
    r = s.Run(420);
    EXPECT_EQ(r["colourIt"]["pixelsHash"], walled);
    EXPECT_EQ(r["colourIt"]["undoDepth"], 1);

    // The back key leaves for the list, which keeps only the picture's index: opened again,
    // the picture is blank.
    s.BackKey();
    r = s.Run(440);
    EXPECT_TRUE(Showing(r, "ColourItSelect"));
    EXPECT_EQ(r["colourIt"]["pictureIndex"], 0);
    ASSERT_TRUE(s.Tap("Picture"));
    r = s.Run(480);
    EXPECT_EQ(r["colourIt"]["pixelsHash"], blank);
    EXPECT_EQ(r["colourIt"]["undoDepth"], 0);
    TapPicture(s, r, 30, 78);
    r = s.Run(500);
    ASSERT_TRUE(s.Tap("Colour3"));  // yellow
    r = s.Run(520);
    TapPicture(s, r, 50, 38);
    r = s.Run(550);

    // Sharing writes the picture and pays once; a second share soon after pays nothing.
    ASSERT_TRUE(s.Tap("Share"));
    r = s.Run(580);
    ASSERT_EQ(r["colourIt"]["shares"].size(), 1u);
    EXPECT_TRUE(r["colourIt"]["shares"][0]["rewarded"].get<bool>());
    EXPECT_TRUE(r["colourIt"]["shares"][0]["offered"].get<bool>());
    EXPECT_EQ(r["core"]["coins"], 450);
    const fs::path png = r["colourIt"]["shares"][0]["path"].get<std::string>();
    EXPECT_EQ(png.filename(), "colourit.png");
    std::ifstream f(png, std::ios::binary);
    char magic[8] = {};
    f.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    ASSERT_TRUE(s.Tap("Share"));
    r = s.Run(620);
    ASSERT_EQ(r["colourIt"]["shares"].size(), 2u);
    EXPECT_FALSE(r["colourIt"]["shares"][1]["rewarded"].get<bool>());
    EXPECT_EQ(r["core"]["coins"], 450);
    EXPECT_EQ(r["links"]["opener"], "recorded");  // headless: written and listed, nothing opened
    EXPECT_TRUE(fs::exists(shot));
}

// The first picture shows a hint to tap an area until the first fill, and a player who has
// coloured before never sees it; sharing flashes the screen white like a camera and the flash
// is gone a moment later.
TEST(MinigamePlay, TheTapHintShowsUntilTheFirstFillAndSharingFlashesTheScreen) {
    Session s("colourit_hint", "--screen colourit", Player(0, false));
    auto r = s.Run(30);
    ASSERT_TRUE(Showing(r, "ColourIt"));
    EXPECT_TRUE(r["colourIt"]["tapHintShowing"].get<bool>());
    EXPECT_FALSE(r["screenCover"]["showing"].get<bool>());
    TapPicture(s, r, 30, 78);
    r = s.Run(70);
    ASSERT_EQ(r["colourIt"]["fills"].size(), 1u);
    EXPECT_FALSE(r["colourIt"]["tapHintShowing"].get<bool>());

    ASSERT_TRUE(s.Tap("Share"));
    r = s.Run(s.frames() + 6);
    ASSERT_EQ(r["colourIt"]["shares"].size(), 1u);
    EXPECT_TRUE(r["screenCover"]["showing"].get<bool>());
    EXPECT_EQ(r["screenCover"]["state"], "Flash");
    EXPECT_GT(r["screenCover"]["alpha"].get<float>(), 0.3f);
    r = s.Run(s.frames() + 60);
    EXPECT_FALSE(r["screenCover"]["showing"].get<bool>()) << "the flash stays on";

    nlohmann::json seen = Player(0, false);
    seen["entries"].push_back(
        {{"key", "SimpleFTUE_Shown_ColourIt/TapHintFtue/TapHint"}, {"type", "int"}, {"value", 1}});
    Session again("colourit_hint_seen", "--screen colourit", seen);
    r = again.Run(30);
    ASSERT_TRUE(Showing(r, "ColourIt"));
    EXPECT_FALSE(r["colourIt"]["tapHintShowing"].get<bool>());
}

// The picture list pages by six on a screen less than half again as wide as it is high, by
// ten on a wider one; the label names the pictures of the page, and the arrows stop at the ends.
TEST(MinigamePlay, ThePictureListPagesBySixOrByTenAsTheScreenIsShaped) {
    struct Shape {
        const char* size;
        int perPage;
    };
    for (const Shape& shape : {Shape{"480x800", 6}, Shape{"1280x720", 10}}) {
        SCOPED_TRACE(shape.size);
        Session s(std::string("pages_") + shape.size,
                  std::string("--screen colourit_select --size ") + shape.size);
        auto r = s.Run(5);
        const int total = r["colourIt"]["pictures"].get<int>();
        ASSERT_GT(total, shape.perPage) << "a second page to turn to";
        for (int first = 0; first < total; first += shape.perPage) {
            const std::string range =
                std::to_string(first + 1) + "-" + std::to_string(std::min(first + shape.perPage, total));
            ASSERT_TRUE(r["colourIt"]["pageLabel"].is_string()) << r["colourIt"].dump();
            const std::string label = r["colourIt"]["pageLabel"];
            EXPECT_NE(label.find(range), std::string::npos) << label << " for pictures " << range;
            int pictures = 0;
            for (const auto& c : r["ui"]["controls"])
                pictures += c["name"] == "Picture" && c["enabled"].get<bool>();
            EXPECT_EQ(pictures, std::min(shape.perPage, total - first)) << range;
            EXPECT_EQ(s.Control("PageDown").has_value(), first > 0) << range;
            const bool last = first + shape.perPage >= total;
            EXPECT_EQ(s.Control("PageUp").has_value(), !last) << range;
            if (last) break;
            ASSERT_TRUE(s.Tap("PageUp"));
            r = s.Run(s.frames() + 10);
        }
    }
}

// Sharing pays 250 coins when the last paid share is more than two hours old, across launches
// of the game: each launch opens the picture at its own local time (--now) and taps Share.
TEST(MinigamePlay, SharingPaysAtMostOnceEveryTwoHoursAcrossLaunches) {
    const fs::path dir = FreshDir("share_window");
    const std::string data = " --data-dir " + Quote((dir / "data").string());
    const std::string report = " --report " + Quote((dir / "out.json").string());
    auto first = RunApp("--headless --size 270x480 --screen colourit" + data + report);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const nlohmann::json opened = ReadJson(dir / "out.json");
    const nlohmann::json rect = [&] {
        for (const auto& c : opened["ui"]["controls"])
            if (c["name"] == "Share") return c["rect"];
        ADD_FAILURE() << "no Share button on the picture";
        return nlohmann::json::array({0, 0, 0, 0});
    }();
    const std::string at = std::to_string(rect[0].get<float>() + rect[2].get<float>() / 2) + " " +
                           std::to_string(rect[1].get<float>() + rect[3].get<float>() / 2);
    std::ofstream(dir / "share.txt") << "5 down 0 " << at << "\n7 up 0 " << at << "\n";

    struct Launch {
        const char* now;
        bool paid;
        int coins;  // after the share
    };
    const Launch launches[] = {
        {"2027-03-07T10:00", true, 250},   // the first share ever pays
        {"2027-03-07T11:59", false, 250},  // within two hours of it
        {"2027-03-07T12:01", true, 500},   // past them
        {"2027-03-07T13:30", false, 500},  // within two hours of the second
        {"2027-03-07T09:00", false, 500},  // the clock set back before the last paid share
    };
    for (const Launch& l : launches) {
        SCOPED_TRACE(l.now);
        auto run = RunApp(std::string("--headless --size 270x480 --screen colourit --frames 60 --now ") +
                          l.now + " --input " + Quote((dir / "share.txt").string()) + data + report);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto r = ReadJson(dir / "out.json");
        ASSERT_EQ(r["colourIt"]["shares"].size(), 1u);
        EXPECT_EQ(r["colourIt"]["shares"][0]["rewarded"].get<bool>(), l.paid);
        EXPECT_EQ(r["core"]["coins"], l.coins);
        // The stored moment is the last paid share's.
        if (l.paid)
            EXPECT_EQ(r["colourIt"]["lastShare"].get<std::string>().substr(11, 5),
                      std::string(l.now).substr(11));
    }
}

struct HoldCase {
    const char* name;
    int frames;  // held; the line grows 1/30 of a unit per frame
    const char* rating;
    int stars;       // of this attempt
    int coins;       // paid for it
    int best;        // stored after it
    bool restarts;   // the level starts again by itself
    bool bonusStar;  // then an advert adds one more star (no coins)
};

// In sequence on the first figure, a square of side 1.6 (outline 6.4): too short below 3.84,
// poor below 5.12, good below 5.76, great below 6.35, perfect within 0.05 of 6.4, then too long.
// Coins per star are 0, 10, 20, 40, 80: an attempt pays what its stars are worth beyond the best.
const HoldCase kHolds[] = {
    {"TooShort", 90, "TooShort", 0, 0, 0, true, false}, {"Poor", 135, "Poor", 1, 10, 1, false, false},
    {"Good", 165, "Good", 2, 10, 2, false, true},       {"Perfect", 192, "Perfect", 4, 40, 4, false, false},
    {"Great", 180, "Great", 3, 0, 4, false, false},     {"TooLong", 210, "TooLong", 0, 0, 4, true, false},
};

TEST(MinigamePlay, DrawInRatesTheHeldLineAndPaysForABetterBest) {
    const fs::path shot = Shots() / "drawin_result.png";
    Session s("drawin", "--screenshot " + Quote(shot.string()), Player(100, false));
    auto r = s.Run(40);
    ASSERT_TRUE(s.Tap("MainMenu"));
    r = s.Run(100);
    ASSERT_TRUE(s.Tap("Minigames"));
    r = s.Run(140);
    ASSERT_TRUE(s.Tap("DrawIn"));
    r = s.Run(180);
    ASSERT_TRUE(Showing(r, "DrawInSelect"));
    EXPECT_GE(r["drawIn"]["levels"].get<int>(), 20);
    EXPECT_EQ(r["drawIn"]["unlocked"][1], false);
    ASSERT_TRUE(s.Tap("Figure"));
    r = s.Run(220);
    ASSERT_TRUE(Showing(r, "DrawIn"));
    // The first level ever played explains itself once.
    ASSERT_TRUE(r["round"]["popups"]["showing"].get<bool>());
    ASSERT_TRUE(s.Tap("GotIt"));
    r = s.Run(260);
    ASSERT_FALSE(r["round"]["popups"]["showing"].get<bool>());
    ASSERT_EQ(r["drawIn"]["figure"], "square");
    EXPECT_NEAR(r["drawIn"]["outlineLength"].get<float>(), 6.4f, 1e-4f);
    const float x = r["drawIn"]["screenStart"][0], y = r["drawIn"]["screenStart"][1];

    int coins = 100, restarts = 0;
    for (const HoldCase& c : kHolds) {
        SCOPED_TRACE(c.name);
        s.Hold(x, y, c.frames);
        r = s.Run(s.frames() + c.frames + 300);  // the line bends on, the stars count
        const auto& d = r["drawIn"];
        coins += c.coins;
        if (c.restarts) ++restarts;
        EXPECT_NEAR(d.value("lastLineLength", 0.0f), c.frames / 30.0f, 1e-3f);
        EXPECT_EQ(d["lastRating"], c.rating);
        EXPECT_EQ(d["lastStars"], c.stars);
        EXPECT_EQ(d["coinsEarned"], c.coins);
        EXPECT_EQ(d["best"][0], c.best);
        EXPECT_EQ(r["core"]["coins"], coins);
        EXPECT_EQ(d["restarts"], restarts);
        EXPECT_EQ(d["phase"], c.restarts ? "ready" : "success");
        if (c.bonusStar) {
            ASSERT_TRUE(s.Tap("BonusStar" + std::to_string(c.stars)));
            r = s.Run(s.frames() + 40);
            EXPECT_EQ(r["drawIn"]["best"][0], c.best + 1);
            EXPECT_EQ(r["drawIn"]["lastStars"], c.stars + 1);
            EXPECT_EQ(r["core"]["coins"], coins);
        }
        if (!c.restarts) {
            ASSERT_TRUE(s.Tap("Retry"));
            r = s.Run(s.frames() + 40);
        }
    }
    // The first success opened the next level and moved the prize progress once.
    EXPECT_EQ(r["drawIn"]["unlocked"][1], true);
    EXPECT_EQ(r["drawIn"]["prizeProgress"], 1);

    // A tap while the line bends and the stars count skips to the result at once; a great
    // line on the square is left to look at.
    s.Hold(x, y, 186);
    const int released = s.frames() + 1 + 186;
    r = s.Run(released + 10);
    EXPECT_EQ(r["drawIn"]["phase"], "wrapping");
    s.TapAt(x, y);
    r = s.Run(released + 30);
    EXPECT_EQ(r["drawIn"]["phase"], "success");
    EXPECT_EQ(r["drawIn"]["lastRating"], "Great");
    EXPECT_EQ(r["drawIn"]["starsShown"], 3);
    EXPECT_TRUE(fs::exists(shot));
}

}  // namespace
}  // namespace larkmoor_test
