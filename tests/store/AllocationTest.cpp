// A level completion rewrites a burst of existing keys every time; that path must not touch
// the C++ heap (SQLite's own page buffers are reused by it and not counted here).

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/store/StoreTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace lark {
namespace {

void WriteBurst(SettingsStore& s, int round) {
    for (int level = 0; level < 12; ++level) {
        char key[32];
        std::snprintf(key, sizeof key, "StarRating_0_1_%d", level);
        s.SetInt(key, round % 4);
    }
    s.SetInt("TotalCoins", round);
    s.SetFloat("JackpotMeter", static_cast<float>(round) * 0.5f);
    char text[32];
    std::snprintf(text, sizeof text, "%08d.5", round);  // same length every round
    s.SetString("StoredGlobalPlayTime", text);
    s.Flush();
}

TEST(SettingsStoreAllocation, RewritingExistingKeysAllocatesNothing) {
    testing::TempDir dir;
    MemorySettingsStore memory;
    auto sqlite = testing::OpenClean(dir.File("settings.db"));
    for (SettingsStore* store : {static_cast<SettingsStore*>(&memory), sqlite.get()}) {
        WriteBurst(*store, 1);  // creates the keys
        const long news = test::AllocationsDuring([&] {
            for (int round = 2; round < 50; ++round) WriteBurst(*store, round);
        });
        EXPECT_EQ(news, 0);
        EXPECT_EQ(store->GetInt("TotalCoins"), 49);
    }
}

}  // namespace
}  // namespace lark
