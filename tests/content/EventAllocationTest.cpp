// Authored events fire during play (a blast opening a gate, a button raising a crusher): once
// wired, firing one allocates nothing, whatever the length of the type names it looks through.
#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/AllocationCounter.h"

namespace lark {
namespace {

// Names longer than a short string holds in place: a key built from them would allocate.
class ExplosiveSwitchboardPanel : public Component {
    LARK_COMPONENT(ExplosiveSwitchboardPanel)
public:
    int moves = 0;
};
class SilentNeighbourWithALongName : public Component {
    LARK_COMPONENT(SilentNeighbourWithALongName)
};

struct EventCase {
    const char* name;
    const char* operation;
    const char* argument;
};
std::string CaseName(const ::testing::TestParamInfo<EventCase>& _info) {
    return _info.param.name;
}

class WarmEvent : public ::testing::TestWithParam<EventCase> {
protected:
    static void SetUpTestSuite() {
        ComponentRegistry::Global().Register<ExplosiveSwitchboardPanel>();
        ComponentRegistry::Global().Register<SilentNeighbourWithALongName>();
        ComponentRegistry::Global().RegisterOperation<ExplosiveSwitchboardPanel>(
            "Move", [](ExplosiveSwitchboardPanel& _p, const std::string&) { ++_p.moves; });
    }
};

TEST_P(WarmEvent, FiringAllocatesNothing) {
    const EventCase& c = GetParam();
    Runtime rt;
    GameObject* target = rt.scene().CreateObject("Target");
    // The component without the operation comes first, so the lookup passes over it.
    target->AddComponent<SilentNeighbourWithALongName>();
    auto* panel = target->AddComponent<ExplosiveSwitchboardPanel>();
    AuthoredEvent event;
    event.calls.push_back({target, c.operation, c.argument});
    event.calls.push_back({target, c.operation, c.argument});
    event.Invoke();  // the first firing may warm what it uses
    const int movesBefore = panel->moves;
    EXPECT_EQ(test::AllocationsDuring([&] { event.Invoke(); }), 0) << c.operation;
    // The premise: the firing reached the target.
    if (std::string(c.operation) == "Move")
        EXPECT_EQ(panel->moves, movesBefore + 2);
    else
        EXPECT_FALSE(target->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Operations, WarmEvent,
                         ::testing::Values(EventCase{"component_operation", "Move", ""},
                                           EventCase{"the_objects_own_set_active", "SetActive", "false"}),
                         CaseName);

}  // namespace
}  // namespace lark
