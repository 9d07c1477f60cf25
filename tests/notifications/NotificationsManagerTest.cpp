// The reminders' rules on a focus change, and the desktop schedule they go to: what is
// scheduled for whom, the accepted event sent once, delivery only while away and only once,
// and a damaged schedule file that costs nothing but its reminders.

#include <fstream>

#include "engine/platformsvc/LocalNotifications.h"
#include "game/core/Game.h"
#include "game/notifications/LocalNotificationsManager.h"
#include "tests/services/ServicesTestSupport.h"

namespace Larkmoor::testing {
namespace {

class NotificationsTest : public ServicesFixture {
protected:
    NotificationsTest() : desktop(dir.path() / "notifications.json", true), installed_(WithNotifications()) {
        Game::AllStarsCollected = false;
    }
    ~NotificationsTest() override {
        TearDownScene();
        Game::AllStarsCollected = false;
    }
    lark::PlatformServices WithNotifications() {
        lark::PlatformServices s = lark::PlatformServices::Current();
        s.notifications = &desktop;
        return s;
    }
    LocalNotificationsManager* AddManager() {
        AddAnalytics();
        return scene().CreateObject("Notifications")->AddComponent<LocalNotificationsManager>();
    }
    int Sent(const std::string& _name) const {
        int n = 0;
        for (const auto& d : analytics.design) n += d.name == _name;
        return n;
    }

    TempDir dir;
    lark::DesktopNotifications desktop;

private:
    lark::ScopedPlatformServices installed_;
};

struct RuleCase {
    const char* name;
    int accepted;  // "UserAcceptedLocalNotifications"; -1 leaves it unset
    bool allStars;
    size_t scheduled;
};

class ReminderRules : public NotificationsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ReminderRules, AFocusLossSchedulesOnlyForThoseWhoWantThem) {
    const RuleCase& c = GetParam();
    if (c.accepted >= 0) store.SetInt(LocalNotificationsManager::UserAcceptedKey, c.accepted);
    Game::AllStarsCollected = c.allStars;
    AddManager();
    lark::PlatformFocus::Instance().Notify(false);
    EXPECT_EQ(desktop.Scheduled().size(), c.scheduled);
    // Asked at every loss of focus of a player who wants reminders, sent only the first time.
    lark::PlatformFocus::Instance().Notify(true);
    lark::PlatformFocus::Instance().Notify(false);
    EXPECT_EQ(Sent("Notifications:Accepted"), c.accepted == 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Players, ReminderRules,
                         ::testing::Values(RuleCase{"new_player", -1, false, 2},
                                           RuleCase{"accepted", 1, false, 2},
                                           RuleCase{"declined", 0, false, 0},
                                           RuleCase{"every_star_collected", 1, true, 0}),
                         [](const auto& _info) { return std::string(_info.param.name); });

TEST_F(NotificationsTest, OneFallingDueIsShownOnlyWhileAwayAndOnlyOnce) {
    lark::LocalNotification n;
    n.id = 1;
    n.textKey = "LocalNotification1";
    n.due = clock.Now() + std::chrono::seconds(1);
    desktop.Schedule(n);
    runtime().AddSystem(&desktop);
    RunFor(2);
    EXPECT_TRUE(desktop.Delivered().empty()) << "shown while the game had focus";
    lark::PlatformFocus::Instance().Notify(false);
    RunFor(0.5);
    EXPECT_EQ(desktop.Delivered().size(), 1u);
    RunFor(2);
    EXPECT_EQ(desktop.Delivered().size(), 1u);
    EXPECT_TRUE(desktop.Scheduled().empty());
    runtime().RemoveSystem(&desktop);
}

TEST_F(NotificationsTest, ADamagedScheduleIsSetAsideWithItsReminders) {
    for (const char* text :
         {"{\"scheduled\": [{\"id\": 3, \"due\": \"tomorrow\"}]}", "{\"scheduled\": [", "[]"}) {
        dir.Write("broken.json", text);
        lark::DesktopNotifications read(dir.path() / "broken.json", true);
        EXPECT_TRUE(read.Scheduled().empty()) << text;
        // It goes on working: a new reminder is kept and written.
        lark::LocalNotification n;
        n.id = 9;
        n.due = clock.Now();
        read.Schedule(n);
        lark::DesktopNotifications again(dir.path() / "broken.json", true);
        ASSERT_EQ(again.Scheduled().size(), 1u) << text;
        EXPECT_EQ(again.Scheduled()[0].id, 9);
    }
}

}  // namespace
}  // namespace Larkmoor::testing
