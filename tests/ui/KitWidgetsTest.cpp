// The widgets that act on their own: edge-shrinking lists, the endless strip, the scrolling
// texture, palette variants and the UI sound triggers.

#include <gtest/gtest.h>

#include "engine/audio/SilentAudioPlayer.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/audio/GameSounds.h"
#include "game/ui/UiSetup.h"
#include "game/ui/widgets/AudioUITriggers.h"
#include "game/ui/widgets/ColorVariants.h"
#include "game/ui/widgets/ScrollWidgets.h"

using namespace Larkmoor;
using lark::GameObject;

namespace {

// Runs the self-acting widgets in small scenes and checks the scales, positions, texture offsets,
// colours and sounds that result. Widgets that read their fields on activation are set up on
// inactive objects first, then activated. Time advances by a chosen number of frames of fixed
// length, so the expected values can be worked out by hand. Colour indices and the current audio
// player are process-wide, so the tests that use them put them back at the end. Sounds go to a
// silent player that records each event by name.
constexpr double kFrame = 1.0 / 60.0;

// A 1000-unit view over a content strip whose items stand at given centres.
class ScrollShrinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = runtime.scene().CreateObject("Canvas");
        canvas->AddComponent<lark::Canvas>();
        view = runtime.scene().CreateObject("View", canvas);
        // Kept inactive until the items exist and the shrink settings are in place, so the first
        // activation sees the finished view.
        view->SetActive(false);
        view->AddComponent<lark::RectTransform>()->SetTopLeftRect({0, 0}, {1000, 300});
        auto* scroll = view->AddComponent<lark::ScrollRect>();
        scroll->horizontal = true;
        scroll->vertical = false;
        GameObject* content = runtime.scene().CreateObject("Content", view);
        scroll->content = content->AddComponent<lark::RectTransform>();
        scroll->content->SetTopLeftRect({0, 0}, {3000, 300});
        for (float centre : {500.0f, 950.0f, 1040.0f, 40.0f}) {
            GameObject* o = runtime.scene().CreateObject("Item", content);
            // Half the width of 100 is taken off, so the item's middle lies at the given centre:
            // 950 gives a left edge of 900. The content starts at the view's left edge, so these
            // are also positions within the view.
            o->AddComponent<lark::RectTransform>()->SetTopLeftRect({centre - 50, 0}, {100, 300});
            items.push_back(o->AddComponent<ScrollShrinkItem>());
        }
        shrink = view->AddComponent<ScrollShrink>();
        // An item's scale is its distance to the nearer edge divided by this, held between
        // minScale and maxScale. At 200 or more from both edges it has full size.
        shrink->edgeShrinkProximity = 200;
        shrink->minScale = 0.5f;
        view->SetActive(true);
        ui.SetScreenSize({1000, 1000});
        runtime.AddSystem(&input);
        runtime.AddSystem(&ui);
        runtime.RunFrames(3, kFrame);
    }
    float ScaleOf(int _i) { return items[static_cast<size_t>(_i)]->transform().localScale().x; }

    lark::Runtime runtime;
    lark::Input input;
    // Takes the address of input, which is therefore declared before it.
    lark::UISystem ui{&input};
    GameObject* view = nullptr;
    ScrollShrink* shrink = nullptr;
    std::vector<ScrollShrinkItem*> items;
};

TEST_F(ScrollShrinkTest, FullSizeInsideShrinkingTowardsEitherEdgeAndClampedBeyond) {
    // The items were never handed over: the widget found them under the view by itself.
    ASSERT_EQ(shrink->scrollItems().size(), 4u);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f);  // the centre: 500 from both edges
    EXPECT_FLOAT_EQ(ScaleOf(1), 0.5f);  // 50 from the right edge: 0.25, held at minScale
    EXPECT_FLOAT_EQ(ScaleOf(2), 0.5f);  // past the right edge
    // 40 / 200 is 0.2, raised to minScale.
    EXPECT_FLOAT_EQ(ScaleOf(3), 0.5f);  // 40 from the left edge
    EXPECT_FLOAT_EQ(shrink->ScaleFor(150, 900), 0.75f);
    EXPECT_FLOAT_EQ(shrink->ScaleFor(900, 100), 0.5f);
    // In the middle 500 / 200 would be well over 1, so the upper limit alone sets the result.
    shrink->maxScale = 0.9f;
    EXPECT_FLOAT_EQ(shrink->ScaleFor(500, 500), 0.9f);
}

