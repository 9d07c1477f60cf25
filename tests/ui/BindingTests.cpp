// The binding hub and its displays.

#include <gtest/gtest.h>

#include "engine/content/ContentLoader.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UiSetup.h"
#include "game/ui/binding/DisplayFields.h"

using namespace Larkmoor;
using lark::GameObject;
using lark::UIText;

namespace {

// Publishes values through the static hubs of the display field types and checks what reaches the
// displays registered for the same id, then checks number and duration formatting on its own. The
// fixture gives each test a fresh runtime and resets the hubs before and after, because the hubs
// are class statics that outlive the scene. Most displays are set up on an inactive object, then
// activated, which registers them and hands value displays the last published value. Later updates
// go through the hub's event to its listeners in registration order. State builds the named clips
// by which the animation checks tell what is playing.
lark::AnimState State(const char* name, float length, bool loop = false) {
    lark::AnimState s;
    s.name = name;
    s.clip.length = length;
    s.clip.loop = loop;
    return s;
}

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHubs(); }
    void TearDown() override { ResetHubs(); }
    // Runs on both sides of a test, so neither a last value nor a listener carries over. TearDown
    // comes before the fixture's members are destroyed, so the hubs are reset while the runtime
    // and its scene still exist.
    static void ResetHubs() {
        IntField::ResetHub();
        TimeField::ResetHub();
        TextFieldNoLoc::ResetHub();
        EnableSwitch::ResetHub();
        AnimationField::ResetHub();
        GenericField::ResetHub();
        // The switch test expects exactly one call of publishInitialValues from its first switch,
        // so the once-only flag has to be down when it starts.
        EnableSwitch::initialised = false;
        // A test may leave a lambda here that captures its own local counter by reference.
        // Clearing it keeps a later switch from calling into a variable that is gone.
        EnableSwitch::publishInitialValues = nullptr;
    }

    // An inactive object with a text, so the display registers only when activated.
    template <class Display>
    Display* MakeDisplay(const char* name, typename Display::DataField id, GameObject** object = nullptr) {
        GameObject* o = runtime.scene().CreateObject(name);
        // Deactivated before the display is added. On an active object it would register at once,
        // under its default id, before type is set below.
        o->SetActive(false);
        auto* text = o->AddComponent<UIText>();
        // A marker text, so a test can tell a display that was written to from one that was left
        // as it was.
        text->text = "designed";
        auto* d = o->AddComponent<Display>();
        d->type = id;
        if (object) *object = o;
        return d;
    }
    // Reads the text next to the given component. There is no null check, so the object must carry
    // a UIText, as those from MakeDisplay do.
    static std::string TextOf(lark::Component* c) { return c->GetComponent<UIText>()->text; }

    lark::Runtime runtime;
};

TEST_F(BindingTest, LateDisplayShowsTheLastPublishedValueAndLaterOnesInRegistrationOrder) {
    IntField::UpdateUiElement(IntField::DataField::TotalCoins, 5);
    // Published with no display present. The hub keeps only the latest value, so the displays made
    // below must show 120 and not 5.
    IntField::UpdateUiElement(IntField::DataField::TotalCoins, 120);

    GameObject *a, *b;
    auto* first = MakeDisplay<IntField>("coinsA", IntField::DataField::TotalCoins, &a);
    // Set before activation, because the stored value is written into the text as soon as the
    // object becomes active.
    first->prefix = "x";
    a->SetActive(true);
    EXPECT_EQ(TextOf(first), "x120");

    auto* second = MakeDisplay<IntField>("coinsB", IntField::DataField::TotalCoins, &b);
    b->SetActive(true);

    std::vector<std::string> seen;
    // Added after both displays, so it runs last and can read the texts they have just written.
    // The single entry expected below also shows that adding a listener does not replay the
    // current value to it.
    IntField::GetUpdateEvent(IntField::DataField::TotalCoins).AddListener(&seen, [&](const int&) {
        seen.push_back(TextOf(first) + "|" + TextOf(second));
    });
    IntField::UpdateUiElement(IntField::DataField::TotalCoins, 10000);
    // Both displays were updated before the listener added after them ran.
    ASSERT_EQ(seen.size(), 1u);
    // 10000 is 10 thousands, written with two decimals as 10.00k. The prefix belongs to the first
    // display alone.
    EXPECT_EQ(seen[0], "x10.00k|10.00k");
    // The other id is not touched.
    IntField::UpdateUiElement(IntField::DataField::HintsAvailable, 3);
    EXPECT_EQ(TextOf(second), "10.00k");
    // Counts displays, not listeners: the lambda added above is not among the two.
    EXPECT_EQ(IntField::GetUiElement(IntField::DataField::TotalCoins).size(), 2u);
    // An id can hold a published value, here 3, without a display being registered for it.
    EXPECT_TRUE(IntField::GetUiElement(IntField::DataField::HintsAvailable).empty());
}

