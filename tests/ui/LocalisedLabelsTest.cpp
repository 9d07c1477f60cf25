// Localised text labels on their text element: the language's font override (face and size
// share, and back again), full upper-casing, rich text, and link rows.

#include <gtest/gtest.h>

#include <memory>

#include "engine/platformsvc/PlatformServices.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/MemorySettingsStore.h"
#include "engine/ui/Graphic.h"
#include "game/loc/LocManager.h"
#include "game/ui/LocalisedURLOpener.h"
#include "game/ui/UILocLabelText.h"
#include "tests/loc/LocTestSupport.h"

using namespace Larkmoor;
using namespace LarkmoorTest;

namespace {

class LocalisedLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string link = "Link";
        for (int i = 0; i < LocLanguageCount; ++i) link += "\thttps://larkmoor.example/" + std::to_string(i);
        std::string empty = "Empty";
        for (int i = 0; i < LocLanguageCount; ++i) empty += "\t";
        assets.WriteTable(Lines({Row("KEY", "h"), SameRow("Casing", "éßж gut"), link, empty,
                                 SameRow("Rich", "<b>[0]</b> <sprite=star>")}));
        loc = std::make_unique<LocManager>(assets.Root(), store);
        loc->Start(LocLanguages::English);
    }

    // A text element with a label of type L showing the row with that key.
    template <class L>
    L* Label(const std::string& _key, lark::UIText** _text) {
        lark::GameObject* o = runtime.scene().CreateObject(_key);
        o->SetActive(false);
        if constexpr (std::is_same_v<L, UILocLabelTextMesh>)
            *_text = o->AddComponent<lark::UIRichText>();
        else
            *_text = o->AddComponent<lark::UIText>();
        (*_text)->fontSize = 50;
        (*_text)->maxSize = 60;
        (*_text)->minSize = 20;
        auto* l = o->AddComponent<L>();
        l->row = _key;
        o->SetActive(true);
        runtime.RunFrames(1, 1.0 / 60);
        return l;
    }

    TempAssets assets;
    lark::MemorySettingsStore store;
    std::unique_ptr<LocManager> loc;
    lark::Runtime runtime;
};

TEST_F(LocalisedLabelsTest, FontOverrideSetsTheFaceAndScalesTheDesignedSizesThenGoesBack) {
    lark::UIText* text = nullptr;
    Label<UILocLabelText>("Casing", &text);
    EXPECT_EQ(text->fontSize, 50);
    EXPECT_EQ(text->Face(), lark::UIText::Language());

    struct Step {
        LocLanguages language;
        lark::TextLanguage face;
        float size, max, min;
    };
    const Step steps[] = {
        {LocLanguages::Japanese, lark::TextLanguage::Japanese, 45, 54, 18},
        {LocLanguages::Thai, lark::TextLanguage::Thai, 45, 54, 18},
        {LocLanguages::Chinese_Traditional, lark::TextLanguage::ChineseTraditional, 45, 54, 18},
        {LocLanguages::Arabic, lark::TextLanguage::Arabic, 50, 60, 20},
        {LocLanguages::Russian, lark::TextLanguage::Latin, 50, 60, 20},
        {LocLanguages::Korean, lark::TextLanguage::Korean, 45, 54, 18},
    };
    for (const Step& s : steps) {
        loc->SetLanguage(s.language);
        EXPECT_EQ(text->Face(), s.face) << LocLanguageName(s.language);
        EXPECT_EQ(text->fontSize, s.size) << LocLanguageName(s.language);
        EXPECT_EQ(text->maxSize, s.max) << LocLanguageName(s.language);
        EXPECT_EQ(text->minSize, s.min) << LocLanguageName(s.language);
    }
    // English has no override: the designed face and sizes come back, not a scaled copy.
    loc->SetLanguage(LocLanguages::English);
    lark::UIText::SetLanguage(lark::TextLanguage::Latin);
    EXPECT_EQ(text->Face(), lark::TextLanguage::Latin);
    EXPECT_EQ(text->fontSize, 50);
    EXPECT_EQ(text->maxSize, 60);
}

TEST_F(LocalisedLabelsTest, ForceUpperCaseUsesFullCaseMapping) {
    lark::UIText* text = nullptr;
    UILocLabelText* label = Label<UILocLabelText>("Casing", &text);
    EXPECT_EQ(text->text, "éßж gut");
    label->forceUpperCase = true;
    loc->SetLanguage(LocLanguages::German);
    EXPECT_EQ(text->text, "ÉSSЖ GUT");
}

TEST_F(LocalisedLabelsTest, RichLabelShowsItsMarkupOnTheRichTextWithSubstitutions) {
    lark::UIText* text = nullptr;
    UILocLabelTextMesh* label = Label<UILocLabelTextMesh>("Rich", &text);
    label->SetSubstituteStrings({std::string("7")});
    EXPECT_EQ(text->text, "<b>7</b> <sprite=star>");
    loc->SetLanguage(LocLanguages::Thai);
    EXPECT_EQ(text->fontSize, 45) << "the rich-text size share applies too";
}

TEST_F(LocalisedLabelsTest, SubstitutionsGivenBeforeTheLabelWakesAreKept) {
    lark::GameObject* o = runtime.scene().CreateObject("Asleep");
    o->SetActive(false);
    auto* text = o->AddComponent<lark::UIRichText>();
    auto* label = o->AddComponent<UILocLabelTextMesh>();
    label->row = "Rich";
    label->SetSubstituteStrings({std::string("3")});
    o->SetActive(true);
    runtime.RunFrames(1, 1.0 / 60);
    EXPECT_EQ(text->text, "<b>3</b> <sprite=star>");
}

TEST_F(LocalisedLabelsTest, LinkRowsOpenTheLanguagesLinkOrTheFallback) {
    lark::RecordingUrlOpener urls;
    lark::PlatformServices services;
    services.urls = &urls;
    lark::ScopedPlatformServices installed(services);
    auto make = [&](const std::string& _key) {
        lark::GameObject* o = runtime.scene().CreateObject(_key);
        auto* l = o->AddComponent<LocalisedURLOpener>();
        l->key = _key;
        l->fallbackUrlToOpen = "https://larkmoor.example/fallback";
        return l;
    };
    LocalisedURLOpener* link = make("Link");
    LocalisedURLOpener* empty = make("Empty");
    runtime.RunFrames(1, 1.0 / 60);
    EXPECT_TRUE(link->OpenURL());
    loc->SetLanguage(LocLanguages::Korean);
    EXPECT_TRUE(link->OpenURL());
    EXPECT_TRUE(empty->OpenURL());
    EXPECT_EQ(urls.opened(),
              (std::vector<std::string>{"https://larkmoor.example/0", "https://larkmoor.example/8",
                                        "https://larkmoor.example/fallback"}));
}

}  // namespace
