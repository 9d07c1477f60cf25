// Components of which the game has one: a second one alive at the same time is an error, and
// the first stays the one the game reaches.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Registration.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/SingleInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

class SingleInstanceTest : public ::testing::TestWithParam<std::string> {
protected:
    SingleInstanceTest() { larkmoor_app::RegisterComponents(); }
    lark::Component* Add(const char* object) {
        auto component = lark::ComponentRegistry::Global().Create(GetParam());
        if (!component) ADD_FAILURE() << GetParam() << " is not registered";
        return component ? runtime.scene().CreateObject(object)->AttachComponent(std::move(component))
                         : nullptr;
    }
    lark::Runtime runtime;
};

TEST_P(SingleInstanceTest, SecondLiveInstanceIsRefused) {
    ASSERT_NO_THROW(Add("First"));
    EXPECT_THROW(Add("Second"), lark::SecondInstanceError);
}

// Those that wake without the rest of the game around them.
INSTANTIATE_TEST_SUITE_P(Components, SingleInstanceTest,
                         ::testing::Values("PNL_HUD", "PNL_EOR", "PNL_Nav", "PanelManager", "Fader",
                                           "MainCam", "DrawingManager", "PinchZoom", "Settings", "RemoteSync",
                                           "RoundFlow", "ScreenCover", "UI3DBackground", "ViewportBars",
                                           "PushNotificationsManager"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
