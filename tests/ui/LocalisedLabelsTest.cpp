// Localised text labels on their text element: the language's font override (face and size
// share, and back again), full upper-casing, rich text, link rows and picture rows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/platformsvc/PlatformServices.h"
#include "engine/render/Text.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/MemorySettingsStore.h"
#include "engine/ui/Graphic.h"
#include "game/loc/FontOverride.h"
#include "game/loc/LocManager.h"
#include "game/ui/LocTextLook.h"
#include "game/ui/LocalisedImageSwitch.h"
#include "game/ui/LocalisedURLOpener.h"
#include "game/ui/UILocLabelText.h"
#include "tests/loc/LocTestSupport.h"

using namespace Larkmoor;
using namespace LarkmoorTest;

namespace {

// These tests put localised labels, link openers and image switches on scene objects, change the
// language through a LocManager, and read back what the text element, the recorded links or the
// image then show. SetUp writes a small table into temporary assets and starts the manager in
// English, so that each fixture test begins from the same known rows. Language changes are checked
// right after SetLanguage with no frame in between, so components must update inside that call.
// The last test leaves the fixture aside and reads the shipped table and pictures instead.
class LocalisedLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each language's cell ends in its own index, so an opened link tells which column was
        // read: English gives /0 and Korean gives /8.
        std::string link = "Link";
        for (int i = 0; i < LocLanguageCount; ++i) link += "\thttps://larkmoor.example/" + std::to_string(i);
        // The key followed by one tab per language makes a row that exists but has a blank cell in
        // each column, which is what sends the opener to its fallback.
        std::string empty = "Empty";
        for (int i = 0; i < LocLanguageCount; ++i) empty += "\t";
        // Pictures: English and French share one, Japanese has its own, Korean names a missing
        // one and the rest leave the cell empty.
        std::string picture = "Picture\tlogo/en.png\tlogo/en.png";
        // The literal above already fills columns 0 and 1, so the loop begins at 2. Starting at 0
        // would shift the Japanese and Korean cells two columns to the right.
        for (int i = 2; i < LocLanguageCount; ++i)
            picture += i == ToIndex(LocLanguages::Japanese) ? "\tlogo/ja.png"
                       : i == ToIndex(LocLanguages::Korean) ? "\tlogo/none.png"
                                                            : "\t";
        // The table has to be on disk before the manager below is built on the same root and
        // started.
        assets.WriteTable(Lines({Row("KEY", "h"), SameRow("Casing", "éßж gut"), link, empty,
                                 SameRow("Rich", "<b>[0]</b> <sprite=star>"), picture}));
        loc = std::make_unique<LocManager>(assets.Root(), store);
        loc->Start(LocLanguages::English);
    }

    // A text element with a label of type L showing the row with that key.
    template <class L>
    L* Label(const std::string& _key, lark::UIText** _text) {
        // The object stays inactive while it is put together, so the label wakes with its row, its
        // text element and the designed sizes already in place. Waking earlier would let it work
        // from an empty row or from default sizes.
        lark::GameObject* o = runtime.scene().CreateObject(_key);
        o->SetActive(false);
        if constexpr (std::is_same_v<L, UILocLabelTextMesh>)
            *_text = o->AddComponent<lark::UIRichText>();
        else
            *_text = o->AddComponent<lark::UIText>();
        (*_text)->fontSize = 50;
        (*_text)->maxSize = 60;
        (*_text)->minSize = 20;
        // The label goes on after the text element and its sizes, because those sizes are the base
        // that the language's share is taken from. At nine tenths, 50, 60 and 20 become the whole
        // numbers 45, 54 and 18, which can be compared exactly.
        auto* l = o->AddComponent<L>();
        l->row = _key;
        o->SetActive(true);
        runtime.RunFrames(1, 1.0 / 60);
        return l;
    }

    // Members are destroyed in reverse order: the runtime goes first, then the LocManager, and
    // only then the store and the assets that the manager was built from.
    TempAssets assets;
    lark::MemorySettingsStore store;
    std::unique_ptr<LocManager> loc;
    lark::Runtime runtime;
};

TEST_F(LocalisedLabelsTest, FontOverrideSetsTheFaceAndScalesTheDesignedSizesThenGoesBack) {
    lark::UIText* text = nullptr;
    Label<UILocLabelText>("Casing", &text);
    EXPECT_EQ(text->fontSize, 50);
    // Without an override the element reports the static language shared by all text elements, so
    // the two calls must agree.
    EXPECT_EQ(text->Face(), lark::UIText::Language());

    // One language change with the face and the three sizes the text element must have straight
    // after it.
    struct Step {
        LocLanguages language;
        lark::TextLanguage face;
        float size, max, min;
    };
    // Japanese, Thai and Chinese follow one another on purpose. Each must give 45 from the
    // designed 50, where scaling the previous result would give 40.5 at the second step. Arabic
    // changes the face but keeps full size, so face and size share are separate settings. Korean
    // comes last so that the return to English starts from a scaled state.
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
    // Face() falls back to the static language once the override is gone, so that language is set
    // here to give a known answer. An override left over from Korean would still win and fail the
    // next check.
    lark::UIText::SetLanguage(lark::TextLanguage::Latin);
    EXPECT_EQ(text->Face(), lark::TextLanguage::Latin);
    EXPECT_EQ(text->fontSize, 50);
    EXPECT_EQ(text->maxSize, 60);
}