TEST_F(ScrollShrinkTest, ArrowAnimationsAreToldOffEveryFrame) {
    // The animator has no states to play, so the trigger stays pending and can be read after the
    // frame.
    auto* left = view->AddComponent<lark::Animator>();
    shrink->leftArrowAnim = left;
    runtime.RunFrames(1, kFrame);
    EXPECT_TRUE(left->IsTriggerSet("Off"));
}

TEST(ItemScrollerTest, TheStripWrapsItsFirstChildToTheEndAtScrollDepth) {
    lark::Runtime runtime;
    GameObject* strip = runtime.scene().CreateObject("Strip");
    strip->SetActive(false);
    auto* rt = strip->AddComponent<lark::RectTransform>();
    auto* layout = strip->AddComponent<lark::HorizontalLayoutGroup>();
    for (const char* name : {"A", "B", "C"}) runtime.scene().CreateObject(name, strip);
    auto* scroller = strip->AddComponent<ItemScroller>();
    scroller->layoutGroup = layout;
    scroller->speed = 60;  // one unit a frame
    // Once the strip has moved further than this, its first child goes to the end and the strip
    // steps back by the same amount.
    scroller->scrollDepth = 10;
    strip->SetActive(true);
    auto first = [&] { return strip->children().front()->name; };
    runtime.RunFrames(10, kFrame);
    EXPECT_NEAR(rt->anchoredPosition.x, -10, 1e-3f);  // not past the depth yet
    EXPECT_EQ(first(), "A");
    runtime.RunFrames(1, kFrame);
    // The eleventh frame reaches -11, which is past the depth, so 10 is added back and A moves
    // behind C.
    EXPECT_NEAR(rt->anchoredPosition.x, -1, 1e-3f);
    EXPECT_EQ(first(), "B");
    EXPECT_EQ(strip->children().back()->name, "A");
    // One wrap every ten frames makes two more here: B C A becomes C A B and then A B C.
    runtime.RunFrames(20, kFrame);
    EXPECT_EQ(first(), "A") << "two more wraps bring the strip round";
}

TEST(UIScrollingUVTest, ScrollsByTheRatePerPhysicsStepAndWraps) {
    lark::Runtime runtime;
    GameObject* o = runtime.scene().CreateObject("Paper");
    o->SetActive(false);
    auto* image = o->AddComponent<lark::UIRawImage>();
    // Starts close to 1 on x, so a few steps are enough to cross into the next tile.
    image->uvRect = {0.9f, 0, 2, 3};
    auto* uv = o->AddComponent<UIScrollingUV>();
    uv->targetImage = image;
    uv->scrollRate = {3, -1.2f};  // per second
    o->SetActive(true);
    // Using the physics step as the frame length gives one step per frame, so frames can be
    // counted as steps.
    const float step = runtime.time().fixedDeltaTime();
    runtime.RunFrames(1, step);
    EXPECT_NEAR(image->uvRect.x, 0.9f + 3 * step, 1e-4f);
    EXPECT_NEAR(image->uvRect.y, -1.2f * step, 1e-4f);
    runtime.RunFrames(5, step);
    // Six steps have run in all, which is 6 * 3 = 18 step lengths. One whole tile is taken off
    // once the offset passes 1.
    EXPECT_NEAR(image->uvRect.x, 0.9f + 18 * step - 1, 1e-4f) << "wrapped back into the first tile";
    // Only the offset scrolls. The size, which sets how often the texture repeats, must stay as
    // authored.
    EXPECT_FLOAT_EQ(image->uvRect.width, 2);
    EXPECT_FLOAT_EQ(image->uvRect.height, 3);
}

TEST(UIScrollingUVTest, WithoutATargetImageItSaysSoAndStops) {
    lark::ScopedLogCapture log;
    lark::Runtime runtime;
    GameObject* parent = runtime.scene().CreateObject("Title");
    GameObject* o = runtime.scene().CreateObject("Paper", parent);
    // The object is active, so the widget wakes as soon as it is added and finds no image. The log
    // capture has to exist before this line.
    auto* uv = o->AddComponent<UIScrollingUV>();
    EXPECT_TRUE(log.Contains("UIScrollingUV on 'Title/Paper' has no Target Image set!"));
    EXPECT_FALSE(uv->enabled());
}

