// The gallery scene and the accessibility report over it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/SdlRenderer.h"
#include "engine/render/Text.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/MemorySettingsStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/loc/LocManager.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/UiSetup.h"
#include "game/ui/binding/DisplayFields.h"

using namespace Larkmoor;

namespace {

// Builds the UI gallery scene without a window and checks the report of its controls, its labels
// after a language change, and a software-drawn frame. The fixture starts a LocManager on the
// shipped texts first, and a listener on it applies the face for each new language. Each test then
// makes its own runtime and UI system, runs frames so the scene settles, and looks at the result.
// Find returns null for an unknown name and otherwise a pointer into the list it was given, so
// that list must outlive the pointer.
const lark::UIControlInfo* Find(const std::vector<lark::UIControlInfo>& list, const std::string& name) {
    for (auto& c : list)
        if (c.objectName == name) return &c;
    return nullptr;
}

// The gallery's labels come from the shipped text table.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* assets = std::getenv("LARKMOOR_ASSETS");
        loc = std::make_unique<LocManager>(assets ? assets : LARKMOOR_SOURCE_DIR "/assets", store);
        // Added before Start, so a language announced while starting is not missed.
        loc->AddLanguageListener([](LocLanguages l) { ApplyLanguageFace(l); });
        loc->Start(LocLanguages::English);
    }
    void TearDown() override {
        loc.reset();
        // The text language is static and the language test ends on Korean, so it is put back for
        // whatever runs next.
        ApplyLanguageFace(LocLanguages::English);
    }
    // Declared before loc, so the store outlives the manager that was built on it.
    lark::MemorySettingsStore store;
    std::unique_ptr<LocManager> loc;
};

TEST_F(GalleryTest, ReportListsTheControlsOnScreenWithLabelsRectsAndState) {
    lark::Runtime runtime;
    lark::UISystem ui(nullptr);
    ui.SetScreenSize({540, 960});
    runtime.AddSystem(&ui);
    BuildUiGallery(runtime.scene());
    runtime.RunFrames(2);
    auto controls = ListInteractableControls(ui, runtime.scene());

    const auto* play = Find(controls, "PlayButton");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->label, "Play");
    EXPECT_TRUE(play->enabled);
    EXPECT_EQ(play->kind, "UIButton");
    EXPECT_FLOAT_EQ(play->screenRect.x, 30);  // canvas units halved on this screen
    // The report is in screen units: 75 here is a button 150 canvas units high.
    EXPECT_FLOAT_EQ(play->screenRect.height, 75);
    const auto* locked = Find(controls, "LockedButton");
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->enabled);
    EXPECT_NE(Find(controls, "VolumeSlider"), nullptr);
    // Level cards below the visible part of the scroll view are still listed only when on screen.
    for (auto& c : controls) {
        // A control may be partly cut off and still be listed, so these bounds only rule out ones
        // wholly to the left of the screen or below it.
        EXPECT_GE(c.screenRect.xMax(), 0);
        EXPECT_LE(c.screenRect.y, 960);
    }
    // The hub is static and outlives this test's scene, so values and displays from the gallery
    // are cleared by hand. The fixture does not do it.
    IntField::ResetHub();
}

// Draws the gallery into a picture; with LARKMOOR_UI_GALLERY_PNG set it is written there.
TEST_F(GalleryTest, LabelsFollowTheLanguageAndItsFace) {
    lark::Runtime runtime;
    lark::UISystem ui(nullptr);
    ui.SetScreenSize({540, 960});
    runtime.AddSystem(&ui);
    BuildUiGallery(runtime.scene());
    runtime.RunFrames(2);
    // The list is a temporary that lasts until the return expression ends. The label is read
    // within it, so no pointer into the list gets out.
    auto label = [&] { return Find(ListInteractableControls(ui, runtime.scene()), "PlayButton")->label; };
    EXPECT_EQ(label(), "Play");
    loc->SetLanguage(LocLanguages::Japanese);
    runtime.RunFrames(1);
    EXPECT_EQ(label(), loc->Get(LocIDs::Play, LocLanguages::Japanese));
    // The check above would also pass if the table gave the English text for Japanese. This one
    // rules that out.
    EXPECT_NE(label(), "Play");
    EXPECT_EQ(lark::UIText::Language(), lark::TextLanguage::Japanese);
    CycleGalleryLanguage();  // Japanese -> Korean
    EXPECT_EQ(loc->currentLanguage, LocLanguages::Korean);
    EXPECT_EQ(lark::UIText::Language(), lark::TextLanguage::Korean);
    IntField::ResetHub();
}

TEST_F(GalleryTest, DrawsIntoASoftwareTarget) {
    lark::Runtime runtime;
    lark::SoftwareRenderer renderer(540, 960);
    lark::FontLibrary fonts;
    lark::UISystem ui(nullptr, &renderer, &fonts);
    runtime.AddSystem(&ui);
    BuildUiGallery(runtime.scene());
    runtime.RunFrames(60);  // the carousel settles on its first book
    renderer.BeginFrame({1, 1, 1, 1});
    ui.Draw(runtime.scene());
    renderer.EndFrame();
    lark::Image image;
    ASSERT_TRUE(renderer.ReadPixels(image));
    // A loose lower bound that shows the gallery was really drawn, without tying the test to exact
    // pixels.
    EXPECT_GT(renderer.Stats().triangles, 50);
    if (const char* out = std::getenv("LARKMOOR_UI_GALLERY_PNG")) {
        EXPECT_TRUE(renderer.WritePng(out));
    }
    IntField::ResetHub();
}

}  // namespace
