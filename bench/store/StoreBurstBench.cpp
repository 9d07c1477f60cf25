// Cost of a level-completion burst (20 keys, then the end-of-frame flush) through the store,
// against the floor: the same 20 upserts through raw SQLite in one transaction.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/SqliteSettingsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr long kTmpfsMagic = 0x01021994;

// A scratch folder on a real disk: fsync and page cache behave as on a player's machine,
// which a RAM disk would hide.
class ScratchDir {
public:
    // The folder goes under the system's temporary directory unless statfs reports that as tmpfs,
    // in which case the current directory is used. If statfs itself fails, the temporary directory
    // stays.
    ScratchDir() {
        std::string base = fs::temp_directory_path().string();
        struct statfs info {};
        if (statfs(base.c_str(), &info) == 0 && static_cast<long>(info.f_type) == kTmpfsMagic)
            base = fs::current_path().string();
        std::string pattern = base + "/lark-store-bench-XXXXXX";
        // mkdtemp writes the unique suffix over the X's in place, so it needs the string's own
        // mutable buffer. On failure path_ stays empty, which the destructor reads as nothing to
        // delete.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code overload reports failure through ec instead of throwing out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// RawBurst writes the enumerator's number into the kind column: Int 0, Float 1, String 2.
enum class Kind { Int, Float, String };
struct Key {
    std::string name;
    Kind kind;
};

// What finishing a level writes: its rating, progress counters, currencies, play time.
std::vector<Key> BurstKeys() {
    // The groups below add 6 + 8 + 3 + 3 = 20 distinct keys, so a burst touches 20 rows. RunBurst
    // repeats that 20 by hand and has to change with this list.
    std::vector<Key> keys;
    for (int level = 0; level < 6; ++level)
        keys.push_back({"StarRating_0_1_" + std::to_string(level), Kind::Int});
    for (const char* k : {"TotalCoins", "HintsAvailable", "ScratchieProgress", "PreviousOverallLevelIndex",
                          "JackpotStars", "TotalDeaths", "FirstInteraction", "SketchbookUnlocked_0_2"})
        keys.push_back({k, Kind::Int});
    for (const char* k : {"LeadUsed_0_1_3", "JackpotMeter", "MusicVolume"}) keys.push_back({k, Kind::Float});
    for (const char* k : {"StoredGlobalPlayTime", "LastInterstitital", "CoinBoostStartTime"})
        keys.push_back({k, Kind::String});
    return keys;
}

// Values change every round so each upsert really rewrites its row.
struct BurstValues {
    int i;
    float f;
    std::string s;
    // Round 10 gives i = 10, f = 1.25 and s = "10.25". The integer wraps at 1000, but the step
    // from 999 to 0 still differs from the round before.
    void Next(long round) {
        i = static_cast<int>(round % 1000);
        f = static_cast<float>(round) * 0.125f;
        s = std::to_string(round) + ".25";
    }
};

class StoreBurst {
public:
    explicit StoreBurst(const std::string& dir) : keys_(BurstKeys()) {
        lark::StoreOpenReport report;
        store_ = lark::SqliteSettingsStore::Open(dir + "/settings.db", &report);
        // Any status other than Ok counts as a failed open, and the benchmarks then stop before
        // calling Run.
        ok_ = report.status == lark::StoreOpenStatus::Ok;
    }
    bool Ok() const { return ok_; }
    void Run(const BurstValues& v) {
        for (const Key& k : keys_) {
            switch (k.kind) {
                case Kind::Int:
                    store_->SetInt(k.name, v.i);
                    break;
                case Kind::Float:
                    store_->SetFloat(k.name, v.f);
                    break;
                case Kind::String:
                    store_->SetString(k.name, v.s);
                    break;
            }
        }
        // The flush belongs to the measured burst, as the counterpart of RawBurst's COMMIT.
        store_->Flush();
    }

private:
    std::vector<Key> keys_;
    std::unique_ptr<lark::SettingsStore> store_;
    bool ok_ = false;
};

// The same table and upsert as the store, with nothing around it.
class RawBurst {
public:
    // The && chain stops at the first failure and leaves the later statements null. The table has
    // to exist before the upsert is prepared, and CREATE TABLE without IF NOT EXISTS needs a fresh
    // file, which the new scratch folder provides.
    explicit RawBurst(const std::string& dir) : keys_(BurstKeys()) {
        ok_ =
            sqlite3_open((dir + "/raw.db").c_str(), &db_) == SQLITE_OK &&
            sqlite3_exec(db_,
                         "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                         "WITHOUT ROWID;",
                         nullptr, nullptr, nullptr) == SQLITE_OK &&
            Prepare(
                "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
                "SET kind = excluded.kind, value = excluded.value",
                &upsert_) &&
            Prepare("BEGIN IMMEDIATE", &begin_) && Prepare("COMMIT", &commit_);
    }
    ~RawBurst() {
        // Statements are finalized before the close, because sqlite3_close refuses a connection
        // that still has some. Finalizing a null statement does nothing, so a half-built object
        // can be destroyed too.
        for (sqlite3_stmt* s : {upsert_, begin_, commit_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    bool Ok() const { return ok_; }
    void Run(const BurstValues& v) {
        // One explicit transaction spans all the upserts; without it each would commit on its own.
        // IMMEDIATE takes the write lock here rather than at the first upsert.
        Step(begin_);
        for (const Key& k : keys_) {
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the key and v.s must
            // stay unchanged until the step is done. All three parameters are bound anew for each
            // key, so nothing carries over from the one before.
            sqlite3_bind_text(upsert_, 1, k.name.data(), static_cast<int>(k.name.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 2, static_cast<int>(k.kind));
            switch (k.kind) {
                case Kind::Int:
                    sqlite3_bind_int(upsert_, 3, v.i);
                    break;
                case Kind::Float:
                    sqlite3_bind_double(upsert_, 3, v.f);
                    break;
                case Kind::String:
                    sqlite3_bind_text(upsert_, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                    break;
            }
            Step(upsert_);
        }
        Step(commit_);
    }

private:
    bool Prepare(const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    }
    void Step(sqlite3_stmt* stmt) {
        // These statements return no rows, so success is SQLITE_DONE. A failure leaves ok_ false
        // for good, and the caller sees it after the loop.
        if (sqlite3_step(stmt) != SQLITE_DONE) ok_ = false;
        // Without the reset, SQLite would reject the next round of binds on this statement.
        sqlite3_reset(stmt);
    }

    std::vector<Key> keys_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    bool ok_ = false;
};

// Burst needs a constructor taking the folder, Ok() and Run(values); both burst classes fit.
template <class Burst>
void RunBurst(benchmark::State& state) {
    // Declared before the burst so that it is destroyed after it: the database is closed before
    // its folder is deleted.
    ScratchDir dir;
    Burst burst(dir.Path());
    if (!burst.Ok()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    BurstValues values{};
    long round = 0;
    for (auto _ : state) {
        values.Next(++round);
        burst.Run(values);
    }
    // RawBurst clears its flag on a failed step, so a run that broke midway ends as an error
    // instead of a plausible time.
    if (!burst.Ok()) state.SkipWithError("a write failed");
    state.SetItemsProcessed(state.iterations() * 20);
}

void BM_StoreBurst(benchmark::State& state) {
    RunBurst<StoreBurst>(state);
}
void BM_RawSqliteBurst(benchmark::State& state) {
    RunBurst<RawBurst>(state);
}

// Both bursts in turn within each iteration, so drift of the disk or the machine hits both
// alike; reports their mean times and the ratio store / floor.
void BM_BurstRatio(benchmark::State& state) {
    // Both databases share the folder under different names, settings.db and raw.db, so they sit
    // on the same disk.
    ScratchDir dir;
    StoreBurst store(dir.Path());
    RawBurst raw(dir.Path());
    if (!store.Ok() || !raw.Ok()) {
        state.SkipWithError("cannot open the databases");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration storeTime{}, rawTime{};
    BurstValues values{};
    long round = 0;
    for (auto _ : state) {
        values.Next(++round);
        const bool storeFirst = round % 2 == 0;  // alternate the order: no bias from warm caches
        for (int pass = 0; pass < 2; ++pass) {
            auto t0 = Clock::now();
            // On round 1 storeFirst is false, so pass 0 runs raw and pass 1 the store; round 2
            // swaps them. Each round runs both exactly once.
            if ((pass == 0) == storeFirst) {
                store.Run(values);
                storeTime += Clock::now() - t0;
            } else {
                raw.Run(values);
                rawTime += Clock::now() - t0;
            }
        }
    }
    // The benchmark's own time covers both bursts together, so the separate means are worked out
    // here and reported as counters.
    const double n = static_cast<double>(state.iterations());
    const double storeUs = std::chrono::duration<double, std::micro>(storeTime).count() / n;
    const double rawUs = std::chrono::duration<double, std::micro>(rawTime).count() / n;
    state.counters["store_us"] = storeUs;
    state.counters["floor_us"] = rawUs;
    // Store 300 us against floor 200 us gives 1.5; a floor of zero reports 0 instead of dividing.
    state.counters["ratio"] = rawUs > 0 ? storeUs / rawUs : 0;
}

}  // namespace

BENCHMARK(BM_StoreBurst);
BENCHMARK(BM_RawSqliteBurst);
BENCHMARK(BM_BurstRatio);