TEST(ColorVariantTest, VariantsTakeTheirCategorysColourAndFollowItsIndex) {
    ColorVariantManager::ResetIndices();
    lark::Runtime runtime;
    auto variant = [&](const char* _name, ColorVariantCategories _category) {
        GameObject* o = runtime.scene().CreateObject(_name);
        // Inactive until the category and colours are set, since the variant registers and takes
        // its colour on activation.
        o->SetActive(false);
        auto* image = o->AddComponent<lark::UIImage>();
        auto* v = o->AddComponent<ImageColorVariant>();
        v->enumType = _category;
        v->variants = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}, {2, {0, 0, 1, 1}}};
        return std::pair{o, image};
    };
    // Set before any variant exists, so the Rare image must pick up index 2 when it registers and
    // not through a change.
    ColorVariantManager::SetColorIndex(ColorVariantCategories::RarityColorTypes, 2);
    auto [gemObject, gem] = variant("Gem", ColorVariantCategories::GemColorTypes);
    auto [rareObject, rare] = variant("Rare", ColorVariantCategories::RarityColorTypes);
    gemObject->SetActive(true);
    rareObject->SetActive(true);
    EXPECT_EQ(gem->color, (lark::Color{1, 0, 0, 1})) << "registered at the category's index (0)";
    EXPECT_EQ(rare->color, (lark::Color{0, 0, 1, 1}));

    ColorVariantManager::SetColorIndex(ColorVariantCategories::GemColorTypes, 1);
    EXPECT_EQ(gem->color, (lark::Color{0, 1, 0, 1}));
    EXPECT_EQ(rare->color, (lark::Color{0, 0, 1, 1})) << "another category is left alone";
    ColorVariantManager::SetColorIndex(ColorVariantCategories::GemColorTypes, 7);
    EXPECT_EQ(gem->color, (lark::Color{0, 1, 0, 1})) << "an index without a variant changes nothing";

    runtime.scene().Destroy(gemObject);
    // The destruction is carried out during the frame, and only then is the variant gone from its
    // category's list.
    runtime.RunFrames(1, kFrame);
    EXPECT_TRUE(ColorVariantManager::Registered(ColorVariantCategories::GemColorTypes).empty());
    ColorVariantManager::ResetIndices();
}

TEST(ColorVariantTest, EachKindRecoloursItsOwnGraphic) {
    ColorVariantManager::ResetIndices();
    lark::Runtime runtime;
    GameObject* o = runtime.scene().CreateObject("All");
    o->SetActive(false);
    auto* text = o->AddComponent<lark::UIText>();
    auto* raw = o->AddComponent<lark::UIRawImage>();
    const lark::Color pink{1, 0.5f, 0.7f, 1};
    auto* t = o->AddComponent<TextColorVariant>();
    auto* r = o->AddComponent<RawImageColorVariant>();
    // Only index 0 has a colour, and that is the index the reset above leaves current. The object
    // carries two graphics, so each variant has to find the one of its own kind.
    t->variants = r->variants = {{0, pink}};
    o->SetActive(true);
    EXPECT_EQ(text->color, pink);
    EXPECT_EQ(raw->color, pink);
}

// One row of the sound table: the suffix of the test's name, the call to make and the event it
// must play. The call is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct TriggerCase {
    const char* name;
    void (*play)(AudioUITrigger&);
    const char* event;
};

class AudioUITriggerTest : public ::testing::TestWithParam<TriggerCase> {
protected:
    void SetUp() override { lark::AudioPlayer::SetCurrent(&audio); }
    // Runs before audio is destroyed, so the global pointer is cleared while the player still
    // exists.
    void TearDown() override { lark::AudioPlayer::SetCurrent(nullptr); }
    lark::SilentAudioPlayer audio{BuildGameSoundBank()};
};

TEST_P(AudioUITriggerTest, EachOperationPlaysItsEventUnlessIgnoring) {
    lark::Runtime runtime;
    auto* trigger = runtime.scene().CreateObject("Button")->AddComponent<AudioUITrigger>();
    // Ignoring is tried first. The count of exactly 1 afterwards shows that the ignored call was
    // dropped, not played late.
    trigger->ignore = true;
    GetParam().play(*trigger);
    EXPECT_EQ(audio.PlayCount(GetParam().event), 0);
    trigger->ignore = false;
    GetParam().play(*trigger);
    EXPECT_EQ(audio.PlayCount(GetParam().event), 1);
}

