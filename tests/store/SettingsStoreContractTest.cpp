// Behaviour every settings store must share. Each check runs on the live store and, for the
// file-backed one, again after closing and reopening it, so the file must agree with the cache.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "tests/store/StoreTestSupport.h"

namespace lark {
namespace {

using testing::TempDir;

class MemoryHarness {
public:
    SettingsStore& Store() { return store_; }
    // Nothing to reopen: the second round of checks simply runs on the same store after a flush.
    void Reopen() {}

private:
    MemorySettingsStore store_;
};

class SqliteHarness {
public:
    // Relies on the member order: the folder must exist before path_ is made, and path_ before the
    // store opens. In reverse, the store closes before its folder is cleaned up.
    SqliteHarness() : path_(dir_.File("settings.db")), store_(testing::OpenClean(path_)) {}
    SettingsStore& Store() { return *store_; }
    void Reopen() {
        // Closes the old store before the file is opened again. Assigning alone would open the
        // second one while the first was still alive, and the test would no longer show what a
        // fresh start reads.
        store_.reset();
        store_ = testing::OpenClean(path_);
    }

private:
    TempDir dir_;
    std::string path_;
    std::unique_ptr<SettingsStore> store_;
};

template <class Harness>
class SettingsStoreContract : public ::testing::Test {
protected:
    // A reopen destroys the SQLite store, so a reference obtained earlier dangles afterwards. Code
    // that runs after a reopen, including the check lambdas, has to call S() again.
    SettingsStore& S() { return harness_.Store(); }
    // Flushes (end of frame), checks, reopens, checks again.
    void CheckLiveAndReopened(const std::function<void()>& check) {
        {
            // This pass runs before the flush, so it covers values still pending in the current
            // frame; the trace label tells which pass failed.
            SCOPED_TRACE("live");
            check();
        }
        S().Flush();
        harness_.Reopen();
        {
            SCOPED_TRACE("reopened");
            check();
        }
    }

    Harness harness_;
};

using Harnesses = ::testing::Types<MemoryHarness, SqliteHarness>;
class HarnessNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryHarness> ? "Memory" : "Sqlite";
    }
};
// Runs every TYPED_TEST below once per harness. The base class depends on the type parameter,
// which is why the tests reach its members through this->.
TYPED_TEST_SUITE(SettingsStoreContract, Harnesses, HarnessNames);

// Keeps the order of Entries(), so comparing the result checks the sorting as well as the set of
// keys.
std::vector<std::string> Keys(const SettingsStore& s) {
    std::vector<std::string> keys;
    for (const StoreEntry& e : s.Entries()) keys.push_back(e.key);
    return keys;
}

// The type can be overridden so that a test can build an entry whose kind is outside the enum.
StoreEntry IntEntry(std::string key, int v, StoreValueType type = StoreValueType::Int) {
    return StoreEntry{std::move(key), type, v, 0.0f, {}};
}
StoreEntry StringEntry(std::string key, std::string v) {
    return StoreEntry{std::move(key), StoreValueType::String, 0, 0.0f, std::move(v)};
}

// Comparing bits tells -0.0f from 0.0f, which == treats as equal.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TYPED_TEST(SettingsStoreContract, MissingKeysReadAsDefaultsAndReadingCreatesNothing) {
    this->S().SetInt("TotalCoins", 5);
    this->CheckLiveAndReopened([&] {
        const SettingsStore& s = this->S();
        EXPECT_FALSE(s.HasKey("HintsAvailable"));
        EXPECT_EQ(s.GetInt("HintsAvailable"), 0);
        EXPECT_EQ(s.GetInt("ScratchieProgress", 1), 1);
        EXPECT_EQ(s.GetFloat("Volume", 0.5f), 0.5f);
        EXPECT_EQ(s.GetString("StoredGlobalPlayTime", "0"), "0");
        EXPECT_EQ(s.GetString("Nothing"), "");
        EXPECT_FALSE(s.HasKey("totalcoins")) << "keys are case-sensitive";
        // Comes after all the reads, so a getter that stored its default would add a key here.
        EXPECT_EQ(Keys(s), std::vector<std::string>{"TotalCoins"});
    });
}

TYPED_TEST(SettingsStoreContract, GettersOfAnotherTypeGiveTheDefault) {
    // A float of 1.0 must stay a float: a store that loses the kind (NUMERIC affinity) reads
    // it back as the int 1.
    this->S().SetInt("I", 1);
    this->S().SetFloat("F", 1.0f);
    this->S().SetString("S", "1");
    this->CheckLiveAndReopened([&] {
        const SettingsStore& s = this->S();
        EXPECT_EQ(s.GetInt("I", -7), 1);
        EXPECT_EQ(s.GetFloat("I", -7.0f), -7.0f);
        EXPECT_EQ(s.GetString("I", "d"), "d");

        // The defaults differ from every stored value, so a converted 1 cannot pass for the
        // default.
        EXPECT_EQ(s.GetInt("F", -7), -7);
        EXPECT_EQ(s.GetFloat("F", -7.0f), 1.0f);
        EXPECT_EQ(s.GetString("F", "d"), "d");

        EXPECT_EQ(s.GetInt("S", -7), -7);
        EXPECT_EQ(s.GetFloat("S", -7.0f), -7.0f);
        EXPECT_EQ(s.GetString("S", "d"), "1");

        auto entries = s.Entries();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].type, StoreValueType::Float);
        EXPECT_EQ(entries[0].floatValue, 1.0f);
        EXPECT_EQ(entries[1].type, StoreValueType::Int);
        EXPECT_EQ(entries[2].type, StoreValueType::String);
    });
}

