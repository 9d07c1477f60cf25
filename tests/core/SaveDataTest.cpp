// Saved progress: defaults of a fresh install, the flag encoding, the renaming of the old
// single-season keys, and the backup file.

#include <fstream>

#include "game/core/SaveData.h"
#include "game/core/Settings.h"
#include "tests/core/CoreTestSupport.h"

namespace Larkmoor::testing {
namespace {

// Checks saved progress from both ends: values placed in the store must come out right through
// Game and Settings, and calls on those two must leave the right keys behind. The old keys are
// moved while the game starts, so a test seeds them before AddGame and looks at the store
// afterwards. The backup tests fill the store, export or import a JSON file in a temporary folder,
// and compare the entries with a snapshot taken earlier. That comparison goes by index, so it
// relies on Entries giving equal content in the same order.
class SaveDataTest : public CoreFixture {};

TEST_F(SaveDataTest, FreshInstallStartsAndReadsTheDefaultsWithoutWritingAnything) {
    Game* game = AddGame(MakeSeasons({{3}}));
    EXPECT_EQ(game->TotalCoins(), 0);
    EXPECT_EQ(game->HintsAvailable(), 0);
    EXPECT_EQ(game->ScratchieProgress(), 1);
    EXPECT_EQ(game->CurrentPencilId(), LocIDs::Grey_Pencil);
    EXPECT_EQ(game->PreviousOverallLevelIndex(), -1);
    EXPECT_EQ(game->PreviousChallengeLevelIndex(), -1);
    EXPECT_EQ(game->GetStarRating(0, 0, 2), 0);
    EXPECT_FALSE(game->GetSketchbookManuallyUnlocked(0, 0));
    // Neither the start nor the getters above may write a default back; a single stored entry
    // fails here.
    EXPECT_EQ(store.Size(), 0u);
}

TEST_F(SaveDataTest, KeyTemplatesUseDecimalIndicesWithoutPadding) {
    // Existing saves are found by these exact strings, so padding an index, or changing the order,
    // would make their values read as missing.
    EXPECT_EQ(SaveKeys::StarRating(0, 2, 11), "StarRating_0_2_11");
    EXPECT_EQ(SaveKeys::SketchbookUnlocked(1, 10), "SketchbookUnlocked_1_10");
    EXPECT_EQ(SaveKeys::SketchbookUnlockShown(3, 0), "SketchbookUnlockShown_3_0");
}

TEST_F(SaveDataTest, FlagsReadTrueOnlyForExactlyOne) {
    Game* game = AddGame(MakeSeasons({{3, 3}}));
    auto* settings = scene().CreateObject("Settings")->AddComponent<Settings>();
    struct Case {
        bool present;
        int stored;
        bool expected;
    };
    // Each row holds whether the key exists, its value and the expected reading. The rows with 2
    // and -1 rule out a plain test for nonzero.
    const Case cases[] = {
        {false, 0, false}, {true, 0, false}, {true, 1, true}, {true, 2, false}, {true, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << (c.present ? std::to_string(c.stored) : "nothing"));
        // All four flags get the same value, so one expected result serves the four getters.
        // Sketchbook 1 is used because sketchbook 0 follows its own rule, tested after the loop.
        for (auto key : {std::string(SaveKeys::SoundMuted), std::string(SaveKeys::MusicMuted),
                         SaveKeys::SketchbookUnlocked(0, 1), SaveKeys::SketchbookUnlockShown(0, 1)}) {
            // A missing key and a stored 0 are separate cases, so the first is made by deleting
            // and not by writing 0.
            if (c.present)
                store.SetInt(key, c.stored);
            else
                store.DeleteKey(key);
        }
        // Both objects were made before the loop, so these pass only if the getters follow the
        // store as it changes, not a value kept from the start.
        EXPECT_EQ(settings->SoundMuted(), c.expected);
        EXPECT_EQ(settings->MusicMuted(), c.expected);
        EXPECT_EQ(game->GetSketchbookManuallyUnlocked(0, 1), c.expected);
        EXPECT_EQ(game->GetSketchbookUnlockShown(0, 1), c.expected);
    }
    // Sketchbook 0 always counts as shown, whatever is stored.
    store.SetInt(SaveKeys::SketchbookUnlockShown(0, 0), 0);
    EXPECT_TRUE(game->GetSketchbookUnlockShown(0, 0));
    // Writing stores 1 or 0.
    settings->SetSoundMuted(true);
    // The fallback -5 is neither 1 nor 0, so a key that was never written cannot pass.
    EXPECT_EQ(store.GetInt(SaveKeys::SoundMuted, -5), 1);
    settings->ToggleSoundMute();
    EXPECT_EQ(store.GetInt(SaveKeys::SoundMuted, -5), 0);
}

TEST_F(SaveDataTest, OldSingleSeasonKeysMoveToSeasonZeroOnStart) {
    // Old keys carry no season: sketchbook 3, level 7 has to end up as StarRating_0_3_7.
    store.SetInt("StarRating_3_7", 2);
    store.SetInt("SketchbookUnlocked_1", 1);
    store.SetInt("SketchbookUnlockShown_2", 1);
    // With both layouts holding a rating, the higher one stays, whichever it is.
    store.SetInt("StarRating_0_0", 3);
    // Level 0 has the higher rating in the old layout (3 against 1) and level 1 in the new one (1
    // against 3), so a rule that simply prefers one layout fails on one of them.
    store.SetInt(SaveKeys::StarRating(0, 0, 0), 1);
    store.SetInt("StarRating_0_1", 1);
    store.SetInt(SaveKeys::StarRating(0, 0, 1), 3);
    // A sketchbook unlocked in either layout stays unlocked.
    store.SetInt("SketchbookUnlocked_3", 0);
    store.SetInt(SaveKeys::SketchbookUnlocked(0, 3), 1);
    // Old positions beyond the content of season 0 stay as they are.
    store.SetInt("StarRating_3_8", 1);
    // Season 0 below has sketchbooks 0 to 3, the last with levels 0 to 7. Level 8 is therefore one
    // past the end and sketchbook 4 does not exist.
    store.SetInt("StarRating_4_0", 1);
    store.SetInt("SketchbookUnlocked_4", 1);

    Game* game = AddGame(MakeSeasons({{3, 3, 3, 8}, {2}}));
    EXPECT_EQ(store.GetInt("StarRating_0_3_7", -1), 2);
    EXPECT_EQ(store.GetInt("SketchbookUnlocked_0_1", -1), 1);
    EXPECT_EQ(store.GetInt("SketchbookUnlockShown_0_2", -1), 1);
    EXPECT_EQ(store.GetInt("StarRating_0_0_0", -1), 3);
    EXPECT_EQ(store.GetInt("StarRating_0_0_1", -1), 3);
    EXPECT_EQ(store.GetInt("SketchbookUnlocked_0_3", -1), 1);
    // A moved key is deleted even when the new layout already held a rating, as with
    // StarRating_0_0.
    for (auto gone : {"StarRating_3_7", "SketchbookUnlocked_1", "SketchbookUnlockShown_2", "StarRating_0_0"})
        EXPECT_FALSE(store.HasKey(gone)) << gone;
    for (auto kept : {"StarRating_3_8", "StarRating_4_0", "SketchbookUnlocked_4"})
        EXPECT_TRUE(store.HasKey(kept)) << kept;
    // The migrated ratings count before the totals are built.
    EXPECT_EQ(Game::TotalStars, 8);
    // Only the migrated flag can open this sketchbook: level 2 of sketchbook 0 has no star, so it
    // is not earned.
    EXPECT_TRUE(game->seasonDefinitions[0].sketchbookDefinitions[1].Unlocked);

    // A second start finds nothing more to do.
    const auto before = store.Entries();
    // The keys kept above are still in the store, so this start meets them again and must leave
    // them alone.
    Restart(MakeSeasons({{3, 3, 3, 8}, {2}}));
    const auto after = store.Entries();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].key, after[i].key);
        EXPECT_EQ(before[i].intValue, after[i].intValue);
    }
}

