// Screens: transitions, back history, popups, the navigation bar.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"
#include "game/ui/panels/Popups.h"

using namespace Larkmoor;
using lark::GameObject;

namespace {

// These tests drive a PanelManager over a small hierarchy of screens, a navigation bar and a popup
// layer, all built under an inactive root. Start() hands over the initial panels and activates
// that root, so anything that must be present at wake-up is set before it. Each test then asks for
// transitions, runs frames of a fixed length and checks what is shown, the canvas group and
// navHistory. Some checks come before the next frame, to separate what a call does at once from
// what the transition does over time.
constexpr double kFrame = 1.0 / 60.0;

// Holds the runtime and plain pointers into its scene. The pointers are filled in SetUp and are
// valid only as long as the runtime lives.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = runtime.scene().CreateObject("UI");
        // Kept inactive so that the manager does not wake until Start(), when all the panels and
        // its settings are in place.
        root->SetActive(false);
        root->AddComponent<lark::Canvas>();
        manager = root->AddComponent<PanelManager>();
        // ReturnToScreen uses this panel when the requested one is not in the history.
        manager->FallbackReturnToPanel = PanelID::MainMenu;
        for (PanelID id : {PanelID::MainMenu, PanelID::LevelSelect, PanelID::Settings, PanelID::PencilSelect,
                           PanelID::EOR}) {
            Panel* p = CreatePanel(runtime.scene(), root, id, std::string(PanelIDName(id)));
            // Only these five screens are flagged for the history. The navigation bar and the
            // popup layer below are not, so showing them leaves navHistory alone.
            p->addToNavigationHistory = true;
        }
        nav = CreatePanel(runtime.scene(), root, PanelID::Nav, "Nav");
        navBar = nav->gameObject()->AddComponent<PNL_Nav>();
        navBar->homeButton = runtime.scene().CreateObject("Home", nav->gameObject());
        navBar->backButton = runtime.scene().CreateObject("Back", nav->gameObject());
        popupsPanel = CreatePanel(runtime.scene(), root, PanelID::Popups, "Popups");
        popups = popupsPanel->gameObject()->AddComponent<PopupWindowUI>();
        manager->popupController = popups;
        for (PopupIDs id : {PopupIDs::YesNo, PopupIDs::Okay}) {
            // Each container is named after its popup id, which is how the tests find it again
            // with FindDescendant.
            GameObject* c =
                runtime.scene().CreateObject(std::string(PopupIDName(id)), popupsPanel->gameObject());
            c->AddComponent<PopupWindowContainer>()->popupId = id;
        }
    }
    // The hooks and the current menu are static and would carry over into the next test. A hook
    // may hold a reference to a test's local variable, and the menu pointer leads into a scene
    // that goes away with this fixture.
    void TearDown() override {
        PNL_Nav::hooks = {};
        PNL_Nav::CurrentNavMenuPanel = nullptr;
    }
    void Start(std::vector<PanelID> initial = {}) {
        // The list has to be stored before the root is activated below, because activation is what
        // starts the manager.
        manager->initialPanels = std::move(initial);
        lark::ScopedLogCapture quiet;  // no rating prompt in these scenes
        root->SetActive(true);
        runtime.RunFrames(1, kFrame);
    }
    Panel* P(PanelID id) { return manager->GetPanel(id); }
    bool Shown(PanelID id) { return manager->IsScreenEnabled(id); }
    // Thirty frames are 0.5 s, twice the length of a transition, which leaves room for one that
    // starts a frame or two late.
    void Settle() { runtime.RunFrames(30, kFrame); }  // every 0.25 s transition has ended

    lark::Runtime runtime;
    GameObject* root = nullptr;
    PanelManager* manager = nullptr;
    Panel* nav = nullptr;
    PNL_Nav* navBar = nullptr;
    Panel* popupsPanel = nullptr;
    PopupWindowUI* popups = nullptr;
};