TEST_F(BindingTest, ValueHubsReplayTheEmptyValueButTextHubsKeepTheDesignedText) {
    GameObject *a, *b;
    auto* coins = MakeDisplay<IntField>("coins", IntField::DataField::HintsAvailable, &a);
    auto* stars = MakeDisplay<TextFieldNoLoc>("stars", TextFieldNoLoc::DataField::TotalStars, &b);
    a->SetActive(true);
    b->SetActive(true);
    // Nothing was published since the reset, yet the int display overwrites its designed text with
    // the hub's starting value, 0. The text display below stays as designed until a first real
    // update arrives.
    EXPECT_EQ(TextOf(coins), "0");
    EXPECT_EQ(TextOf(stars), "designed");
    TextFieldNoLoc::UpdateUiElement(TextFieldNoLoc::DataField::TotalStars, "3/45");
    EXPECT_EQ(TextOf(stars), "3/45");
}

TEST_F(BindingTest, DestroyedDisplayIsNeverCalledAgain) {
    GameObject* a;
    MakeDisplay<IntField>("coins", IntField::DataField::TotalCoins, &a);
    a->SetActive(true);
    runtime.scene().Destroy(a);
    // Destroy only marks the object. The flush carries it out, and the listener has to be gone by
    // then.
    runtime.scene().FlushDestroyed();
    IntField::UpdateUiElement(IntField::DataField::TotalCoins, 7);  // ASan would catch a call
    EXPECT_EQ(IntField::GetUpdateEvent(IntField::DataField::TotalCoins).ListenerCount(), 0);
    // The event stores the value even with nobody listening, which is what lets a display created
    // later catch up.
    EXPECT_EQ(IntField::GetUpdateEvent(IntField::DataField::TotalCoins).currentValue, 7);
}

TEST_F(BindingTest, HideAndShowReachTheTextObjects) {
    GameObject* a;
    MakeDisplay<TimeField>("timer", TimeField::DataField::CoinBoostTimer, &a);
    a->SetActive(true);
    TimeField::HideUiElement(TimeField::DataField::CoinBoostTimer);
    EXPECT_FALSE(a->activeSelf());
    // Hiding has made the object inactive, so showing it works only because the hub keeps a
    // display registered while its object is inactive.
    TimeField::ShowUiElement(TimeField::DataField::CoinBoostTimer);
    EXPECT_TRUE(a->activeSelf());
}

// Values below 10,000 are written out with grouped digits, from 10,000 in thousands and from
// 1,000,000 in millions, both with two decimals. The unit is picked before rounding, so 999999
// becomes 999.999 and then 1,000.00k, not 1.00M. Negative numbers are not shortened, however
// large: -12345 gives -12,345. The largest int, 2147483647, is 2147.483647 millions and gives
// 2,147.48M.
TEST(BindingFormat, IntFieldNumbers) {
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {9999, "9,999"},
                          {10000, "10.00k"},
                          {123456, "123.46k"},
                          {999999, "1,000.00k"},
                          {1000000, "1.00M"},
                          {2500000, "2.50M"},
                          {-12345, "-12,345"},
                          {-5, "-5"},
                          {1234, "1,234"},
                          {2147483647, "2,147.48M"}};
    for (auto& c : cases) EXPECT_EQ(FormatIntField(c.value), c.text) << c.value;
}

// The leading unit is unpadded and the units after it take two digits, so 5 minutes 7 seconds
// gives 5:07. Hours run on past a day instead of turning into days, so 25 hours stays 25:00:00.
// Fractions of a second are cut off, not rounded: 59999 ms gives 59, not 1:00.
TEST(BindingFormat, TimeFieldDurations) {
    using std::chrono::hours;
    using std::chrono::minutes;
    using std::chrono::seconds;
    struct Case {
        TimeSpan value;
        const char* text;
    };
    const Case cases[] = {{seconds(0), "0"},
                          {seconds(7), "7"},
                          {seconds(59), "59"},
                          {seconds(60), "1:00"},
                          {minutes(5) + seconds(7), "5:07"},
                          {hours(1), "1:00:00"},
                          {hours(25), "25:00:00"},
                          {hours(25) + minutes(3) + seconds(4), "25:03:04"},
                          {std::chrono::milliseconds(59999), "59"}};
    for (auto& c : cases) EXPECT_EQ(FormatTimeField(c.value), c.text) << c.value.count();
}