TEST_F(LocalisedLabelsTest, ForceUpperCaseUsesFullCaseMapping) {
    lark::UIText* text = nullptr;
    UILocLabelText* label = Label<UILocLabelText>("Casing", &text);
    EXPECT_EQ(text->text, "éßж gut");
    // The flag is set before the language change because that change rebuilds the text. The row
    // reads the same in German, so any difference in the result comes from the flag.
    label->forceUpperCase = true;
    loc->SetLanguage(LocLanguages::German);
    // One letter may become two: ß turns into SS, so the seven characters of the row come out as
    // eight. Accented and Cyrillic letters must be mapped as well, which a byte-wise ASCII
    // conversion would leave alone.
    EXPECT_EQ(text->text, "ÉSSЖ GUT");
}

TEST_F(LocalisedLabelsTest, RichLabelShowsItsMarkupOnTheRichTextWithSubstitutions) {
    lark::UIText* text = nullptr;
    UILocLabelTextMesh* label = Label<UILocLabelTextMesh>("Rich", &text);
    // The first string replaces [0] and the text changes within the call. The bold and sprite tags
    // must pass through untouched, since the rich-text element is what interprets them.
    label->SetSubstituteStrings({std::string("7")});
    EXPECT_EQ(text->text, "<b>7</b> <sprite=star>");
    loc->SetLanguage(LocLanguages::Thai);
    EXPECT_EQ(text->fontSize, 45) << "the rich-text size share applies too";
}

TEST_F(LocalisedLabelsTest, SubstitutionsGivenBeforeTheLabelWakesAreKept) {
    // The object is built by hand because Label() wakes it before returning, which is too late for
    // this case.
    lark::GameObject* o = runtime.scene().CreateObject("Asleep");
    o->SetActive(false);
    auto* text = o->AddComponent<lark::UIRichText>();
    auto* label = o->AddComponent<UILocLabelTextMesh>();
    label->row = "Rich";
    // The label is still inactive and has shown nothing yet, so it has to hold on to the strings
    // and apply them when it first fills its text.
    label->SetSubstituteStrings({std::string("3")});
    o->SetActive(true);
    runtime.RunFrames(1, 1.0 / 60);
    EXPECT_EQ(text->text, "<b>3</b> <sprite=star>");
}

TEST_F(LocalisedLabelsTest, LinkRowsOpenTheLanguagesLinkOrTheFallback) {
    // The recorder takes the place of the platform's link opener, so the test can read the
    // requested links in order. It and the services struct are declared before the scoped
    // installation and therefore outlive it.
    lark::RecordingUrlOpener urls;
    lark::PlatformServices services;
    services.urls = &urls;
    lark::ScopedPlatformServices installed(services);
    // The key and the fallback are assigned after the component joins an active object, so the
    // opener cannot depend on having them at the moment it is added.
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
    // The same opener is used again without being set up anew, so it must look its link up in the
    // current language at the time of the call.
    loc->SetLanguage(LocLanguages::Korean);
    EXPECT_TRUE(link->OpenURL());
    // A blank cell still counts as success, because the fallback link is opened in its place.
    EXPECT_TRUE(empty->OpenURL());
    EXPECT_EQ(urls.opened(),
              (std::vector<std::string>{"https://larkmoor.example/0", "https://larkmoor.example/8",
                                        "https://larkmoor.example/fallback"}));
}

