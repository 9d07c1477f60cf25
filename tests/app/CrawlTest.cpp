// Taps every control a player can reach from the title within four taps, in the game binary,
// and checks that each one changes something the player can see or hear: the screen, a popup,
// a value, the sound switches, a notice. Runs are deterministic, so each path is replayed
// from a fresh start; paths that lead to a state already seen are not followed further.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kMaxTaps = 4;
constexpr int kFirstTap = 60;  // frames before the first tap
// Frames a tap is given to show its effect: a level entered from the hub is playable about 55
// frames after the tap (the button's own animation, then the fade).
constexpr int kTapEvery = 70;

struct Tap {
    std::string path;
    float x = 0, y = 0;
};

std::string Describe(const std::vector<Tap>& _taps) {
    std::string s;
    for (const Tap& t : _taps) s += (s.empty() ? "" : " > ") + t.path;
    return s.empty() ? "(the title)" : s;
}

struct Crawl {
    std::string name;
    std::string extra;   // command-line options of every run
    fs::path savedGame;  // a data folder every run starts from; empty: a fresh install
    std::atomic<int> runs{0};

    // The report after the taps, `_frames` frames into the run.
    json Run(const std::vector<Tap>& _taps, int _frames) {
        const int n = runs++;
        const fs::path dir = FreshDir(name + "_" + std::to_string(n));
        if (!savedGame.empty()) fs::copy(savedGame, dir / "data", fs::copy_options::recursive);
        std::string script;
        for (size_t i = 0; i < _taps.size(); ++i) {
            const int f = kFirstTap + kTapEvery * static_cast<int>(i) + 1;
            const std::string at = std::to_string(_taps[i].x) + " " + std::to_string(_taps[i].y);
            script +=
                std::to_string(f) + " down 0 " + at + "\n" + std::to_string(f + 2) + " up 0 " + at + "\n";
        }
        std::ofstream(dir / "script.txt") << script;
        const AppRun run =
            RunApp("--headless --size 270x480 --frames " + std::to_string(_frames) + " --input " +
                   Quote((dir / "script.txt").string()) + " --data-dir " + Quote((dir / "data").string()) +
                   " --report " + Quote((dir / "report.json").string()) + " " + extra);
        json report;
        if (run.exitCode == 0) report = ReadJson(dir / "report.json");
        report["exitCode"] = run.exitCode;
        fs::remove_all(dir);
        return report;
    }
};

// The frame a state is read at: the last one before the next tap would come, so the controls
// found there are the ones that tap meets.
int FramesAfter(size_t _taps) {
    return kFirstTap + kTapEvery * static_cast<int>(_taps);
}

std::vector<json> Reachable(const json& _report) {
    std::vector<json> out;
    for (const json& c : _report["ui"]["controls"])
        if (c.value("enabled", false) && c.value("hittable", false)) out.push_back(c);
    return out;
}

// Where the player is: the screens, the popup and the controls they can tap.
std::string StateOf(const json& _r) {
    std::set<std::string> controls;
    for (const json& c : Reachable(_r)) controls.insert(c["path"].get<std::string>());
    return _r["round"]["screens"].dump() + _r["round"]["popups"].dump() + json(controls).dump();
}

// Everything a tap may change that a player notices.
json Observed(const json& _r) {
    json o;
    o["exitCode"] = _r["exitCode"];
    o["frames"] = _r["frames"];  // the game ended (quit)
    o["state"] = StateOf(_r);
    for (const char* k : {"coins", "hints", "currentSeason", "currentSketchbook", "currentLevel"})
        o["core"][k] = _r["core"][k];
    for (const char* k : {"template", "present", "lines", "leadLeft", "LevelStarted", "erasing"})
        o["level"][k] = _r["level"].value(k, json());
    for (const char* k : {"language", "soundMuted", "musicMuted", "soundVolume", "musicVolume",
                          "comingSoonShowing", "currencyCoins", "soundsStarted"})
        o["ui"][k] = _r["ui"].value(k, json());
    json labels = json::array();
    for (const json& c : _r["ui"]["controls"]) labels.push_back(c["label"]);
    o["labels"] = labels;
    o["links"] = _r.value("links", json());
    return o;
}