// Trailing zeros and the decimal point are dropped, and 0.1f must not show the digits of its
// inexact binary value.
TEST(BindingFormat, FloatFieldUsesTheShortestForm) {
    EXPECT_EQ(FormatFloatField(1.5f), "1.5");
    EXPECT_EQ(FormatFloatField(2.0f), "2");
    EXPECT_EQ(FormatFloatField(0.1f), "0.1");
}

TEST_F(BindingTest, EnableSwitchFirstValueAppliesInFullThenOnlyChanges) {
    GameObject* sw = runtime.scene().CreateObject("switch");
    sw->SetActive(false);
    GameObject* on = runtime.scene().CreateObject("onObject");
    GameObject* off = runtime.scene().CreateObject("offObject");
    // The on object starts active and the off object inactive, the reverse of what false asks for.
    // The first application therefore has to change both, even though false is also the starting
    // value.
    off->SetActive(false);
    GameObject* animObject = runtime.scene().CreateObject("anim");
    auto* anim = animObject->AddComponent<lark::Animator>();
    anim->AddState(State("Muted", 1));
    anim->AddState(State("Loud", 1));
    auto* toggled = runtime.scene().CreateObject("comp")->AddComponent<UIText>();

    auto* s = sw->AddComponent<EnableSwitch>();
    s->type = EnableSwitch::DataField::MuteMusicButton;
    s->enabledStateObjects = {on};
    s->disabledStateObjects = {off};
    s->enabledStateComponents = {toggled};
    s->enabledStateAnimations = {{anim, "Muted"}};
    s->disabledStateAnimations = {{anim, "Loud"}};
    int initialCalls = 0;
    // Counts how often a switch asks for the initial values. It publishes nothing itself, so the
    // first switch falls back to false.
    EnableSwitch::publishInitialValues = [&] { ++initialCalls; };

    sw->SetActive(true);  // nothing published: false, applied in full
    EXPECT_EQ(initialCalls, 1);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FALSE(toggled->enabled());
    // The objects and the component have switched by now, while the animator is given frames to
    // act before it is checked.
    runtime.RunFrames(2);
    EXPECT_TRUE(anim->IsPlaying("Loud"));

    // Moves the animator away from Loud by hand. If the repeated false below started the disabled
    // animation again, Loud would be back after two frames.
    anim->Play("Muted");
    EnableSwitch::UpdateUiElement(EnableSwitch::DataField::MuteMusicButton, false);  // same value
    runtime.RunFrames(2);
    EXPECT_TRUE(anim->IsPlaying("Muted")) << "an unchanged value must start no animation";

    EnableSwitch::UpdateUiElement(EnableSwitch::DataField::MuteMusicButton, true);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    EXPECT_TRUE(toggled->enabled());
    // Muted is already playing from the step above, so checking it now would prove nothing. From
    // Loud, the animator can only get back to Muted if the change to true asked for it, and that
    // request is carried out during the frames.
    anim->Play("Loud");
    runtime.RunFrames(2);
    EXPECT_TRUE(anim->IsPlaying("Muted"));

    // A second switch does not publish the initial values again.
    GameObject* second = runtime.scene().CreateObject("switch2");
    // Inactive while its id is set, like the first switch. On activation it takes the stored true
    // from the hub.
    second->SetActive(false);
    auto* other = second->AddComponent<EnableSwitch>();
    other->type = EnableSwitch::DataField::MuteMusicButton;
    second->SetActive(true);
    EXPECT_TRUE(other->FieldEnabled());
    EXPECT_EQ(initialCalls, 1);
}

TEST_F(BindingTest, AnimationFieldReactivatedGetsEachTriggerOnce) {
    GameObject* o = runtime.scene().CreateObject("status");
    o->SetActive(false);
    auto* anim = o->AddComponent<lark::Animator>();
    anim->AddState(State("Idle", 1, true));
    anim->AddState(State("Pop", 1));
    o->AddComponent<AnimationField>()->type = AnimationField::DataField::Status;
    o->SetActive(true);
    // Going off and on again must not add a second listener for the same display.
    o->SetActive(false);
    o->SetActive(true);
    int triggers = 0;
    // Count what reaches the controller: a doubled listener would set the trigger twice,
    // and the second would still be pending after the first played.
    AnimationField::UpdateUiElement(AnimationField::DataField::Status, "Pop");
    // Adds at most one, since it only sees whether Pop is playing. The pending trigger and the
    // listener count below are what would reveal a doubled listener.
    triggers += anim->IsPlaying("Pop") ? 1 : 0;
    EXPECT_EQ(triggers, 1);
    EXPECT_FALSE(anim->IsTriggerSet("Pop"));
    EXPECT_EQ(AnimationField::GetUpdateEvent(AnimationField::DataField::Status).ListenerCount(), 1);
}

