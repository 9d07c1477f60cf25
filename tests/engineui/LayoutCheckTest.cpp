// The canvas fits the reference layout into any window shape, and the layout check finds
// what a player would see as broken: controls off screen or over one another, text spilling
// out of its box or over its control's icon.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Text.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

using namespace lark;

namespace {

struct FitCase {
    const char* name;
    Vec2 screen;
    Vec2 canvas;  // canvas units the screen shows
};

// Each FitCase becomes its own test run with a fresh fixture object. No state is needed beyond
// GetParam(), so the body stays empty.
class CanvasFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasFit, TheWholeReferenceAlwaysFits) {
    Canvas c;
    c.referenceResolution = {1080, 1920};
    // Expand scales by the smaller of the two screen-to-reference ratios, so neither side shows
    // less than the reference and the other side gains room. For a 480x800 screen the ratios are
    // 0.444 and 0.417; dividing by 0.417 gives 1152x1920.
    c.screenMatch = Canvas::ScreenMatch::Expand;
    const Rect r = c.CanvasRectFor(GetParam().screen);
    EXPECT_NEAR(r.width, GetParam().canvas.x, 0.5f);
    EXPECT_NEAR(r.height, GetParam().canvas.y, 0.5f);
    EXPECT_GE(r.width, 1080 - 0.5f);
    EXPECT_GE(r.height, 1920 - 0.5f);
}

// The lambda turns each case's name into the test's suffix. GoogleTest wants these unique and made
// of letters, digits or underscores, so a new case can't be called "Tall Phone".
INSTANTIATE_TEST_SUITE_P(Shapes, CanvasFit,
                         ::testing::Values(FitCase{"Phone", {480, 800}, {1152, 1920}},
                                           FitCase{"TallPhone", {1080, 2400}, {1080, 2400}},
                                           FitCase{"Tablet", {1536, 2048}, {1440, 1920}},
                                           FitCase{"Desktop", {1280, 720}, {3413.3f, 1920}},
                                           FitCase{"Reference", {1080, 1920}, {1080, 1920}}),
                         [](const auto& _info) { return std::string(_info.param.name); });

class LayoutCheckTest : public ::testing::Test {
protected:
    // The 540x960 screen is half the 1080x1920 reference, so one canvas unit is half a pixel.
    // Tests place things in canvas units.
    LayoutCheckTest() : ui(nullptr, nullptr, &fonts) {
        ui.SetScreenSize({540, 960});
        canvas = scene().CreateObject("Canvas");
        auto* c = canvas->AddComponent<Canvas>();
        c->screenMatch = Canvas::ScreenMatch::Expand;
    }
    // Places a node by its top-left corner, measured from its parent's, with the canvas as parent
    // when none is given.
    GameObject* Node(const char* _name, Rect _r, GameObject* _parent = nullptr) {
        GameObject* o = scene().CreateObject(_name, _parent ? _parent : canvas);
        o->AddComponent<RectTransform>()->SetTopLeftRect({_r.x, _r.y}, {_r.width, _r.height});
        return o;
    }
    UIButton* Button(const char* _name, Rect _r, GameObject* _parent = nullptr) {
        GameObject* o = Node(_name, _r, _parent);
        o->AddComponent<UIImage>();
        return o->AddComponent<UIButton>();
    }
    UIText* Label(GameObject* _parent, const char* _text, Rect _r, float _size = 40) {
        auto* t = Node("Caption", _r, _parent)->AddComponent<UIText>();
        t->text = _text;
        t->fontSize = _size;
        // Without wrapping the caption stays on one line, so shrinking the font is the way left to
        // fit a narrow box.
        t->wrap = false;
        return t;
    }
    // Gives one "control: problem" line per finding, so an empty string means a clean layout.
    // Tests also stream it into their failure messages to show what was found instead.
    std::string Problems() {
        std::string out;
        for (const LayoutProblem& p : CheckLayout(ui, scene(), fonts))
            out += p.control + ": " + p.problem + "\n";
        return out;
    }

