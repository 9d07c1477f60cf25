#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

nlohmann::json PlayerWithCoins(int _coins) {
    return {{"format", "larkmoor-save"},
            {"version", 1},
            {"entries",
             {{{"key", "TotalCoins"}, {"type", "int"}, {"value", _coins}},
              {{"key", "AtLeastOneBought"}, {"type", "int"}, {"value", 1}}}}};
}

const nlohmann::json* Pencil(const nlohmann::json& _report, const std::string& _id) {
    for (const auto& p : _report["pencils"]["pencils"])
        if (p["id"] == _id) return &p;
    return nullptr;
}

// Steps the pencil screen on to the pencil, one tap on the arrow per run.
nlohmann::json SelectPencil(Session& _s, nlohmann::json _r, const std::string& _id) {
    for (int guard = 0; guard < 60 && _r["pencils"]["selected"] != _id; ++guard) {
        if (!_s.Tap("Next")) break;
        _r = _s.Run(_s.frames() + 20);
    }
    return _r;
}

// The collection through the binary: the screen opens on the equipped pencil, a pencil bought
// with enough coins is paid once, unlocked and equipped at once; with too few coins the
// no-coins popup shows and nothing changes.
TEST(PencilPlay, BuyingWithEnoughCoinsEquipsAndTooFewShowsTheNoCoinsPopup) {
    struct Case {
        const char* name;
        int coins;
        bool bought;
    };
    for (const Case& c : {Case{"rich", 1000, true}, Case{"poor", 100, false}}) {
        Session s(std::string("pencils_") + c.name, "--screen PencilSelect", PlayerWithCoins(c.coins));
        const fs::path shot = s.dir() / (std::string("pencils_") + c.name + ".png");
        auto r = s.Run(40, "--screenshot " + Quote(shot.string()));
        ASSERT_TRUE(Showing(r, "PencilSelect"));
        EXPECT_EQ(r["pencils"]["selected"], "Grey_Pencil");
        EXPECT_EQ(r["pencils"]["equipped"], "Grey_Pencil");
        EXPECT_GE(r["pencils"]["pencils"].size(), 40u);
        r = SelectPencil(s, r, "Blue_Pen");
        ASSERT_EQ(r["pencils"]["selected"], "Blue_Pen");
        const int price = (*Pencil(r, "Blue_Pen"))["coinCost"].get<int>();
        ASSERT_TRUE(s.Tap("BuyCoins"));
        r = s.Run(s.frames() + 30);
        EXPECT_EQ((*Pencil(r, "Blue_Pen"))["unlocked"], c.bought) << c.name;
        EXPECT_EQ(r["core"]["coins"], c.bought ? c.coins - price : c.coins) << c.name;
        EXPECT_EQ(r["pencils"]["equipped"], c.bought ? "Blue_Pen" : "Grey_Pencil") << c.name;
        EXPECT_EQ(r["round"]["popups"]["showing"], !c.bought) << c.name;
        EXPECT_GT(r["pencils"]["previewStrokes"].get<int>(), 0);
        EXPECT_TRUE(fs::exists(shot));
    }
}

// The pencil screen previews each pencil's line as play draws it: the decals along it, the
// effect at an end or the one travelling along it; the plain grey pencil draws a plain stroke.
// The name shows in its rarity's ink: one ink per rarity, the same for pencils of one rarity.
TEST(PencilPlay, ThePreviewStrokesCarryThePencilsDecorationsAndTheNameItsRaritysInk) {
    const struct {
        const char* pencil;
        int id;  // its name's row, as the save stores it
        const char* rarity;
        bool start, end, travelling, decals;
    } cases[] = {{"Grey_Pencil", 34, "Common", false, false, false, false},
                 {"Star", 53, "Rare", false, false, false, true},
                 {"Rocket", 51, "Epic", false, true, false, false},
                 {"TNT", 56, "Epic", true, false, false, false},
                 {"Laser", 161, "Epic", false, false, true, false}};
    std::map<std::string, nlohmann::json> inkOf;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pencil);
        const nlohmann::json save = {
            {"format", "larkmoor-save"},
            {"version", 1},
            {"entries",
             {{{"key", std::string("Unlocked") + c.pencil}, {"type", "int"}, {"value", 1}},
              {{"key", "CurrentPencilId"}, {"type", "int"}, {"value", c.id}},
              {{"key", "AtLeastOneBought"}, {"type", "int"}, {"value", 1}}}}};
        Session s(std::string("pencil_preview_") + c.pencil, "--screen PencilSelect", save);
        const fs::path shot = s.dir() / (std::string("pencil_preview_") + c.pencil + ".png");
        // Long enough for the first stroke to be drawn whole.
        const auto r = s.Run(90, "--screenshot " + Quote(shot.string()));
        ASSERT_EQ(r["pencils"]["selected"], c.pencil);
        ASSERT_GT(r["pencils"]["previewStrokes"].get<int>(), 0);
        const nlohmann::json& d = r["pencils"]["previewDecorations"];
        EXPECT_EQ(d["start"].get<bool>(), c.start);
        EXPECT_EQ(d["end"].get<bool>(), c.end);
        EXPECT_EQ(d["travelling"].get<bool>(), c.travelling);
        if (c.decals)
            EXPECT_GE(d["decals"].get<int>(), 2) << "a stroke across the card with hardly a decal";
        else
            EXPECT_EQ(d["decals"], 0);
        EXPECT_EQ((*Pencil(r, c.pencil))["rarity"], c.rarity);
        const nlohmann::json ink = r["pencils"]["nameColor"];
        ASSERT_TRUE(ink.is_array());
        if (inkOf.count(c.rarity))
            EXPECT_EQ(ink, inkOf[c.rarity]) << "two " << c.rarity << " pencils named in different inks";
        for (const auto& [rarity, other] : inkOf)
            if (rarity != c.rarity) EXPECT_NE(ink, other) << c.rarity << " named in the ink of " << rarity;
        inkOf[c.rarity] = ink;
    }
}

}  // namespace
}  // namespace larkmoor_test