TEST_F(PanelTest, StartShowsInitialPanelsAndHidesTheOthersWhenTheirStartupEnds) {
    // The root is still inactive, so this only marks the panel as active. It really comes up
    // together with the manager in Start(), and must then hide itself because it is not an initial
    // panel.
    root->FindDescendant("Settings")->SetActive(true);  // authored active, nobody shows it
    Start({PanelID::MainMenu});
    Settle();
    EXPECT_TRUE(Shown(PanelID::MainMenu));
    EXPECT_FALSE(Shown(PanelID::Settings));
    EXPECT_FLOAT_EQ(P(PanelID::MainMenu)->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(P(PanelID::MainMenu)->canvasGroup->interactable);
    // An initial panel enters the history as if it had been shown by a call, so there is an entry
    // to go back to from the next screen.
    EXPECT_EQ(manager->navHistory, std::vector<PanelID>{PanelID::MainMenu});
}

TEST_F(PanelTest, OnAndOffTakeAQuarterSecondAndOffHidesAtItsEnd) {
    Start();
    manager->EnableScreen(PanelID::LevelSelect);
    auto* group = P(PanelID::LevelSelect)->canvasGroup;
    // 0.1 s of 0.25 s is 40 percent of the way. The bounds are wide because the test asks only
    // that the fade is under way, not which curve it follows.
    runtime.RunFrames(6, kFrame);  // 0.1 s
    EXPECT_GT(group->alpha, 0.1f);
    EXPECT_LT(group->alpha, 0.95f);
    EXPECT_FALSE(group->interactable) << "input only once the screen is fully in";
    runtime.RunFrames(10, kFrame);  // past 0.25 s
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);

    manager->DisableScreen(PanelID::LevelSelect);
    // No frame has run since the call, so input must be cut inside DisableScreen and not when the
    // fade ends.
    EXPECT_FALSE(group->interactable) << "a leaving screen takes no more taps";
    // At 0.2 s the panel must still be active so that the fade remains visible. Four more frames
    // make about 0.27 s, just past the end, and by then it must be hidden.
    runtime.RunFrames(12, kFrame);  // 0.2 s
    EXPECT_TRUE(Shown(PanelID::LevelSelect));
    runtime.RunFrames(4, kFrame);
    EXPECT_FALSE(Shown(PanelID::LevelSelect));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(PanelTest, NavigateBackHidesTheCurrentScreenAndShowsThePreviousOnce) {
    Start({PanelID::MainMenu});
    // The new screen goes on top of the history and the old one stays beneath it, which is what
    // gives NavigateBack somewhere to go.
    manager->SwitchToScreen(PanelID::MainMenu, PanelID::LevelSelect);
    Settle();
    ASSERT_EQ(manager->navHistory, (std::vector<PanelID>{PanelID::MainMenu, PanelID::LevelSelect}));
    manager->NavigateBack();
    Settle();
    EXPECT_FALSE(Shown(PanelID::LevelSelect));
    EXPECT_TRUE(Shown(PanelID::MainMenu));
    // The previous screen is shown again without being entered a second time, otherwise the list
    // would hold MainMenu twice.
    EXPECT_EQ(manager->navHistory, std::vector<PanelID>{PanelID::MainMenu});
    manager->NavigateBack();  // one entry: nothing happens
    Settle();
    EXPECT_TRUE(Shown(PanelID::MainMenu));
    EXPECT_EQ(manager->navHistory, std::vector<PanelID>{PanelID::MainMenu});
}

TEST_F(PanelTest, ReturnToScreenPopsAndHidesEveryShownScreenOnTheWay) {
    // One target for ReturnToScreen and the history that must be left afterwards.
    struct Case {
        const char* name;
        PanelID target;
        std::vector<PanelID> history;
    };
    // Both cases start from MainMenu, LevelSelect, Settings, PencilSelect. Returning to
    // LevelSelect removes the last two. EOR was not shown in the case, so the fallback applies and
    // all but MainMenu are removed.
    const Case cases[] = {
        {"target in history", PanelID::LevelSelect, {PanelID::MainMenu, PanelID::LevelSelect}},
        {"target missing: fallback", PanelID::EOR, {PanelID::MainMenu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->navHistory.clear();
        // The root stays active after the first case, so the second one reuses the running
        // manager. That is why the history is cleared and all screens are switched off before each
        // case.
        if (!root->activeSelf()) Start();
        manager->DisableAllScreens(true);
        // The screens are switched on without switching the earlier ones off, so four are visible
        // at once and the test can tell hidden ones from untouched ones.
        for (PanelID id : {PanelID::MainMenu, PanelID::LevelSelect, PanelID::Settings, PanelID::PencilSelect})
            manager->EnableScreen(id);
        Settle();
        ASSERT_EQ(manager->navHistory.size(), 4u);
        manager->ReturnToScreen(c.target);
        Settle();
        EXPECT_EQ(manager->navHistory, c.history);
        for (PanelID id :
             {PanelID::MainMenu, PanelID::LevelSelect, PanelID::Settings, PanelID::PencilSelect}) {
            // The last history entry is the screen returned to: LevelSelect in the first case,
            // MainMenu in the second.
            bool expected = id == c.history.back();
            // Screens below the target stay as they were (shown), all popped ones are hidden.
            if (id == PanelID::MainMenu) expected = true;
            EXPECT_EQ(Shown(id), expected) << PanelIDName(id);
        }
    }
}

TEST_F(PanelTest, OffIdleRunsTheShowingStepsFirstThenHidesAtOnce) {
    Start();
    int onCalls = 0, offCalls = 0;
    Panel* p = P(PanelID::Settings);
    // The two counters tell which listeners run, which the visible result alone would not show.
    p->onTransitionOn.AddListener([&] { ++onCalls; });
    p->onTransitionOff.AddListener([&] { ++offCalls; });
    manager->EnableScreenInstant(PanelID::Settings);
    runtime.RunFrames(1, kFrame);
    EXPECT_TRUE(Shown(PanelID::Settings));
    EXPECT_FLOAT_EQ(p->canvasGroup->alpha, 1.0f);
    // Cleared so that an entry found afterwards can only come from the instant disable.
    manager->navHistory.clear();
    manager->DisableScreenInstant(PanelID::Settings);
    // The first call came from the instant enable and the second from the instant disable, which
    // runs the showing steps again. That is also why the screen re-enters the history, while the
    // off listener is not called at all.
    EXPECT_EQ(onCalls, 2);
    EXPECT_EQ(offCalls, 0);
    EXPECT_EQ(manager->navHistory, std::vector<PanelID>{PanelID::Settings});
    runtime.RunFrames(1, kFrame);
    EXPECT_FALSE(Shown(PanelID::Settings));
}

TEST_F(PanelTest, MissingPanelsAreReportedAndASecondManagerIsRefused) {
    Start();
    lark::ScopedLogCapture log;
    // Neither Jackpot nor Scratchie was created in SetUp. Both calls must end in a log message and
    // leave the test running.
    manager->DisableScreen(PanelID::Jackpot);
    EXPECT_TRUE(log.Contains("Panel 'Jackpot' not found in the hierarchy"));
    manager->Transition(PanelID::Scratchie, "On");
    EXPECT_TRUE(log.Contains("Unable to transition Panel Scratchie"));

    // A separate runtime does not help the second manager, because the instance pointer is static
    // and shared by all runtimes.
    lark::Runtime other;
    GameObject* r = other.scene().CreateObject("UI2");
    r->SetActive(false);
    r->AddComponent<PanelManager>();
    CreatePanel(other.scene(), r, PanelID::HUD, "HudA");
    // The component was added to an inactive object, so the refusal comes at activation and not in
    // AddComponent. The first manager must remain the registered one.
    EXPECT_THROW(r->SetActive(true), lark::SecondInstanceError);
    EXPECT_EQ(PanelManager::Instance, manager);
}

TEST_F(PanelTest, NavigationBarFollowsTheScreensNavMenu) {
    // Added before Start() so that the panel already has its menu when it wakes. Its panelId is
    // left unset here and is checked further down, where it must match the panel it sits on.
    auto* menuNav = root->FindDescendant("LevelSelect")->AddComponent<NavMenuPanel>();
    menuNav->showHomeButton = true;
    menuNav->showBackButton = true;
    bool eor = false;
    // The hook captures the variable by reference, so changing eor later changes the answer
    // without installing a new hook.
    PNL_Nav::hooks.eorActive = [&] { return eor; };
    Start();
    manager->EnableScreen(PanelID::LevelSelect);
    Settle();
    EXPECT_TRUE(Shown(PanelID::Nav));
    EXPECT_TRUE(navBar->homeButton->activeSelf());
    EXPECT_EQ(PNL_Nav::CurrentNavMenuPanel, menuNav);
    EXPECT_EQ(menuNav->panelId, PanelID::LevelSelect);

    manager->EnableScreen(PanelID::Settings);  // no nav menu: bar hides
    Settle();
    EXPECT_FALSE(Shown(PanelID::Nav));

    eor = true;
    // LevelSelect was not hidden when Settings came up, so it is switched off first. Showing it
    // afresh brings its menu back to the bar, now with the hook answering true.
    manager->TurnOffScreenImmediately(PanelID::LevelSelect);
    manager->EnableScreen(PanelID::LevelSelect);
    Settle();
    EXPECT_TRUE(Shown(PanelID::Nav));
    EXPECT_FALSE(navBar->homeButton->activeSelf()) << "home hides while the end-of-round screen is up";
    EXPECT_TRUE(navBar->backButton->activeSelf());
}

TEST_F(PanelTest, PopupsShowOneAtATimeInArrivalOrder) {
    Start();
    std::vector<std::string> calls;
    // The callbacks are matched to buttons by position: index 0 is yes and index 1 is no.
    PopupMessageBase::PopupInfo first(LocIDs::None, nullptr, LocIDs::None, {LocIDs::None}, PopupIDs::YesNo,
                                      {}, {[&] { calls.push_back("yes"); }, [&] { calls.push_back("no"); }});
    popups->PopupOrQueue(first);
    // The layer is busy with the first popup, so this one goes into the queue and its container
    // stays hidden.
    popups->PopupOrQueue(PopupIDs::Okay);
    EXPECT_TRUE(popups->IsShowing());
    EXPECT_EQ(popups->PopupQueue.size(), 1u);
    auto container = [&](PopupIDs id) {
        return popupsPanel->gameObject()->FindDescendant(PopupIDName(id))->activeSelf();
    };
    EXPECT_TRUE(container(PopupIDs::YesNo));
    EXPECT_FALSE(container(PopupIDs::Okay));

    // Runs callback 0, closes the first popup and shows the queued one, all before the call
    // returns.
    popups->PopupConfirmed(0);
    EXPECT_EQ(calls, std::vector<std::string>{"yes"});
    EXPECT_TRUE(container(PopupIDs::Okay)) << "the second popup follows the first at once";
    EXPECT_TRUE(popups->PopupQueue.empty());
    // Requested by id only: the confirm callbacks are the previous ones minus the used entry.
    ASSERT_EQ(popups->ConfirmCallback.size(), 2u);
    // The used entry is emptied but keeps its place. Removing it would move "no" to index 0, and
    // confirming with 1 below would no longer reach it.
    EXPECT_FALSE(popups->ConfirmCallback[0]);
    popups->PopupConfirmed(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"yes", "no"}));
    Settle();
    EXPECT_FALSE(popups->IsShowing());
}

TEST_F(PanelTest, PopupQueuedWhileTheLayerClosesShowsOnceItHasClosed) {
    Start();
    popups->PopupOrQueue(PopupIDs::Okay);
    Settle();
    popups->PopupCancelled();  // default cancel: the layer starts closing
    // Two frames are about 0.03 s of the 0.25 s transition, so the layer is still closing when the
    // next request arrives.
    runtime.RunFrames(2, kFrame);
    ASSERT_TRUE(popups->IsShowing()) << "still animating out";
    popups->PopupOrQueue(PopupIDs::YesNo);
    EXPECT_EQ(popups->PopupQueue.size(), 1u) << "waits while the layer is still up";
    // Nothing asks for the popup again. The end of the closing transition has to take it from the
    // queue and bring the layer back up.
    Settle();
    EXPECT_TRUE(popups->PopupQueue.empty());
    EXPECT_TRUE(popups->IsShowing());
    EXPECT_TRUE(popupsPanel->gameObject()->FindDescendant("YesNo")->activeSelf());
}

}  // namespace
