/*
 * Runs LocManager on a four-row table in a temporary asset folder. The fixture writes the table
 * before each test; a test then creates a manager, calls Start with a device language and reads
 * back texts, fonts or labels. Settings sit in the fixture's in-memory store, so a second manager
 * in the same test sees what the first one saved. LocNotifier and the labels are never handed a
 * manager, and LocManager::instance names the one that is alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/store/MemorySettingsStore.h"
#include "game/loc/LocManager.h"
#include "tests/loc/LocTestSupport.h"

using namespace Larkmoor;
using namespace LarkmoorTest;

namespace {

// Rows: 1 header, 2 "p<lang>", 3 English only (the other cells empty), 4 a placeholder row.
std::string SmallTable() {
    std::string englishOnly = "EnglishOnly\tOnly English";
    // The loop adds a tab for each language after English, so the row still has all 13 cells. A
    // row with fewer is rejected when the table is parsed.
    for (int i = 1; i < LocLanguageCount; ++i) englishOnly += "\t";
    return Lines({Row("KEY", "h"), Row("Two", "p"), englishOnly, SameRow("Format", "[0] of [1]")});
}

class LocManagerTest : public ::testing::Test {
protected:
    // No manager is created here, so a test can write a different table first.
    void SetUp() override { assets.WriteTable(SmallTable()); }

    std::unique_ptr<LocManager> Make() { return std::make_unique<LocManager>(assets.Root(), store); }

    TempAssets assets;
    lark::MemorySettingsStore store;
};

}  // namespace

TEST_F(LocManagerTest, RowLookupsAreOneBasedAndOutOfRangeGivesNoText) {
    auto loc = Make();
    loc->Start(LocLanguages::German);
    // The old content shows that a failed lookup clears the string instead of leaving it as it
    // was.
    std::string text = "stale";
    EXPECT_TRUE(loc->Get(2, text));
    // A cell is its prefix plus the language index. German is 3, so row 2 gives "p3"; below,
    // Korean is 8 and Thai is 11.
    EXPECT_EQ(text, "p3");
    EXPECT_EQ(loc->Get(1), "h3");
    EXPECT_EQ(loc->Get(LocIDs::Confirm_Yes), "p3");  // row 2
    EXPECT_EQ(loc->Get(LocIDs::Confirm_Yes, LocLanguages::Thai), "p11");
    EXPECT_EQ(loc->Get("Confirm_Yes"), "p3");
    EXPECT_EQ(loc->Get("Confirm_Yes", LocLanguages::Korean), "p8");

    // The last value is 5 for this table, the first row past the end.
    for (int row : {0, -1, -100, loc->RowCount() + 1}) {
        text = "stale";
        EXPECT_FALSE(loc->Get(row, text)) << row;
        EXPECT_EQ(text, "") << row;
        EXPECT_EQ(loc->Get(row), "") << row;
    }
    // Named rows past the end of a short table, and unknown names, give no text either.
    EXPECT_EQ(loc->Get(LocIDs::SecsLeft), "");
    EXPECT_EQ(loc->Get(LocIDs::SecsLeft, LocLanguages::English), "");
    // An unknown name must also appear in the log, so that a mistyped key can be traced.
    lark::ScopedLogCapture log;
    EXPECT_EQ(loc->Get("NoSuchRow"), "");
    EXPECT_TRUE(log.Contains("NoSuchRow"));
}

TEST_F(LocManagerTest, FormatFillsPlaceholdersInTheCurrentLanguage) {
    auto loc = Make();
    loc->Start(LocLanguages::English);
    EXPECT_EQ(loc->Format(4, {"3", "10"}), "3 of 10");
    // A placeholder without a value stays in the text, unlike the label substitutions further
    // down, where an empty optional removes it.
    EXPECT_EQ(loc->Format(4, {"3"}), "3 of [1]");
    EXPECT_EQ(LocManager::GetLater("dev text"), "dev text");
}

TEST_F(LocManagerTest, OnlyOneManagerAtATimeAndAFailedStartLeavesNone) {
    {
        auto first = Make();
        EXPECT_EQ(LocManager::instance, first.get());
        try {
            LocManager second(assets.Root(), store);
            FAIL() << "a second manager was created";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "LocManager: a second instance while the first is alive");
        }
        // The destructor does not run for an object whose constructor threw, so the failed second
        // manager must leave the first one registered by itself.
        EXPECT_EQ(LocManager::instance, first.get());
    }
    EXPECT_EQ(LocManager::instance, nullptr);

    assets.WriteTable(Row("Bad", "b", 3));
    EXPECT_THROW(Make(), LocTableError);
    // If the failed load left instance set, the next Make() would be refused as a second manager.
    EXPECT_EQ(LocManager::instance, nullptr);
    assets.WriteTable(SmallTable());
    EXPECT_NE(Make(), nullptr);
}

TEST_F(LocManagerTest, MissingFontOverridesAreReportedExceptEnglish) {
    // Only Japanese has an override; English needs none.
    const FontOverrideLoader onlyJapanese =
        [](std::string_view _name) -> std::optional<FontOverrideScriptable> {
        // The loader is asked by path, built from the language name and "_FontOverride". Returning
        // nullopt means the language has no override.
        if (_name != "Localisation/Japanese_FontOverride") return std::nullopt;
        return FontOverrideScriptable{"cjk-jp", "cjk-jp-rich", 0.5f, 0.75f};
    };
    lark::ScopedLogCapture log;
    LocManager loc(assets.Root(), store, onlyJapanese);
    // The constructor alone gives the warning, before Start, and gathers all eleven missing
    // languages in one line. The assert also guards the read of the first log line.
    ASSERT_EQ(log.Count(lark::LogLevel::Warning), 1);
    EXPECT_EQ(log.Lines()[0].text,
              "No FontOverride found for , French, Italian, German, Spanish, Chinese_Simplified, "
              "Chinese_Traditional, Korean, Brazilian_Portuguese, Russian, Thai, Arabic");

    loc.Start(LocLanguages::Japanese);
    ASSERT_NE(loc.GetOverrideFont(), nullptr);
    EXPECT_EQ(loc.GetLanguageOverrideFont(), "cjk-jp");
    EXPECT_EQ(loc.GetLanguageOverrideTMPFont(), "cjk-jp-rich");
    // French has no override with this loader, so the Japanese one must be dropped rather than
    // kept.
    loc.SetLanguage(LocLanguages::French);
    EXPECT_EQ(loc.GetOverrideFont(), nullptr);
    EXPECT_EQ(loc.GetLanguageOverrideFont(), "");
}

TEST_F(LocManagerTest, ShippedFontOverridesCoverEveryScript) {
    lark::ScopedLogCapture log;
    // No loader is passed here, so the manager uses its default source of overrides.
    auto loc = Make();
    EXPECT_EQ(log.Count(lark::LogLevel::Warning), 0);
    struct Case {
        LocLanguages language;
        std::string_view family;
    };
    const Case cases[] = {
        {LocLanguages::French, "latin"},
        {LocLanguages::Russian, "latin"},
        {LocLanguages::Chinese_Simplified, "cjk-sc"},
        {LocLanguages::Chinese_Traditional, "cjk-tc"},
        {LocLanguages::Japanese, "cjk-jp"},
        {LocLanguages::Korean, "cjk-kr"},
        {LocLanguages::Thai, "thai"},
        {LocLanguages::Arabic, "arabic"},
    };
    for (const Case& c : cases) {
        loc->SetLanguage(c.language);
        EXPECT_EQ(loc->GetLanguageOverrideFont(), c.family) << LocLanguageName(c.language);
        // The family is available in two ways, from the manager's loaded override and from
        // FontFamilyFor, and both must agree.
        EXPECT_EQ(FontFamilyFor(c.language), c.family);
    }
    loc->SetLanguage(LocLanguages::English);
    EXPECT_EQ(loc->GetOverrideFont(), nullptr);
    // English has a family although it has no override, so a null override does not mean an
    // unknown font.
    EXPECT_EQ(FontFamilyFor(LocLanguages::English), "latin");
}

TEST_F(LocManagerTest, SavedChoiceWinsOverTheDeviceLanguage) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        LocLanguages device;
        LocLanguages expected;
    };
    // Index 10 is Russian. The stored 0 must count as a choice of English, not as nothing stored.
    // The last valid index is 12, so 13 is just out of range.
    const Case cases[] = {
        {"nothing stored", std::nullopt, LocLanguages::Korean, LocLanguages::Korean},
        {"stored choice", 10, LocLanguages::Korean, LocLanguages::Russian},
        {"stored English", 0, LocLanguages::Thai, LocLanguages::English},
        {"stored value out of range", 13, LocLanguages::Italian, LocLanguages::Italian},
        {"stored negative value", -1, LocLanguages::Italian, LocLanguages::Italian},
    };
    for (const Case& c : cases) {
        // The cases share one store, so each starts by clearing what the case before it left.
        store.DeleteAll();
        if (c.stored) store.SetInt("CurrentLanguage", *c.stored);
        lark::ScopedLogCapture quiet;
        auto loc = Make();
        loc->Start(c.device);
        EXPECT_EQ(loc->currentLanguage, c.expected) << c.name;
        // A stored value counts as chosen even when it is out of range and the device language is
        // used instead.
        EXPECT_EQ(loc->HasChosenLanguage(), c.stored.has_value()) << c.name;
    }
}

TEST_F(LocManagerTest, SteppingWrapsAndTheChoiceSurvivesARestart) {
    struct Case {
        LocLanguages from;
        bool forward;
        LocLanguages to;
    };
    const Case cases[] = {
        {LocLanguages::English, true, LocLanguages::French},
        {LocLanguages::Arabic, true, LocLanguages::English},
        {LocLanguages::English, false, LocLanguages::Arabic},
        {LocLanguages::Thai, false, LocLanguages::Russian},
    };
    // One notifier serves every manager in this test and exists before the first, so it has to
    // find the current manager at the time of each call.
    LocNotifier arrows;
    for (const Case& c : cases) {
        store.DeleteAll();
        {
            // This manager lives only in the inner block. It must be gone before the restarted one
            // is created, because two cannot be alive together.
            auto loc = Make();
            loc->Start(c.from);
            EXPECT_FALSE(store.HasKey("CurrentLanguage"));  // the device language is not a choice
            c.forward ? arrows.ChangeToNextLanguage() : arrows.ChangeToPreviousLanguage();
            EXPECT_EQ(loc->currentLanguage, c.to);
        }
        EXPECT_EQ(store.GetInt("CurrentLanguage", -1), ToIndex(c.to));
        auto restarted = Make();
        // German is not the target of any case, so reaching the expected language proves that the
        // saved choice was read.
        restarted->Start(LocLanguages::German);
        EXPECT_EQ(restarted->currentLanguage, c.to);
    }

    auto loc = Make();
    // The store still holds Russian from the last case, so the English given here is not what the
    // manager starts with. The checks below depend only on ChangeLanguage.
    loc->Start(LocLanguages::English);
    arrows.ChangeLanguage(7);
    EXPECT_EQ(loc->currentLanguage, LocLanguages::Japanese);
    EXPECT_EQ(store.GetInt("CurrentLanguage", -1), 7);
    lark::ScopedLogCapture log;
    arrows.ChangeLanguage(13);  // not a language: nothing changes
    EXPECT_EQ(loc->currentLanguage, LocLanguages::Japanese);
    EXPECT_EQ(store.GetInt("CurrentLanguage", -1), 7);
}

TEST_F(LocManagerTest, LabelsFollowTheLanguageAndFallBackToTheirDefaultText) {
    RecordingLabel two("Two", 2);
    RecordingLabel englishOnly("EnglishOnly", 3);
    RecordingLabel untranslated("Fixed", 2);
    untranslated.isTranslated = false;
    auto loc = Make();
    // The labels were created before the manager, so Start has to bring their texts up to date.
    loc->Start(LocLanguages::English);
    EXPECT_EQ(two.shown, "p0");
    EXPECT_EQ(englishOnly.shown, "Only English");
    EXPECT_EQ(untranslated.shown, "<designed>");

    int notified = 0;
    LocLanguages heard = LocLanguages::English;
    const int handle = loc->AddLanguageListener([&](LocLanguages _l) {
        ++notified;
        heard = _l;
    });
    loc->SetLanguage(LocLanguages::Spanish);
    EXPECT_EQ(two.shown, "p4");
    EXPECT_EQ(englishOnly.shown, "MISSING!");  // empty cell: the label's own default
    EXPECT_EQ(untranslated.shown, "<designed>");
    // The listener was added after Start, so it hears only the one change to Spanish.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(heard, LocLanguages::Spanish);
    // The label has been given text twice by now, but Init must run only while IsTextInitialised()
    // is false.
    EXPECT_EQ(two.initCount, 1);

    loc->RemoveLanguageListener(handle);
    {
        // A label created while the manager is running must join the next language change without
        // further setup.
        RecordingLabel shortLived("Temp", 2);
        loc->SetLanguage(LocLanguages::Italian);
        EXPECT_EQ(shortLived.shown, "p2");
    }
    loc->SetLanguage(LocLanguages::French);  // the destroyed label is no longer visited
    // Two changes have happened since the listener was removed, and neither may raise the count.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(two.shown, "p1");
}

TEST_F(LocManagerTest, BadRowNumbersAreLoggedAndKeepThePreviousText) {
    RecordingLabel label("Title", 2);
    auto loc = Make();
    loc->Start(LocLanguages::English);
    ASSERT_EQ(label.shown, "p0");
    for (int row : {0, -3, 99}) {
        // A new capture for each row starts the count at zero, so exactly one error belongs to
        // each bad number.
        lark::ScopedLogCapture log;
        label.SetCSVLineNo(row);
        EXPECT_EQ(label.shown, "p0") << row;
        ASSERT_EQ(log.Count(lark::LogLevel::Error), 1) << row;
        EXPECT_EQ(log.Lines()[0].text,
                  "Invalid loc text on 'Title CSV Line No '" + std::to_string(row) + "')");
    }
}

TEST_F(LocManagerTest, SubstitutionsApplyInIndexOrder) {
    RecordingLabel label("Counter", 4);  // "[0] of [1]"
    auto loc = Make();
    loc->Start(LocLanguages::English);
    label.SetSubstituteStrings({"5", "9"}, true);
    EXPECT_EQ(label.shown, "5 of 9");
    // A value may carry a later placeholder, which the later value then fills.
    label.SetSubstituteStrings({"[1]", "x"}, true);
    // Index 0 first turns "[0] of [1]" into "[1] of [1]", then index 1 replaces both tokens with
    // "x".
    EXPECT_EQ(label.shown, "x of x");
    // A missing value removes its placeholder; a value equal to its own token is left alone.
    label.SetSubstituteStrings({std::nullopt, "[1]"}, true);
    EXPECT_EQ(label.shown, " of [1]");
    // Without a refresh the label keeps showing its last text.
    label.SetSubstituteStrings({"7", "8"}, false);
    EXPECT_EQ(label.shown, " of [1]");
    loc->SetLanguage(LocLanguages::French);
    // Row 4 reads the same in every language, so the new text comes from the values stored by the
    // call that did not refresh.
    EXPECT_EQ(label.shown, "7 of 8");
    EXPECT_EQ(label.font, loc->GetOverrideFont());
    // Without this check the comparison above would also pass if both pointers were null.
    EXPECT_NE(label.font, nullptr);
}