TYPED_TEST(SettingsStoreContract, SetReplacesValueAndType) {
    SettingsStore& s = this->S();
    s.SetInt("K", 3);
    s.SetString("K", "three");
    s.SetInt("L", 1);
    s.Flush();  // the change of type crosses a frame boundary too
    // L goes from a flushed int 1 to a float 2.5 and back to an int 4 within one frame; only the
    // last write may remain, in value and in type.
    s.SetFloat("L", 2.5f);
    s.SetInt("L", 4);
    this->CheckLiveAndReopened([&] {
        const SettingsStore& st = this->S();
        EXPECT_EQ(st.GetInt("K", -1), -1);
        EXPECT_EQ(st.GetString("K"), "three");
        EXPECT_EQ(st.GetFloat("L", -1.0f), -1.0f);
        EXPECT_EQ(st.GetInt("L"), 4);
        // Two entries show that a change of type replaced the old one instead of adding a second
        // under the same key.
        EXPECT_EQ(st.Entries().size(), 2u);
    });
}

TYPED_TEST(SettingsStoreContract, ValuesRoundTripExactly) {
    struct IntCase {
        const char* key;
        int value;
    };
    const IntCase ints[] = {{"Zero", 0}, {"MinusOne", -1}, {"Min", INT_MIN}, {"Max", INT_MAX}};
    struct FloatCase {
        const char* key;
        float value;
    };
    const FloatCase floats[] = {{"One", 1.0f},
                                {"NegZero", -0.0f},
                                {"Tenth", 0.1f},
                                {"Big", FLT_MAX},
                                {"Denormal", std::numeric_limits<float>::denorm_min()},
                                {"Inf", std::numeric_limits<float>::infinity()},
                                {"NegInf", -std::numeric_limits<float>::infinity()}};
    struct StringCase {
        std::string key;
        std::string value;
    };
    // The NUL case passes explicit lengths, 7 and 3, because a string built from a plain literal
    // would stop at the first zero byte. A store that treats keys or values as C strings would cut
    // both short.
    const StringCase strings[] = {
        {"Empty", ""},
        {"Number", "1.0"},
        {"Unicode", "d\xc3\xa9j\xc3\xa0 vu \xe2\x9c\x93"},
        {std::string("Nul\0Key", 7), std::string("a\0b", 3)},
        {"Long", std::string(100000, 'x')},
        {"LastShare", "01/02/2024 13:45:00"},
    };
    SettingsStore& s = this->S();
    for (const auto& c : ints) s.SetInt(c.key, c.value);
    for (const auto& c : floats) s.SetFloat(c.key, c.value);
    // Kept out of the table because NaN compares unequal even to itself; only its being NaN is
    // checked, not its exact bits.
    s.SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    for (const auto& c : strings) s.SetString(c.key, c.value);
    s.SetString(std::string_view{}, std::string_view{});  // null-pointer views are valid empties

    this->CheckLiveAndReopened([&] {
        const SettingsStore& st = this->S();
        // 12345 is not among the stored values, so a lost key shows up as a mismatch instead of
        // passing as its default.
        for (const auto& c : ints) EXPECT_EQ(st.GetInt(c.key, 12345), c.value) << c.key;
        for (const auto& c : floats) EXPECT_EQ(Bits(st.GetFloat(c.key, 12345.0f)), Bits(c.value)) << c.key;
        EXPECT_TRUE(std::isnan(st.GetFloat("NaN")));
        for (const auto& c : strings) EXPECT_EQ(st.GetString(c.key, "default"), c.value) << c.key;
        EXPECT_TRUE(st.HasKey(""));
        EXPECT_EQ(st.GetString("", "default"), "");
    });
}

// Order is by byte, not by number or alphabet: 10_1 comes before 2_1 because '1' is less than '2',
// 2_1 comes before 2_10 as its prefix, and B, S, _ and b follow their codes 0x42, 0x53, 0x5F and
// 0x62.
TYPED_TEST(SettingsStoreContract, EntriesAreSortedByKeyBytes) {
    const char* inserted[] = {"StarRating_0_2_1",  "b", "StarRating_0_10_1", "B", "",
                              "StarRating_0_2_10", "_"};
    for (const char* k : inserted) this->S().SetInt(k, 1);
    this->CheckLiveAndReopened([&] {
        EXPECT_EQ(Keys(this->S()), (std::vector<std::string>{"", "B", "StarRating_0_10_1", "StarRating_0_2_1",
                                                             "StarRating_0_2_10", "_", "b"}));
    });
}