// --- backup ------------------------------------------------------------------------------------

class SaveBackupTest : public CoreFixture {
protected:
    // Picks values that are easily damaged on the way through text: the lowest int, a float with
    // no exact binary form, one close to the float maximum, and a string with quotes, a line break
    // and a two-byte UTF-8 character. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int.
    void FillStore() {
        store.SetInt("TotalCoins", 1234);
        store.SetInt("StarRating_0_1_2", 3);
        store.SetInt("Negative", -2147483647 - 1);
        store.SetFloat("Volume", 0.1f);
        store.SetFloat("Big", 3.4e38f);
        store.SetString("StoredGlobalPlayTime", "5025.125");
        store.SetString("Quotes", "a \"quoted\"\nline \xc3\xa9");
        store.SetString("Empty", "");
    }
    TempDir dir;
};

TEST_F(SaveBackupTest, ExportThenImportRestoresEveryKeyWithItsType) {
    FillStore();
    const auto original = store.Entries();
    const std::string file = (dir.path() / "save.json").string();
    std::string error;
    ASSERT_TRUE(ExportSave(store, file, &error)) << error;

    // The store is emptied and given a key the backup lacks, which shows that an import replaces
    // the content and does not merge into it.
    store.DeleteAll();
    store.SetInt("OnlyAfterExport", 9);
    ASSERT_TRUE(ImportSave(store, file, &error)) << error;

    const auto restored = store.Entries();
    ASSERT_EQ(restored.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(original[i].key);
        EXPECT_EQ(restored[i].key, original[i].key);
        EXPECT_EQ(restored[i].type, original[i].type);
        EXPECT_EQ(restored[i].intValue, original[i].intValue);
        EXPECT_EQ(restored[i].floatValue, original[i].floatValue);  // bit for bit
        EXPECT_EQ(restored[i].stringValue, original[i].stringValue);
    }
    EXPECT_FALSE(store.HasKey("OnlyAfterExport"));
}