struct Found {
    std::vector<Tap> taps;
    json report;  // one tap-window after the last tap
    json idle;    // a window later still, with no further tap: what a next tap is compared with
};

// Breadth first over the states, each level's runs side by side.
std::vector<std::string> CrawlFrom(Crawl& _crawl) {
    std::vector<std::string> failures;
    std::set<std::string> seen;
    std::vector<Found> frontier{{{}, _crawl.Run({}, FramesAfter(0)), {}}};
    seen.insert(StateOf(frontier.front().report));
    const unsigned workers = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));

    for (int depth = 0; depth < kMaxTaps && !frontier.empty(); ++depth) {
        struct Job {
            Found* from;
            std::optional<Tap> tap;  // none: the idle run of `from`
            json report;
        };
        std::vector<Job> jobs;
        for (Found& f : frontier) {
            jobs.push_back({&f, std::nullopt, {}});
            for (const json& c : Reachable(f.report)) {
                const json& r = c["rect"];
                const Tap tap{c["path"].get<std::string>(), r[0].get<float>() + r[2].get<float>() / 2,
                              r[1].get<float>() + r[3].get<float>() / 2};
                jobs.push_back({&f, tap, {}});
            }
        }
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned w = 0; w < workers; ++w)
            pool.emplace_back([&] {
                for (size_t i; (i = next++) < jobs.size();) {
                    std::vector<Tap> taps = jobs[i].from->taps;
                    if (jobs[i].tap) taps.push_back(*jobs[i].tap);
                    jobs[i].report = _crawl.Run(taps, FramesAfter(jobs[i].from->taps.size() + 1));
                }
            });
        for (auto& t : pool) t.join();

        for (Job& j : jobs)
            if (!j.tap) j.from->idle = j.report;
        std::vector<Found> deeper;
        for (Job& j : jobs) {
            if (!j.tap) continue;
            std::vector<Tap> taps = j.from->taps;
            taps.push_back(*j.tap);
            if (j.report["exitCode"] != 0) {
                failures.push_back("the game failed (exit " + j.report["exitCode"].dump() + ") after " +
                                   Describe(taps));
                continue;
            }
            if (Observed(j.report) == Observed(j.from->idle)) {
                failures.push_back("'" + j.tap->path + "' changed nothing; reached by " + Describe(taps));
                continue;
            }
            if (j.report["frames"] != FramesAfter(taps.size())) continue;  // the game ended
            if (seen.insert(StateOf(j.report)).second)
                deeper.push_back({std::move(taps), std::move(j.report), {}});
        }
        frontier = std::move(deeper);
    }
    std::printf("%s: %d runs, %zu states\n", _crawl.name.c_str(), _crawl.runs.load(), seen.size());
    if (std::getenv("LARKMOOR_CRAWL_LIST"))
        for (const std::string& s : seen) std::printf("  %s\n", s.c_str());
    return failures;
}

std::string Joined(const std::vector<std::string>& _lines) {
    std::string s;
    for (const std::string& l : _lines) s += "  " + l + "\n";
    return s;
}

TEST(Crawl, EveryControlOfAFreshInstallDoesSomething) {
    Crawl crawl{"crawl_fresh", "", {}};
    const auto failures = CrawlFrom(crawl);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << crawl.runs << " taps:\n"
                                  << Joined(failures);
}

TEST(Crawl, EveryControlOfAReturningPlayerDoesSomething) {
    // A player who finished the first level.
    const fs::path saved = FreshDir("crawl_saved") / "data";
    const AppRun first =
        RunApp("--headless --size 270x480 --level 0:0:0 --draw-hint --frames 700 --data-dir " +
               Quote(saved.string()));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    Crawl crawl{"crawl_returning", "", saved};
    const auto failures = CrawlFrom(crawl);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << crawl.runs << " taps:\n"
                                  << Joined(failures);
}

TEST(Crawl, EveryControlInJapaneseDoesSomething) {
    Crawl crawl{"crawl_japanese", "--language Japanese", {}};
    const auto failures = CrawlFrom(crawl);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << crawl.runs << " taps:\n"
                                  << Joined(failures);
}

}  // namespace
}  // namespace larkmoor_test