TYPED_TEST(SettingsStoreContract, DeleteRemovesOnlyWhatItNames) {
    SettingsStore& s = this->S();
    s.SetInt("StarRating_3_7", 2);
    s.SetInt("StarRating_0_3_7", 1);
    s.SetString("Keep", "x");
    s.Flush();
    // The key was flushed already, so the delete must reach the file too. The similar
    // StarRating_0_3_7 has to stay, and deleting a key that does not exist must do no harm.
    s.DeleteKey("StarRating_3_7");
    s.DeleteKey("NeverThere");
    s.SetInt("StarRating_0_3_7", 2);
    this->CheckLiveAndReopened([&] {
        EXPECT_FALSE(this->S().HasKey("StarRating_3_7"));
        EXPECT_EQ(this->S().GetInt("StarRating_0_3_7"), 2);
        EXPECT_EQ(Keys(this->S()), (std::vector<std::string>{"Keep", "StarRating_0_3_7"}));
    });

    // Writes after a DeleteAll in the same frame are kept; everything before is gone.
    this->S().DeleteAll();
    // Goes through S() again because s refers to the store that the reopen above replaced.
    this->S().SetInt("FirstBoot", 1);
    this->CheckLiveAndReopened([&] { EXPECT_EQ(Keys(this->S()), std::vector<std::string>{"FirstBoot"}); });
}

TYPED_TEST(SettingsStoreContract, ReplaceAllReplacesTheWholeContent) {
    SettingsStore& s = this->S();
    s.SetInt("Old", 1);
    // Both is an int here and a float in the new list, so the replace must change its type, while
    // Old is absent from the list and must disappear.
    s.SetInt("Both", 1);
    // Only the field of each entry's own type counts.
    std::vector<StoreEntry> next = {
        {"Both", StoreValueType::Float, 99, 1.0f, "ignored"},
        {"Coins", StoreValueType::Int, 250, 9.0f, "ignored"},
        {"Date", StoreValueType::String, 7, 7.0f, "2024-01-02"},
    };
    std::string error;
    ASSERT_TRUE(s.ReplaceAll(next, &error)) << error;
    this->CheckLiveAndReopened([&] {
        const SettingsStore& st = this->S();
        EXPECT_EQ(Keys(st), (std::vector<std::string>{"Both", "Coins", "Date"}));
        EXPECT_EQ(st.GetFloat("Both"), 1.0f);
        EXPECT_EQ(st.GetInt("Both", -1), -1);
        EXPECT_EQ(st.GetInt("Coins"), 250);
        EXPECT_EQ(st.GetString("Date"), "2024-01-02");
    });
    // An empty list is valid input and leaves the store empty.
    ASSERT_TRUE(this->S().ReplaceAll({}, &error)) << error;
    this->CheckLiveAndReopened([&] { EXPECT_TRUE(this->S().Entries().empty()); });
}

TYPED_TEST(SettingsStoreContract, RefusedReplaceAllChangesNothing) {
    struct Case {
        const char* name;
        std::vector<StoreEntry> entries;
        // The quotes are part of the searched text, so the message must name the key itself; a
        // stray letter A would not match.
        const char* errorMentions;
    };
    // The bad entry comes after good ones, so a store that writes as it goes has work to undo.
    const Case cases[] = {
        {"duplicate key last", {IntEntry("A", 1), IntEntry("B", 2), IntEntry("A", 3)}, "\"A\""},
        {"duplicate key of another type", {IntEntry("A", 1), StringEntry("A", "x")}, "\"A\""},
        {"unknown type last",
         {IntEntry("A", 1), IntEntry("Bad", 1, static_cast<StoreValueType>(7))},
         "\"Bad\""},
    };
    SettingsStore& s = this->S();
    s.SetInt("TotalCoins", 40);
    s.SetFloat("F", 0.25f);
    // Puts the two base values in the file first, so a refused replace has both stored and pending
    // data to leave alone.
    s.Flush();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Still unflushed when the replace is refused, so undoing the replace must not drop the
        // frame's earlier writes. Each case overwrites the same key, which keeps the expected key
        // list equal in all three rounds.
        this->S().SetString("SameFrame", c.name);  // written in the frame of the refused replace
        std::string error;
        EXPECT_FALSE(this->S().ReplaceAll(c.entries, &error));
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
        this->CheckLiveAndReopened([&] {
            const SettingsStore& st = this->S();
            EXPECT_EQ(Keys(st), (std::vector<std::string>{"F", "SameFrame", "TotalCoins"}));
            EXPECT_EQ(st.GetInt("TotalCoins"), 40);
            EXPECT_EQ(st.GetFloat("F"), 0.25f);
            EXPECT_EQ(st.GetString("SameFrame"), c.name);
        });
    }
    // A null error pointer is allowed.
    EXPECT_FALSE(this->S().ReplaceAll(cases[0].entries, nullptr));
}

}  // namespace
}  // namespace lark
