#include <gtest/gtest.h>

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

}  // namespace
}  // namespace larkmoor_test