TEST_F(LocalisedLabelsTest, PictureRowsShowTheLanguagesPictureOrTheDesignedOne) {
    std::filesystem::create_directories(assets.Root() + "/logo");
    // Each picture has its own width, so the width alone tells which one is showing: 4 for English
    // and French, 3 for Japanese and 1 for the designed picture.
    lark::Texture(4, 2, {255, 0, 0, 255}).WritePng(assets.Root() + "/logo/en.png");
    lark::Texture(3, 3, {0, 0, 255, 255}).WritePng(assets.Root() + "/logo/ja.png");
    // Points the global content library at the temporary assets for this test. The old root is
    // saved by the member initialiser, which runs before the constructor body replaces it, and the
    // destructor puts it back even when an ASSERT leaves the test early.
    struct ContentRoot {
        std::string shipped = lark::ContentLibrary::Global().root();
        explicit ContentRoot(const std::string& _root) { lark::ContentLibrary::Global().SetRoot(_root); }
        ~ContentRoot() { lark::ContentLibrary::Global().SetRoot(shipped); }
    } root(assets.Root());

    lark::GameObject* o = runtime.scene().CreateObject("Logo");
    o->SetActive(false);
    auto* image = o->AddComponent<lark::UIImage>();
    image->texture = std::make_shared<lark::Texture>(1, 1);  // the designed picture
    auto* sw = o->AddComponent<LocalisedImageSwitch>();
    sw->key = "Picture";
    o->SetActive(true);
    runtime.RunFrames(1, 1.0 / 60);
    ASSERT_TRUE(image->overrideTexture);
    EXPECT_EQ(image->overrideTexture->Width(), 4);
    // The switch and the image must refer to the same texture object, not to two loads of one
    // file.
    EXPECT_EQ(sw->loadedImage(), image->overrideTexture.get());

    // The address is kept because the French cell names the same file: an equal pointer afterwards
    // shows the texture was reused, which an equal width could not.
    const lark::Texture* english = sw->loadedImage();
    loc->SetLanguage(LocLanguages::French);
    EXPECT_EQ(sw->loadedImage(), english) << "the same picture is not loaded again";
    loc->SetLanguage(LocLanguages::Japanese);
    ASSERT_TRUE(image->overrideTexture);
    EXPECT_EQ(image->overrideTexture->Width(), 3);
    loc->SetLanguage(LocLanguages::German);  // an empty cell: the designed picture
    EXPECT_FALSE(image->overrideTexture);
    EXPECT_FALSE(sw->loadedImage());
    {
        // The capture covers only the Korean change, so the messages found in it cannot come from
        // the earlier languages.
        lark::ScopedLogCapture log;
        loc->SetLanguage(LocLanguages::Korean);
        EXPECT_FALSE(image->overrideTexture);
        EXPECT_TRUE(log.Contains("LocalisedImageSwitch on 'Logo': no picture at"));
        EXPECT_TRUE(log.Contains("logo/none.png"));
    }
    EXPECT_EQ(image->texture->Width(), 1) << "the designed picture is kept";
}

std::string ShippedAssets() {
    // A variable that is set but empty is treated like one that is not set, so the path falls back
    // to the source tree.
    if (const char* env = std::getenv("LARKMOOR_ASSETS"); env && *env) return env;
    return std::string(LARKMOOR_SOURCE_DIR) + "/assets";
}

// The shipped rows the title and the locked sketchbook show, in every language: the logo row
// names a picture that is there, and the rich row draws its icon with every glyph provided.
TEST(ShippedLocalisedRows, EveryLanguageHasItsLogoAndItsRichRowDrawsWhole) {
    lark::MemorySettingsStore store;
    // The manager is not started here, since each Get below names the language it wants.
    LocManager loc(ShippedAssets(), store);
    lark::FontLibrary fonts;
    // A row by its key in a given language (a LocIDs value is a row number).
    auto cell = [&](const char* _key, LocLanguages _language) {
        // Row 0 is refused along with negative numbers, so a key that is not found fails here
        // under its own name before its text is used.
        const int row = loc.RowOfKey(_key);
        EXPECT_GT(row, 0) << _key;
        return loc.Get(static_cast<LocIDs>(row), _language);
    };
    for (LocLanguages language : AllLocLanguages()) {
        const std::string name(LocLanguageName(language));
        const std::string logo = cell("TitleLogo", language);
        // A blank cell fails too: the path then ends at the assets folder itself, which is not a
        // regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(ShippedAssets() + "/" + logo)) << name << ": " << logo;

        // Get returns the raw cell, so the placeholder is filled in here. The brackets are escaped
        // because a bare [0] in a regular expression matches just the digit and would leave the
        // brackets in the text.
        const std::string rich =
            std::regex_replace(cell("StarsStillNeeded", language), std::regex("\\[0\\]"), "4");
        lark::TextStyle style;
        // The face is derived from the language's font family, the same route for each language,
        // and is used again for the glyph check below.
        style.language = FaceOfFamily(FontFamilyFor(language));
        style.size = 40;
        style.wrap = false;
        style.richText = true;
        const lark::TextLabel& label = fonts.Render(rich, style, 0, 0);
        ASSERT_FALSE(label.Empty()) << name;
        // The count has to be checked before icons[0] is read. A tag that was not recognised as an
        // icon would give none.
        ASSERT_EQ(label.icons.size(), 1u) << name << ": " << rich;
        // The icon must lie wholly within the label, from its left edge at 0 to its right edge at
        // the label's width.
        EXPECT_GE(label.icons[0].x, 0) << name;
        EXPECT_LE(label.icons[0].x + label.icons[0].size, label.width) << name;
        // Tags are removed so that their letters are not looked up as glyphs. For example,
        // "<b>4</b> <sprite=star>" leaves just "4 ".
        const std::string plain = std::regex_replace(rich, std::regex("<[^>]*>"), "");
        EXPECT_TRUE(fonts.GlyphsProvided(lark::FontRole::Body, style.language, plain))
            << name << ": " << plain;
    }
}

}  // namespace
