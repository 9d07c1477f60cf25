// The widget kit where the shipped game places it, played through the binary: the hub's big
// buttons are animated buttons, and the settings' links open each language's page (headless,
// the report lists them).
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

nlohmann::json ReturningPlayer() {
    nlohmann::json entries = FreePenOfferOver();
    entries.push_back({{"key", "StarRating_0_0_0"}, {"type", "int"}, {"value", 3}});
    return {{"format", "larkmoor-save"}, {"version", 1}, {"entries", entries}};
}

std::string KindOf(const nlohmann::json& _report, const std::string& _name) {
    for (auto& c : _report["ui"]["controls"])
        if (c["name"] == _name) return c["kind"];
    return "(not on screen)";
}

TEST(WidgetKitApp, HubButtonsAnimateAndSettingsLinksOpenTheLanguagesPages) {
    Session s("widgetkit", "--language French", ReturningPlayer());
    s.Run(60);
    ASSERT_TRUE(s.Tap("MainMenu"));
    auto r = s.Run(150);
    ASSERT_TRUE(Showing(r, "GameSelect"));
    for (const char* big : {"QuickPlay", "Levels", "Pencils", "DailyChallenges", "Minigames"})
        EXPECT_EQ(KindOf(r, big), "SuperButton") << big;

    ASSERT_TRUE(s.Tap("Settings"));
    s.Run(210);
    ASSERT_TRUE(s.Tap("PrivacyPolicy"));
    s.Run(270);
    ASSERT_TRUE(s.Tap("TermsOfService"));
    r = s.Run(330);
    EXPECT_EQ(r["links"]["opener"], "recorded");
    EXPECT_EQ(r["links"]["opened"], nlohmann::json::array({"https://larkmoor.example/fr/privacy",
                                                           "https://larkmoor.example/fr/terms"}));
    EXPECT_TRUE(r["links"]["refused"].empty());
}

}  // namespace
}  // namespace larkmoor_test