TEST_F(BindingTest, GenericFieldAndSendActionSkipEmptyEntries) {
    GameObject* holder = runtime.scene().CreateObject("pfx");
    GameObject* a = runtime.scene().CreateObject("a");
    GameObject* b = runtime.scene().CreateObject("b");
    holder->SetActive(false);
    // The type is left at its default, so the update below reaches this field only because that
    // default is FreeCoinsButtonPfx.
    auto* g = holder->AddComponent<GenericField>();
    g->gameObjects = {a, b};
    holder->SetActive(true);
    std::vector<std::string> names;
    // The published value is itself a function, which the field calls with its objects in list
    // order.
    GenericField::UpdateUiElement(GenericField::DataField::FreeCoinsButtonPfx,
                                  [&](GameObject* o) { names.push_back(o->name); });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));

    // Created active and with no components listed, so it registers at once under the default id.
    // The registration count below shows that zero calls come from its empty list and not from a
    // missing switch.
    runtime.scene().CreateObject("sw")->AddComponent<EnableSwitch>();
    int calls = 0;
    EnableSwitch::SendAction(EnableSwitch::DataField::MuteSoundButton, [&](lark::Component*) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(EnableSwitch::GetUiElement(EnableSwitch::DataField::MuteSoundButton).size(), 1u);
}

}  // namespace

namespace {

TEST_F(BindingTest, EnableSwitchIdsAndComponentsAreAuthoredInContent) {
    // The component types and their fields have to be registered before Parse can read them from
    // the JSON.
    RegisterUiContent();
    lark::ContentLibrary library;
    // A plain id such as "glow" refers to that object's component. "icon:UIText" names the type as
    // well, because Icon carries both an image and a text. The row is authored inactive, so
    // nothing is applied until the test activates it.
    auto tree = library.Parse(R"({ "object": { "name": "Row", "active": false, "children": [
        { "name": "Icon", "id": "icon", "components": [ { "type": "UIImage" }, { "type": "UIText" } ] },
        { "name": "Glow", "id": "glow", "components": [ { "type": "UIImage" } ] },
        { "name": "Switch", "components": [ { "type": "EnableSwitch", "field": 1,
            "enabledStateComponents": [ "icon:UIText", "glow" ] } ] } ] } })",
                              "ui/test.json");
    GameObject* row = runtime.scene().Instantiate(*tree);
    auto* sw = row->FindDescendant("Switch")->GetComponent<EnableSwitch>();
    auto* text = row->FindDescendant("Icon")->GetComponent<UIText>();
    auto* icon = row->FindDescendant("Icon")->GetComponent<lark::UIImage>();
    auto* glow = row->FindDescendant("Glow")->GetComponent<lark::UIImage>();
    EXPECT_EQ(sw->type, EnableSwitch::DataField::MuteMusicButton);
    // Compares with components found in the instance, so the references must lead to the new row's
    // own objects and keep the order in which they were authored.
    ASSERT_EQ(sw->enabledStateComponents, (std::vector<lark::Component*>{text, glow}));

    row->SetActive(true);  // nothing published yet: the disabled state
    EXPECT_FALSE(text->enabled());
    EXPECT_FALSE(glow->enabled());
    EXPECT_TRUE(icon->enabled()) << "only the named component of the icon switches";
    EnableSwitch::UpdateUiElement(EnableSwitch::DataField::MuteMusicButton, true);
    EXPECT_TRUE(text->enabled());
    EXPECT_TRUE(glow->enabled());

    // A type the object does not have is named in the error.
    try {
        // The reference has to be rejected by Parse itself, before anything is instantiated. The
        // message must name both the missing type and the field that asked for it.
        library.Parse(R"({ "object": { "name": "Row", "children": [
            { "name": "Icon", "id": "icon", "components": [ { "type": "UIImage" } ] },
            { "name": "Switch", "components": [ { "type": "EnableSwitch",
                "enabledStateComponents": [ "icon:UIText" ] } ] } ] } })",
                      "ui/bad.json");
        // Reached only when Parse does not throw. Without it the test would pass silently.
        ADD_FAILURE() << "a missing component was accepted";
    } catch (const lark::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("has no component of type 'UIText'"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("enabledStateComponents"), std::string::npos) << e.what();
    }
}

}  // namespace