// The event does not always match the operation: UI_Off plays UI_Other and UI_Purchase plays
// UI_Purchase_Generic. The last two cases pass the event name in themselves. The names become part
// of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, AudioUITriggerTest,
    testing::Values(TriggerCase{"In", [](AudioUITrigger& t) { t.UI_In(); }, "UI_In"},
                    TriggerCase{"TapToPlay", [](AudioUITrigger& t) { t.UI_TapToPlay(); }, "UI_TapToPlay"},
                    TriggerCase{"Out", [](AudioUITrigger& t) { t.UI_Out(); }, "UI_Out"},
                    TriggerCase{"Tick", [](AudioUITrigger& t) { t.UI_Tick(); }, "UI_Tick"},
                    TriggerCase{"Off", [](AudioUITrigger& t) { t.UI_Off(); }, "UI_Other"},
                    TriggerCase{"Purchase", [](AudioUITrigger& t) { t.UI_Purchase(); },
                                "UI_Purchase_Generic"},
                    TriggerCase{"Footstep", [](AudioUITrigger& t) { t.FootstepSFX(); }, "Player_Footstep"},
                    TriggerCase{"Custom", [](AudioUITrigger& t) { t.UICustomAudio("UI_Coin_CountUp"); },
                                "UI_Coin_CountUp"},
                    TriggerCase{"Sfx", [](AudioUITrigger& t) { t.PlaySFX("UI_Goal_Get"); }, "UI_Goal_Get"}),
    [](const testing::TestParamInfo<TriggerCase>& _info) { return std::string(_info.param.name); });

TEST(QuenbyAudioUITriggerTest, PlaysTheEventOfItsTypeOrOffWhileDisabled) {
    lark::SilentAudioPlayer audio{BuildGameSoundBank()};
    lark::AudioPlayer::SetCurrent(&audio);
    lark::Runtime runtime;
    auto* trigger = runtime.scene().CreateObject("Button")->AddComponent<QuenbyAudioUITrigger>();
    using T = QuenbyAudioUITrigger::UIAudioTriggerTypes;
    const std::pair<T, const char*> cases[] = {
        {T::In, "UI_In"},        {T::Out, "UI_Out"},           {T::Tick, "UI_Tick"},
        {T::Off, "UI_Off"},      {T::Purchase, "UI_Purchase"}, {T::Start, "UI_Start"},
        {T::Custom, "UI_Custom"}};
    for (auto [type, event] : cases) {
        trigger->type = type;
        trigger->PlayAudio();
        EXPECT_EQ(audio.PlayCount(event), 1) << event;
    }
    // NotSure has no event to look up, so the length of the whole log is compared to show that
    // nothing was played.
    const size_t played = audio.PlayLog().size();
    trigger->type = T::NotSure;
    trigger->PlayAudio();
    EXPECT_EQ(audio.PlayLog().size(), played);

    trigger->type = T::Tick;
    // The type stays Tick, yet playing while disabled gives the off sound. UI_Off then stands at
    // 2, one from the loop and one from here, and UI_Tick stays at 1.
    trigger->OnSetButtonInteractable(false);
    trigger->PlayAudio();
    EXPECT_EQ(audio.PlayCount("UI_Off"), 2) << "disabled buttons say off";
    EXPECT_EQ(audio.PlayCount("UI_Tick"), 1);

    lark::ScopedLogCapture log;
    // Enabled again first, because a disabled trigger plays the off sound whatever its type, and
    // the unknown type would not be reached.
    trigger->OnSetButtonInteractable(true);
    // A value outside the enum's named types, as bad data could produce. It must be logged.
    trigger->type = static_cast<T>(42);
    trigger->PlayAudio();
    EXPECT_TRUE(log.Contains("Unhandled audio type!"));

    // Content names the type as triggerType ("type" names the component).
    RegisterUiContent();
    lark::ContentLibrary library;
    auto authored = library.Parse(
        R"({ "object": { "name": "Arrow", "components": [ { "type": "QuenbyAudioUITrigger", "triggerType": 2 } ] } })",
        "ui/arrow.json");
    EXPECT_EQ(authored->GetComponent<QuenbyAudioUITrigger>()->type, T::Tick);
    // The player is a local of this test, so the global pointer to it is cleared before it goes
    // out of scope.
    lark::AudioPlayer::SetCurrent(nullptr);
}

}  // namespace