    Scene& scene() { return runtime.scene(); }
    Runtime runtime;
    // Must stay declared before ui, which is given its address: members are built in this order
    // and destroyed in reverse.
    FontLibrary fonts;
    UISystem ui;
    GameObject* canvas = nullptr;
};

TEST_F(LayoutCheckTest, ATidyScreenHasNoProblems) {
    UIButton* ok = Button("Ok", {100, 1500, 400, 150});
    Label(ok->gameObject(), "OK", {20, 20, 360, 110});
    Button("Close", {600, 1500, 150, 150});
    EXPECT_EQ(Problems(), "");
}

TEST_F(LayoutCheckTest, AControlOffTheScreenIsNamed) {
    // Only partly outside: the right edge is at 900 + 300 = 1200 of 1080 and the bottom at 1850 +
    // 150 = 2000 of 1920.
    Button("Next", {900, 1850, 300, 150});
    EXPECT_NE(Problems().find("Canvas/Next: lies off the screen"), std::string::npos) << Problems();
}

TEST_F(LayoutCheckTest, OverlappingControlsAreNamedUnlessOneHoldsTheOther) {
    UIButton* card = Button("Card", {100, 100, 800, 800});
    Button("Inside", {100, 100, 200, 200}, card->gameObject());
    // Shares the square from 700 to 900 with Card, but stays clear of Inside, which covers 200 to
    // 400 on the canvas because its position counts from Card's corner.
    Button("Across", {700, 700, 300, 300});
    const std::string p = Problems();
    EXPECT_NE(p.find("Canvas/Card: overlaps Canvas/Across"), std::string::npos) << p;
    EXPECT_EQ(p.find("Inside"), std::string::npos) << p;
}

TEST_F(LayoutCheckTest, TextThatCannotShrinkEnoughSpillsAndIsNamed) {
    UIButton* b = Button("Retry", {100, 100, 300, 150});
    UIText* t = Label(b->gameObject(), "Wiederholen und nochmal versuchen", {10, 10, 280, 130});
    t->minSize = 40;  // not allowed any smaller
    const std::string p = Problems();
    EXPECT_NE(p.find("Canvas/Retry/Caption 'Wiederholen und nochmal versuchen': text"), std::string::npos)
        << p;
    EXPECT_NE(p.find("spills out of its box"), std::string::npos) << p;
}

TEST_F(LayoutCheckTest, LongTextShrinksToFitItsBox) {
    UIButton* b = Button("Retry", {100, 100, 300, 150});
    UIText* t = Label(b->gameObject(), "Wiederholen und nochmal versuchen", {10, 10, 280, 130});
    EXPECT_EQ(Problems(), "");
    // Measured in screen pixels at the canvas scale of 0.5, where the 280-unit box is 140 wide;
    // one more pixel is allowed as tolerance.
    const Rect drawn = t->Measure(fonts, t->GetComponent<RectTransform>()->screenRect(), {0.5f, 0.5f});
    EXPECT_LE(drawn.width, 140 + 1);
}

TEST_F(LayoutCheckTest, TextRunningOverItsControlsIconIsNamed) {
    UIButton* b = Button("Next", {100, 100, 400, 150});
    // The caption's box runs from 10 to 390 and so covers the arrow at 300 to 380: keeping text
    // inside its box does not keep it off the icon.
    Node("Arrow", {300, 40, 80, 80}, b->gameObject())->AddComponent<UIImage>();
    Label(b->gameObject(), "Next level", {10, 10, 380, 130}, 60);
    const std::string p = Problems();
    EXPECT_NE(p.find("runs over Canvas/Next/Arrow"), std::string::npos) << p;
}

TEST_F(LayoutCheckTest, TheBannerStripCountsAsOffTheScreen) {
    // The bottom edge is at 1760 + 150 = 1910, ten units inside the canvas. That passes with
    // nothing reserved, while a strip of 100 takes away more than the margin.
    Button("Draw", {40, 1760, 190, 150});
    EXPECT_EQ(Problems(), "");
    EXPECT_FALSE(CheckLayout(ui, scene(), fonts, 100).empty());
}

}  // namespace