TEST_F(SaveBackupTest, BadBackupChangesNothingAndNamesTheProblem) {
    FillStore();
    const auto original = store.Entries();
    // Puts a valid entry setting TotalCoins to 5 before the bad one. An import that applied
    // entries while reading would change the stored 1234 before it failed, and the comparison
    // below would catch it.
    auto entry = [](const std::string& body) {
        return R"({"format":"larkmoor-save","version":1,"entries":[{"key":"TotalCoins","type":"int","value":5},)" +
               body + "]}";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* mentions;
    };
    // The number cases sit at different limits: 2147483648 is one above the largest int, 1e300
    // fits a double but not a float, and 1e400 does not fit a double, so that error gives a
    // position in the file instead. The syntax case has its stray comma on the fourth line, hence
    // save.json:4. The repeated key clashes with the TotalCoins entry that the helper adds.
    const Case cases[] = {
        {"syntax", "{\n  \"format\": \"larkmoor-save\",\n  \"version\": 1,\n  \"entries\": [,]\n}",
         "save.json:4:"},
        {"not an object", "[1, 2]", "top level"},
        {"wrong format", R"({"format":"other","version":1,"entries":[]})", "format"},
        {"future version", R"({"format":"larkmoor-save","version":2,"entries":[]})", "version"},
        {"no entries", R"({"format":"larkmoor-save","version":1})", "entries"},
        {"int as text", entry(R"({"key":"HintsAvailable","type":"int","value":"3"})"), "HintsAvailable"},
        {"fractional int", entry(R"({"key":"HintsAvailable","type":"int","value":2.5})"), "whole number"},
        {"int too big", entry(R"({"key":"HintsAvailable","type":"int","value":2147483648})"), "out of range"},
        {"float too big", entry(R"({"key":"Volume","type":"float","value":1e300})"), "out of range"},
        {"too big for a double", entry(R"({"key":"Volume","type":"float","value":1e400})"), "save.json:1:"},
        {"string as number", entry(R"({"key":"Name","type":"string","value":4})"), "Name"},
        {"unknown type", entry(R"({"key":"X","type":"bool","value":true})"), "unknown type"},
        {"missing value", entry(R"({"key":"X","type":"int"})"), "value"},
        {"repeated key", entry(R"({"key":"TotalCoins","type":"int","value":6})"), "repeats"},
        {"unknown member", entry(R"({"key":"X","type":"int","value":1,"extra":0})"), "extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write("save.json", c.text).string();
        std::string error;
        EXPECT_FALSE(ImportSave(store, file, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        const auto now = store.Entries();
        // Stops the test on a size mismatch, since the loop indexes original by positions in now.
        ASSERT_EQ(now.size(), original.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].key, original[i].key);
            EXPECT_EQ(now[i].intValue, original[i].intValue);
            EXPECT_EQ(now[i].stringValue, original[i].stringValue);
        }
    }
    std::string error;
    EXPECT_FALSE(ImportSave(store, (dir.path() / "missing.json").string(), &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST_F(SaveBackupTest, ExportToAnUnwritablePlaceFailsWithoutLeavingAFile) {
    FillStore();
    std::string error;
    // The parent folder is never created, so the export must report failure and not make the
    // folder itself.
    const auto target = dir.path() / "no_such_folder" / "save.json";
    EXPECT_FALSE(ExportSave(store, target.string(), &error));
    EXPECT_NE(error.find("save.json"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace Larkmoor::testing
