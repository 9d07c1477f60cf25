// How a component keeps its authored fields in copies (templates instantiated, pooled
// objects): each field is declared once and named once to the field visitor; run-time state
// sits apart in a RunState, which a copy starts afresh. The copy itself is the compiler's.

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RunState.h"
#include "engine/scene/Scene.h"
#include "tests/support/FieldProbe.h"

namespace {

class Lantern : public lark::Component {
    LARK_COMPONENT(Lantern)
public:
    float brightness = 1;
    std::string colourName = "amber";
    lark::GameObject* hangsFrom = nullptr;

    void Fields(lark::FieldVisitor& v) override {
        v.Field("brightness", brightness);
        v.Field("colourName", colourName);
        v.Object("hangsFrom", hangsFrom);
    }

    void Light() {
        state_.lit = true;
        ++state_.timesLit;
    }
    bool lit() const { return state_.lit; }
    int timesLit() const { return state_.timesLit; }

private:
    struct State {
        bool lit = false;
        int timesLit = 0;
    };
    lark::RunState<State> state_;
};

TEST(ComponentCopy, CopyKeepsEveryAuthoredFieldAndStartsItsRunTimeStateAfresh) {
    lark::Runtime runtime;
    lark::GameObject* post = runtime.scene().CreateObject("LampPost");
    lark::GameObject* hook = runtime.scene().CreateObject("Hook", post);
    auto* lantern = post->AddComponent<Lantern>();
    lantern->brightness = 0.4f;
    lantern->colourName = "green";
    lantern->hangsFrom = hook;
    lantern->Light();

    lark::GameObject* copy = runtime.scene().Instantiate(*post);
    auto* copied = copy->GetComponent<Lantern>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(lark::test::FieldDump::Of(*copied), lark::test::FieldDump::Of(*lantern));
    EXPECT_FLOAT_EQ(copied->brightness, 0.4f);
    EXPECT_EQ(copied->colourName, "green");
    EXPECT_EQ(copied->hangsFrom, copy->children().front().get()) << "the copy hangs from its own hook";
    EXPECT_FALSE(copied->lit());
    EXPECT_EQ(copied->timesLit(), 0);
    EXPECT_TRUE(lantern->lit()) << "the original keeps its state";
}

}  // namespace
