// Reminders through the real binary: what a focus loss schedules (texts in the player's
// language, at the tunable hours and the free-pen refreshes), that focus coming back cancels
// them, and that one falling due while the game is away is delivered once.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

// A row of the text table in a language column (0 is English).
std::string TableText(const std::string& _key, int _column) {
    std::ifstream f(std::string(LARKMOOR_SOURCE_DIR) + "/assets/CSVs/Loc_Strings.tsv");
    std::string line;
    while (std::getline(f, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        if (!cells.empty() && cells[0] == _key && static_cast<int>(cells.size()) > _column + 1)
            return cells[static_cast<size_t>(_column + 1)];
    }
    return "";
}

std::tm Parse(const std::string& _dateTime) {
    std::tm t{};
    std::istringstream(_dateTime) >> std::get_time(&t, "%Y-%m-%d %H:%M:%S");
    return t;
}

// Seconds from the run's start (local 2026-03-10 12:00) to a reported local date-time.
double SecondsAfterStart(const std::string& _dateTime) {
    std::tm start{};
    start.tm_year = 126;
    start.tm_mon = 2;
    start.tm_mday = 10;
    start.tm_hour = 12;
    start.tm_isdst = -1;
    std::tm due = Parse(_dateTime);
    due.tm_isdst = -1;
    return std::difftime(std::mktime(&due), std::mktime(&start));
}

nlohmann::json Notifications(const std::string& _name, const std::string& _script, int _frames,
                             const std::string& _extra = "", const std::string& _remote = "") {
    const auto dir = FreshDir(_name);
    std::filesystem::create_directories(dir / "data");
    if (!_remote.empty()) std::ofstream(dir / "data" / "remote_settings.json") << _remote;
    std::ofstream(dir / "script.txt") << _script;
    const AppRun run =
        RunApp("--headless --now 2026-03-10T12:00 --frames " + std::to_string(_frames) + " --input " +
               Quote((dir / "script.txt").string()) + " --data-dir " + Quote((dir / "data").string()) +
               " --report " + Quote((dir / "report.json").string()) + " " + _extra);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(dir / "report.json")["notifications"];
}

TEST(NotificationsApp, AFocusLossSchedulesTheRemindersInThePlayersLanguage) {
    const struct {
        const char* language;
        int column;
    } languages[] = {{"English", 0}, {"Japanese", 7}};
    for (const auto& l : languages) {
        const nlohmann::json n = Notifications("notify_schedule", "60 key focus-lost\n", 90,
                                               std::string("--language ") + l.language);
        ASSERT_EQ(n["service"], "recorded");
        std::vector<double> comeBack, freePen;
        for (const auto& s : n["scheduled"]) {
            const std::string key = s["textKey"];
            EXPECT_EQ(s["message"], TableText(key, l.column)) << key << " in " << l.language;
            (key == "FreePenNotification" ? freePen : comeBack).push_back(SecondsAfterStart(s["due"]));
            EXPECT_EQ(key.rfind(key == "FreePenNotification" ? "FreePen" : "LocalNotification", 0), 0u)
                << key;
        }
        // After the tunable 48 and 168 hours (a second after the start, when focus went).
        ASSERT_EQ(comeBack.size(), 2u) << n;
        EXPECT_NEAR(comeBack[0], 48 * 3600 + 1, 1.5);
        EXPECT_NEAR(comeBack[1], 168 * 3600 + 1, 1.5);
        // One per upcoming free-pen refresh, a week apart.
        ASSERT_EQ(freePen.size(), 4u) << n;
        for (size_t i = 0; i < freePen.size(); ++i)
            EXPECT_NEAR(freePen[i], 7 * 24 * 3600.0 * static_cast<double>(i + 1), 2.0) << i;
        EXPECT_TRUE(n["delivered"].empty());
    }
}

TEST(NotificationsApp, FocusComingBackCancelsEverything) {
    const nlohmann::json n = Notifications("notify_cancel", "60 key focus-lost\n120 key focus-gained\n", 150);
    EXPECT_TRUE(n["scheduled"].empty()) << n;
    EXPECT_EQ(n["cancelled"].size(), 6u) << n;
    // Losing it again schedules afresh.
    const nlohmann::json again =
        Notifications("notify_again", "60 focus lost\n120 focus gained\n180 key focus-lost\n", 210);
    EXPECT_EQ(again["scheduled"].size(), 6u) << again;
}

// With the first reminder 36 seconds away, the game sent to the back for a minute delivers it
// once; the game in front never shows one, and coming back clears what was delivered.
TEST(NotificationsApp, AReminderDueWhileAwayIsDeliveredOnce) {
    const std::string soon = R"({"LocalNotificationHrs1": 0.01, "LocalNotificationHrs2": 168})";
    const nlohmann::json away =
        Notifications("notify_deliver", "60 key focus-lost\n", 60 + 60 * 60, "", soon);
    ASSERT_EQ(away["delivered"].size(), 1u) << away;
    EXPECT_EQ(away["delivered"][0]["textKey"].get<std::string>().rfind("LocalNotification", 0), 0u);
    EXPECT_EQ(away["scheduled"].size(), 5u) << away;

    const nlohmann::json back = Notifications(
        "notify_back", "60 key focus-lost\n" + std::to_string(60 + 50 * 60) + " key focus-gained\n",
        60 + 70 * 60, "", soon);
    EXPECT_TRUE(back["delivered"].empty()) << back;
    EXPECT_TRUE(back["scheduled"].empty()) << back;
    EXPECT_EQ(back["cancelled"].size(), 6u) << back;
}

// The schedule is kept in the data folder: the next start knows what the last one left
// scheduled, and cancels it as it starts.
TEST(NotificationsApp, TheScheduleOutlivesTheRun) {
    const auto dir = FreshDir("notify_restart");
    const std::string data = " --data-dir " + Quote((dir / "data").string());
    std::ofstream(dir / "away.txt") << "60 key focus-lost\n";
    const AppRun away = RunApp("--headless --now 2026-03-10T12:00 --frames 90 --input " +
                               Quote((dir / "away.txt").string()) + data);
    ASSERT_EQ(away.exitCode, 0) << away.output;
    const nlohmann::json kept = ReadJson(dir / "data" / "notifications.json");
    ASSERT_EQ(kept["scheduled"].size(), 6u) << kept;
    const AppRun next = RunApp("--headless --now 2026-03-10T13:00 --frames 10 --report " +
                               Quote((dir / "report.json").string()) + data);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    const nlohmann::json n = ReadJson(dir / "report.json")["notifications"];
    EXPECT_TRUE(n["scheduled"].empty()) << n;
    ASSERT_EQ(n["cancelled"].size(), 6u) << n;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(n["cancelled"][i]["id"], kept["scheduled"][i]["id"]);
}

}  // namespace
}  // namespace larkmoor_test
