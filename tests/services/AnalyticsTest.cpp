// The analytics gateway: event texts, its own events (first interaction, death milestones,
// hints, screen visits, the test group), the hooks other parts of the game call, and the
// desktop services' JSON lines.

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Random.h"
#include "engine/platformsvc/AnalyticsLocal.h"
#include "engine/runtime/Report.h"
#include "game/core/PlayTimeTracker.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelID.h"
#include "tests/services/ServicesTestSupport.h"

namespace Larkmoor::testing {
namespace {

using lark::ProgressionStatus;
using Names = std::vector<std::string>;

// Checks the static gateway functions of AnalyticsManager by reading what fake analytics,
// attribution and social services received. Events can be sent without a manager; adding one fills
// the hooks other classes call, and a frame must then run for the start-up work, such as the test
// group. The death total, the first-boot flag and the group live in the store, which outlasts
// TearDownScene and RestartScene, so a test can play a second start. The last test swaps in the
// desktop services and reads their log back from disk.
class AnalyticsTest : public ServicesFixture {};

struct LevelNameCase {
    const char* prefix;
    // -1 stands for no previous level; 0 is a real level, so 0 and 1 give L_0_1 whereas -1 and 0
    // give L_0.
    int previous;
    int current;
    const char* expected;
};

TEST(AnalyticsTexts, LevelEventNamesUseOneNumberUntilThereIsAPreviousLevel) {
    const LevelNameCase cases[] = {
        {"LevelComplete", -1, 0, "LevelComplete:L_0"},
        {"LevelComplete", 0, 1, "LevelComplete:L_0_1"},
        {"LevelFail", 12, 12, "LevelFail:L_12_12"},
        {"ChallengeLevelStart", -1, 3, "ChallengeLevelStart:L_3"},
        {"ChallengeLevelComplete", 0, 4, "ChallengeLevelComplete:L_0_4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnalyticsManager::LevelEventName(c.prefix, c.previous, c.current), c.expected)
            << c.prefix << " " << c.previous << " " << c.current;
}

TEST(AnalyticsTexts, TemplatesExpandEveryIndexInPlace) {
    EXPECT_EQ(AnalyticsManager::Format("ScratchieFinish:{0}:{1}:{2}:{3}:{4}", 2, 1, 9, 350, 1),
              "ScratchieFinish:2:1:9:350:1");
    EXPECT_EQ(AnalyticsManager::Format("DrawInFinished:{0}_{1}", 4, 3), "DrawInFinished:4_3");
    EXPECT_EQ(AnalyticsManager::Format("sketchbook_{0}_{1}", 10, 2), "sketchbook_10_2");
    EXPECT_EQ(AnalyticsManager::Format("PencilUnlock:{0}", "Rainbow"), "PencilUnlock:Rainbow");
    EXPECT_EQ(AnalyticsManager::Format("{1}-{0}-{1}", "a", "b"), "b-a-b");
    // Indices without an argument, and braces that are no index, stay as written.
    EXPECT_EQ(AnalyticsManager::Format("X:{0}:{1}", 7), "X:7:{1}");
    // The last brace is never closed, so the scan must stop at the end of the text and keep the
    // brace.
    EXPECT_EQ(AnalyticsManager::Format("{x}{}{", 1), "{x}{}{");
}

TEST_F(AnalyticsTest, DesignAndProgressionEventsReachTheService) {
    AnalyticsManager::SendGameAnalyticEvent("CoinsDoubled");
    AnalyticsManager::SendGameAnalyticEvent("Spins", 3.5f);
    AnalyticsManager::SendProgressionEvent(ProgressionStatus::Complete, "12", "", "", 3);
    // The overload that takes a number builds the name Level7 and sends a score of 0, while the
    // one that takes text passes it on as given.
    AnalyticsManager::SendProgressionEvent(ProgressionStatus::Start, 7);
    AnalyticsManager::SendCustomEvent("ShareButton_Pressed_Success");

    ASSERT_EQ(analytics.design.size(), 2u);
    EXPECT_EQ(analytics.design[0].name, "CoinsDoubled");
    EXPECT_FALSE(analytics.design[0].value.has_value());
    EXPECT_EQ(analytics.design[1].value, 3.5f);
    ASSERT_EQ(analytics.progression.size(), 2u);
    EXPECT_EQ(analytics.progression[0].status, ProgressionStatus::Complete);
    EXPECT_EQ(analytics.progression[0].p1, "12");
    EXPECT_EQ(analytics.progression[0].score, 3);
    EXPECT_EQ(analytics.progression[1].p1, "Level7");
    EXPECT_EQ(analytics.progression[1].score, 0);
    EXPECT_EQ(analytics.custom, Names{"ShareButton_Pressed_Success"});
}

TEST_F(AnalyticsTest, SessionTimeEventCarriesTotalPlayMinutes) {
    // 150 s are 2.5 minutes; the tolerance of 0.01 minute below is 0.6 s.
    PlayTimeTracker::SetStoredGlobalPlayTime(PlayTimeTracker::Seconds(150));
    AnalyticsManager::SendGameAnalyticEventWithSessionTime("SessionTime");
    ASSERT_EQ(analytics.design.size(), 1u);
    ASSERT_TRUE(analytics.design[0].value.has_value());
    EXPECT_NEAR(*analytics.design[0].value, 2.5f, 0.01f);
}

TEST_F(AnalyticsTest, DeathMilestonesAreSentAtTheirTotalsOnly) {
    // 55 runs past the last milestone in the list, so the deaths in between and the five after 50
    // show that they count in the total but send nothing.
    for (int i = 0; i < 55; ++i) AnalyticsManager::LogDeath();
    EXPECT_EQ(analytics.DesignNames(),
              (Names{"DeathMilestone:1", "DeathMilestone:5", "DeathMilestone:10", "DeathMilestone:20",
                     "DeathMilestone:30", "DeathMilestone:40", "DeathMilestone:50"}));
    EXPECT_EQ(store.GetInt("TotalDeaths"), 55);
}

TEST_F(AnalyticsTest, DeathCountCarriesOverFromEarlierRuns) {
    // With 4 stored, the first death here makes 5 and sends its milestone; the second makes 6 and
    // sends none. The total decides, not the deaths of this run, so DeathMilestone:1 does not come
    // again.
    store.SetInt("TotalDeaths", 4);
    AnalyticsManager::LogDeath();
    AnalyticsManager::LogDeath();
    EXPECT_EQ(analytics.DesignNames(), Names{"DeathMilestone:5"});
}

TEST_F(AnalyticsTest, FirstInteractionIsReportedOnceEver) {
    AnalyticsManager::CheckFirstInteraction();
    // The first call stores the flag as 1 and this one finds it, so one event is sent in all. The
    // flag is in the store, so it holds for later runs too.
    AnalyticsManager::CheckFirstInteraction();
    EXPECT_EQ(analytics.DesignNames(), Names{"FirstInteraction"});
    EXPECT_EQ(store.GetInt("FirstInteraction"), 1);
}

TEST_F(AnalyticsTest, HintUseNamesTheChallengeAndTheLevel) {
    AnalyticsManager::LogHint(false, 14);
    AnalyticsManager::LogHint(true, 3);
    EXPECT_EQ(analytics.DesignNames(), (Names{"HintUsed:14", "ChallengeHintUsed:3"}));
}

TEST_F(AnalyticsTest, ScreenVisitsUseThePanelMemberName) {
    // The event ends in the name of the enum member, so renaming a member changes the event text.
    AnalyticsManager::SendScreenVisitEvent(PanelID::LevelSelect);
    AnalyticsManager::SendScreenVisitEvent(PanelID::ColourItSelect);
    EXPECT_EQ(analytics.DesignNames(), (Names{"Screen_Visit:LevelSelect", "Screen_Visit:ColourItSelect"}));
}

TEST_F(AnalyticsTest, FirstStartDrawsTheTestGroupAndLaterStartsKeepIt) {
    AddAnalytics();
    RunFor(1.0 / 60.0);  // Start
    EXPECT_EQ(analytics.initializeCalls, 1);
    EXPECT_EQ(attribution.connectKeys, Names{"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"});
    EXPECT_TRUE(social.initialized);
    EXPECT_EQ(social.activateCalls, 1);

    EXPECT_EQ(store.GetInt("FirstBoot", -1), 0);
    const int group = store.GetInt("StartBook2ImmediateGroup", -1);
    ASSERT_TRUE(group == 0 || group == 1);
    EXPECT_EQ(analytics.dimensions, Names{"StartBook2ImmediateGroup_" + std::to_string(group)});

    // A later start with another stored group reports that one and draws nothing.
    TearDownScene();
    // The opposite group is stored, 1 - 1 = 0 or 1 - 0 = 1, so the second start passes only if it
    // reports what is in the store rather than something kept from the first.
    store.SetInt("StartBook2ImmediateGroup", 1 - group);
    analytics.dimensions.clear();
    RestartScene();
    AddAnalytics();
    RunFor(1.0 / 60.0);
    EXPECT_EQ(store.GetInt("StartBook2ImmediateGroup"), 1 - group);
    EXPECT_EQ(analytics.dimensions, Names{"StartBook2ImmediateGroup_" + std::to_string(1 - group)});
    EXPECT_EQ(social.initializeCalls, 1) << "initialised again although it already was";
}

// --- the test group --------------------------------------------------------------------------

class TestGroupTest : public AnalyticsTest {
protected:
    // The group a fresh install with the game's random source seeded `_seed` ends up in.
    int FirstStartGroup(uint64_t _seed) {
        TearDownScene();
        // A start leaves FirstBoot at 0, so it goes back to 1 and the stored group is removed;
        // otherwise the next start would count as a later one and keep the old group.
        store.SetInt("FirstBoot", 1);
        store.DeleteKey("StartBook2ImmediateGroup");
        lark::Random::Global().Seed(_seed);
        RestartScene();
        AddAnalytics();
        RunFor(1.0 / 60.0);
        return store.GetInt("StartBook2ImmediateGroup", -1);
    }
};

TEST_F(TestGroupTest, InstallsStartedWithTheSameSeedStillFallIntoBothGroups) {
    std::set<int> groups;
    // Every round seeds the global source with 7, so a group drawn from it would come out the same
    // each time. With an even, independent draw, 64 rounds all landing in one group has a chance
    // of 2 in 2^64. The loop stops as soon as both groups have been seen.
    for (int install = 0; install < 64 && groups.size() < 2; ++install) groups.insert(FirstStartGroup(7));
    EXPECT_EQ(groups, (std::set<int>{0, 1}));
}

TEST_F(TestGroupTest, DrawingTheGroupLeavesTheGameRandomSourceAlone) {
    // The first number of a separate source with the same seed. The global source must still give
    // this one after the start, which shows that nothing was taken from it in between.
    const uint32_t expected = lark::Random(7).NextU32();
    FirstStartGroup(7);
    EXPECT_EQ(lark::Random::Global().NextU32(), expected) << "a replayed run would play differently";
}

TEST_F(TestGroupTest, TheDrawnGroupIsStoredAndReported) {
    AnalyticsManager::drawTestGroup = [] { return 1; };
    EXPECT_EQ(FirstStartGroup(7), 1);
    EXPECT_EQ(analytics.dimensions.back(), "StartBook2ImmediateGroup_1");
    // The hook is static and would fix the group for later tests as well. A failed EXPECT does not
    // leave the test, so this line is reached either way.
    AnalyticsManager::drawTestGroup = nullptr;
}

TEST_F(AnalyticsTest, ResumeConnectsAttributionAgain) {
    AddAnalytics();
    RunFor(1.0 / 60.0);
    lark::PlatformFocus::Instance().Notify(false);
    lark::PlatformFocus::Instance().Notify(true);
    EXPECT_EQ(attribution.connectKeys.size(), 2u);
}

TEST_F(AnalyticsTest, OtherPartsReachTheGatewayThroughTheirHooks) {
    AddAnalytics();
    // No frame has run yet, so the hooks are in place as soon as the manager has been added.
    CoreEventSinks().design("SketchbookUnlock:2:1");
    CoreEventSinks().attribution("sketchbook_2_1");
    CoreEventSinks().social("sketchbook_2_1");
    ASSERT_TRUE(PanelManager::sendDesignEvent);
    PanelManager::sendDesignEvent("Screen_Visit:Settings");
    EXPECT_EQ(analytics.DesignNames(), (Names{"SketchbookUnlock:2:1", "Screen_Visit:Settings"}));
    EXPECT_EQ(attribution.events, Names{"sketchbook_2_1"});
    EXPECT_EQ(social.events, Names{"sketchbook_2_1"});

    // Gone with the manager, so nothing calls into a dead gateway.
    TearDownScene();
    EXPECT_FALSE(CoreEventSinks().design);
    EXPECT_FALSE(PanelManager::sendDesignEvent);
    RestartScene();
}

TEST_F(AnalyticsTest, ReportCountsEventsByName) {
    AddAnalytics();
    AnalyticsManager::SendGameAnalyticEvent("LevelComplete:L_0");
    AnalyticsManager::SendGameAnalyticEvent("LevelComplete:L_0_1");
    AnalyticsManager::SendGameAnalyticEvent("LevelComplete:L_0_1");
    AnalyticsManager::SendProgressionEvent(ProgressionStatus::Fail, "3", "", "", 0);
    nlohmann::json report;
    lark::Report::Fill(report);
    ASSERT_TRUE(report.contains("analytics"));
    EXPECT_EQ(report["analytics"]["events"]["LevelComplete:L_0"], 1);
    EXPECT_EQ(report["analytics"]["events"]["LevelComplete:L_0_1"], 2);
    EXPECT_EQ(report["analytics"]["progression"]["Fail:3"], 1);
    // 1 + 2 level events and 1 progression event, which is keyed by status and first part as
    // Fail:3.
    EXPECT_EQ(report["analytics"]["total"], 4);
}

// The desktop services write what the gateway sends, one JSON object per line.
TEST_F(AnalyticsTest, LocalServicesWriteOneJsonLinePerEvent) {
    TempDir dir;
    const auto path = lark::AnalyticsLogPath(dir.path());
    {
        lark::EventLog log(path);
        lark::LocalAnalytics local(log);
        lark::LocalAttribution localAttribution(log);
        lark::LocalSocial localSocial(log);
        lark::PlatformServices s;
        s.analytics = &local;
        s.attribution = &localAttribution;
        s.social = &localSocial;
        // Declared last and so destroyed first: the scope ends before the local services, and the
        // log they write to, are gone.
        lark::ScopedPlatformServices scope(s);

        AnalyticsManager::SendGameAnalyticEvent(AnalyticsManager::LevelEventName("LevelComplete", -1, 0));
        AnalyticsManager::SendGameAnalyticEvent(AnalyticsManager::LevelEventName("LevelComplete", 0, 1));
        AnalyticsManager::SendGameAnalyticEvent("Spins", 2.0f);
        AnalyticsManager::SendProgressionEvent(ProgressionStatus::Complete, "1", "", "", 2);
        AnalyticsManager::SendAttributionEvent("sketchbook_2_1");
        AnalyticsManager::SendSocialEvent("sketchbook_2_1");
        EXPECT_EQ(log.counts().at("analytics").at("LevelComplete:L_0_1"), 1);

        // Flushed per line: readable while the log is still open.
        std::ifstream in(path);
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        ASSERT_EQ(lines.size(), 6u);
        const std::string now = lark::FormatDateTime(clock.Now());
        struct Expected {
            const char* service;
            const char* name;
            nlohmann::json value;
        };
        const Expected expected[] = {{"analytics", "LevelComplete:L_0", nullptr},
                                     {"analytics", "LevelComplete:L_0_1", nullptr},
                                     {"analytics", "Spins", 2.0},
                                     {"analytics", "Complete:1", 2},
                                     {"attribution", "sketchbook_2_1", nullptr},
                                     {"social", "sketchbook_2_1", nullptr}};
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i]["time"], now);
            EXPECT_EQ(lines[i]["service"], expected[i].service);
            EXPECT_EQ(lines[i]["name"], expected[i].name);
            // nullptr becomes JSON null, for events sent without a value. Numbers compare by
            // value, so 2 and 2.0 are equal whichever way the log writes them.
            EXPECT_EQ(lines[i]["value"], expected[i].value);
        }
    }
    // A second run appends after the first.
    {
        lark::EventLog log(path);
        log.Append("analytics", "design", "FirstInteraction");
    }
    std::ifstream in(path);
    int count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    // Six lines from the first log and one from the second; opening the file anew must not empty
    // it.
    EXPECT_EQ(count, 7);
}

}  // namespace
}  // namespace Larkmoor::testing
