/*
 * Searches levels for the winning strokes that use the least lead, by playing candidates and
 * reading the reports. A look at each level yields its scene, the scene feeds a Sampler, and the
 * played candidates gather in a pool per level from which the refining rounds take their parents.
 * Results, scenes, samplers and pools are parallel lists indexed by level, and a non-empty problem
 * keeps a level out of the search. Candidates of different levels share one batch, with an owner
 * list telling whose each one is.
 */
#include "app/lab/LabSolve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "app/lab/LabCheck.h"
#include "app/lab/LabScene.h"

namespace larkmoor_app {

namespace {

// What one candidate did.
struct Tried {
    Strokes strokes;
    bool won = false;
    // Compared between winners alone; it stays 0 when the run brought no report.
    float lead = 0;
};

// Makes candidates for one level. It keeps a reference to the scene, which must outlive it and
// stay in place. Every choice draws from one engine, so an added or reordered draw changes all
// later candidates of the same seed.
class Sampler {
public:
    Sampler(const LabScene& _scene, uint64_t _seed)
        : scene_(_scene), random_(_seed), open_(_scene.OpenCells(false)), anchors_() {
        // This list mixes free cells with anchors, so the anchors are picked out by their grid
        // letter.
        for (lark::Vec2 p : _scene.OpenCells(true))
            if (_scene.StartAt(p) == 'A') anchors_.push_back(p);
    }

    // Must hold before Random is called: start points and the fallback stroke are taken from the
    // open cells without another test for empty.
    bool Usable() const { return !open_.empty(); }

    // One or two strokes, each straight or bent once, from open paper or an anchor.
    Strokes Random() {
        const int count = Chance(0.3f) ? 2 : 1;
        // The level's lead is shared between the strokes, at most 5 for each. With a maxLead of 6,
        // a single stroke may take 5 and two may take 3 each. The floor of 0.5 leaves something to
        // draw with when the level reports less.
        const float lead = std::max(scene_.maxLead, 0.5f);
        Strokes s;
        for (int i = 0; i < count; ++i) s.push_back(RandomStroke(std::min(lead / count, 5.0f)));
        return s;
    }

    // A variant of a good candidate: shorter, nudged, or with a stroke left out.
    Strokes Refine(const Strokes& _from) {
        Strokes s = _from;
        // A lone stroke is not dropped, so a variant of a non-empty candidate is not empty. The
        // remaining strokes go back unchanged, which tests whether the dropped one was needed.
        if (s.size() > 1 && Chance(0.25f)) {
            s.erase(s.begin() + Uniform(0, static_cast<int>(s.size()) - 1));
            return s;
        }
        for (auto& stroke : s) {
            const float shrink = Range(0.55f, 1.0f);
            // A copy, because the loop overwrites the first point with its nudged position.
            // Scaling is about this point: with the origin at x = 1 and a shrink of 0.6, a point
            // at x = 3 moves to 2.2 before the nudge.
            const lark::Vec2 origin = stroke.front();
            for (lark::Vec2& p : stroke) {
                p = {origin.x + (p.x - origin.x) * shrink, origin.y + (p.y - origin.y) * shrink};
                p = {p.x + Normal(0.08f), p.y + Normal(0.08f)};
            }
            // The nudge can push a point out of view or under a control.
            if (!Inside(stroke)) stroke = Shrunk(stroke);
        }
        return s;
    }

private:
    // Draws strokes until one passes Inside, for at most 50 attempts, so that a cramped level
    // cannot hold up the search.
    std::vector<lark::Vec2> RandomStroke(float _maxLength) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const bool anchored = !anchors_.empty() && Chance(0.35f);
            const std::vector<lark::Vec2>& from = anchored ? anchors_ : open_;
            const lark::Vec2 start = from[static_cast<size_t>(Uniform(0, static_cast<int>(from.size()) - 1))];
            // The inner maximum keeps the upper bound above the lower one, as the distribution
            // requires. Two strokes sharing a lead of 0.5 get 0.25 each, and the range becomes 0.3
            // to 0.35.
            const float length = Range(0.3f, std::max(_maxLength, 0.35f));
            const float angle = Range(0.0f, 2 * std::numbers::pi_v<float>);
            const lark::Vec2 dir{std::cos(angle), std::sin(angle)};
            std::vector<lark::Vec2> stroke;
            if (Chance(0.4f)) {
                // Moves the middle point sideways, at right angles to the stroke, by up to 45% of
                // its length. From (0, 0) along x with length 2 and bend 0.5, the points are (0,
                // 0), (1, 0.5) and (2, 0), so the drawn path is somewhat longer than length.
                const float bend = Range(-0.45f, 0.45f) * length;
                const lark::Vec2 mid{start.x + dir.x * length / 2 - dir.y * bend,
                                     start.y + dir.y * length / 2 + dir.x * bend};
                stroke = {start, mid, {start.x + dir.x * length, start.y + dir.y * length}};
            } else {
                stroke = {start, {start.x + dir.x * length, start.y + dir.y * length}};
            }
            if (Inside(stroke)) return stroke;
        }
        // The last resort is a short stroke to the right from the first open cell, returned
        // without the Inside test.
        return {open_.front(), {open_.front().x + 0.3f, open_.front().y}};
    }

    // Every point in view and clear of the HUD (a finger cannot draw under a button).
    bool Inside(const std::vector<lark::Vec2>& _stroke) const {
        const lark::Rect& v = scene_.view;
        for (lark::Vec2 p : _stroke)
            if (p.x < v.xMin() + 0.1f || p.x > v.xMax() - 0.1f || p.y < v.yMin() + 0.1f ||
                p.y > v.yMax() - 0.1f || scene_.Covered(p))
                return false;
        return true;
    }

    // Pulls the points towards the first one, which stays where it is, by a fifth per step. After
    // eight steps about 17% of the length is left, and the stroke is returned as it then stands.
    std::vector<lark::Vec2> Shrunk(std::vector<lark::Vec2> _stroke) const {
        for (int i = 0; i < 8 && !Inside(_stroke); ++i)
            for (lark::Vec2& p : _stroke)
                p = {_stroke.front().x + (p.x - _stroke.front().x) * 0.8f,
                     _stroke.front().y + (p.y - _stroke.front().y) * 0.8f};
        return _stroke;
    }

    // The distributions are made anew for each draw, so the engine alone carries state from one
    // call to the next.
    bool Chance(float _p) { return std::uniform_real_distribution<float>(0, 1)(random_) < _p; }
    // Both ends can come up, hence the size minus one in the callers.
    int Uniform(int _lo, int _hi) { return std::uniform_int_distribution<int>(_lo, _hi)(random_); }
    float Range(float _lo, float _hi) { return std::uniform_real_distribution<float>(_lo, _hi)(random_); }
    float Normal(float _sigma) { return std::normal_distribution<float>(0, _sigma)(random_); }

    const LabScene& scene_;
    std::mt19937_64 random_;
    std::vector<lark::Vec2> open_, anchors_;
};

// Only prepares the game; the caller hands it to the runner. The erase tap is appended to the
// strokes' script, so a level with the tutorial gets both.
LevelRun Play(const LabLevel& _level, const LabScene& _scene, const Strokes& _strokes) {
    LevelRun run(_level.address, kPlayFrames, kPlayScreen.width, kPlayScreen.height);
    run.script = StrokeScript(_strokes, _scene.view, kPlayScreen.width, kPlayScreen.height, kStrokeFrame) +
                 _scene.TutorialScript();
    return run;
}

// A run without a report object counts as a loss with no lead used. A win needs the goal reached
// without a single death, and absent fields read as not reached and zero.
Tried Outcome(const LevelRun& _run, const Strokes& _strokes) {
    Tried t{_strokes};
    if (!_run.report.is_object()) return t;
    const nlohmann::json& level = _run.report["level"];
    t.won = level.value("goalReached", false) && level.value("deaths", 0) == 0;
    t.lead = level.value("leadUsed", 0.0f);
    return t;
}

std::string Fixed(float _v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(_v));
    return buf;
}

}  // namespace

std::vector<SolveResult> SolveLevels(LabRunner& _runner, const std::vector<LabLevel>& _levels, int _budget,
                                     uint64_t _seed) {
    constexpr int kRefineRounds = 3;
    constexpr size_t kParents = 4;  // the cheapest winners each round refines
    const int budget = _budget > 0 ? _budget : kDefaultBudget;
    // A budget of 160 gives 100 random candidates and 20 in each refining round; 48 gives 30 and
    // 6. The minimum of one each means that a budget of 1 still plays 4 games per level.
    const int randomCount = std::max(1, budget * 5 / 8);
    const int perRound = std::max(1, (budget - randomCount) / kRefineRounds);

    std::vector<SolveResult> results(_levels.size());
    std::vector<LevelRun> looks;
    for (size_t i = 0; i < _levels.size(); ++i) {
        results[i].level = _levels[i];
        // Each level takes two neighbouring places: 2 * i is the plain look, and 2 * i + 1 is the
        // game that draws the hint.
        looks.emplace_back(_levels[i].address, kLookFrames, kPlayScreen.width, kPlayScreen.height);
        looks.emplace_back(_levels[i].address, kPlayFrames, kPlayScreen.width, kPlayScreen.height);
        looks.back().drawHint = true;
    }
    _runner.Run(looks);
    // The hint's game taps the eraser tutorial on as the check's does.
    for (size_t i = 0; i < _levels.size(); ++i)
        if (auto scene = ReadLabScene(looks[2 * i].report, kPlayScreen.width, kPlayScreen.height, nullptr);
            scene && scene->eraserTutorial) {
            // The tap's place is known only once the look has been read, so the hint is played
            // again and the new run takes the old one's slot for Outcome below.
            std::vector<LevelRun> again = {looks[2 * i + 1]};
            again[0].script = scene->TutorialScript();
            _runner.Run(again);
            looks[2 * i + 1] = again[0];
        }

    // Sized once and not resized afterwards, because each Sampler refers to its scene inside this
    // list.
    std::vector<std::optional<LabScene>> scenes(_levels.size());
    std::vector<std::unique_ptr<Sampler>> samplers(_levels.size());
    std::vector<std::vector<Tried>> tried(_levels.size());
    for (size_t i = 0; i < _levels.size(); ++i) {
        SolveResult& r = results[i];
        scenes[i] = ReadLabScene(looks[2 * i].report, kPlayScreen.width, kPlayScreen.height, &r.problem);
        if (!scenes[i]) continue;
        r.leadFor3Stars = scenes[i]->leadFor3Stars;
        const Tried hint = Outcome(looks[2 * i + 1], {});
        r.hintWon = hint.won;
        r.hintLead = hint.lead;
        // Gives each level its own sequence: seed 7 starts level 0 at 7000021 and level 1 at
        // 7000022. Repeating a result therefore takes the same position in the list as well as the
        // same seed.
        samplers[i] = std::make_unique<Sampler>(*scenes[i], _seed * 1000003u + i);
        if (!samplers[i]->Usable()) r.problem = "no open paper to draw on";
    }

    // Runs each level's candidates side by side with the other levels'.
    auto play = [&](const std::vector<Strokes>& _all, const std::vector<size_t>& _of) {
        std::vector<LevelRun> runs;
        for (size_t k = 0; k < _all.size(); ++k)
            runs.push_back(Play(_levels[_of[k]], *scenes[_of[k]], _all[k]));
        _runner.Run(runs);
        std::vector<Tried> out;
        for (size_t k = 0; k < runs.size(); ++k) out.push_back(Outcome(runs[k], _all[k]));
        return out;
    };

    std::vector<Strokes> batch;
    std::vector<size_t> owner;
    for (size_t i = 0; i < _levels.size(); ++i) {
        // Also ensures that the level has the scene and sampler used from here on.
        if (!results[i].problem.empty()) continue;
        for (int k = 0; k < randomCount; ++k) {
            batch.push_back(samplers[i]->Random());
            owner.push_back(i);
        }
    }
    const std::vector<Tried> randomOutcomes = play(batch, owner);
    for (size_t k = 0; k < randomOutcomes.size(); ++k) {
        SolveResult& r = results[owner[k]];
        // Counted for this first batch alone. Random candidates played in later rounds would be
        // extra tries for levels not yet won and would skew the success rate.
        ++r.randomTried;
        if (randomOutcomes[k].won) ++r.randomWon;
        tried[owner[k]].push_back(randomOutcomes[k]);
    }

    for (int round = 0; round < kRefineRounds; ++round) {
        batch.clear();
        owner.clear();
        for (size_t i = 0; i < _levels.size(); ++i) {
            if (!results[i].problem.empty()) continue;
            // Points into the level's pool, which grows only after the round has been played, when
            // these pointers are no longer used.
            std::vector<const Tried*> winners;
            for (const Tried& t : tried[i])
                if (t.won) winners.push_back(&t);
            std::sort(winners.begin(), winners.end(),
                      [](const Tried* a, const Tried* b) { return a->lead < b->lead; });
            if (winners.size() > kParents) winners.resize(kParents);
            // Takes the winners in turn: 6 candidates over 4 winners refine numbers 0, 1, 2, 3, 0,
            // 1, so the cheapest get the spare tries.
            for (int k = 0; k < perRound; ++k) {
                // Without a winner yet, the search goes on sampling.
                batch.push_back(
                    winners.empty()
                        ? samplers[i]->Random()
                        : samplers[i]->Refine(winners[static_cast<size_t>(k) % winners.size()]->strokes));
                owner.push_back(i);
            }
        }
        const std::vector<Tried> outcomes = play(batch, owner);
        // Joining the pool lets the next round refine this round's winners.
        for (size_t k = 0; k < outcomes.size(); ++k) tried[owner[k]].push_back(outcomes[k]);
    }

    for (size_t i = 0; i < _levels.size(); ++i) {
        SolveResult& r = results[i];
        r.tried = static_cast<int>(tried[i].size());
        // The first winner is taken whatever its lead, so the initial leastLead of 0 is not
        // mistaken for a record. On equal lead the earlier candidate stays.
        for (const Tried& t : tried[i])
            if (t.won && (!r.found || t.lead < r.leastLead)) {
                r.found = true;
                r.leastLead = t.lead;
                r.cheapest = t.strokes;
            }
    }
    return results;
}

// A level that was not searched gets its reason and none of the figures, which would be mere
// defaults.
std::string SolveLine(const SolveResult& _r) {
    std::string line = _r.level.address + " " + _r.level.name + " ";
    if (!_r.problem.empty()) return line + "not searched: " + _r.problem;
    line += _r.found ? "found, least lead " + Fixed(_r.leastLead) : std::string("not found");
    line += " | 3 stars at " + Fixed(_r.leadFor3Stars) + ", hint " +
            (_r.hintWon ? Fixed(_r.hintLead) : std::string("does not win"));
    char rate[64];
    std::snprintf(rate, sizeof rate, " | random wins %d/%d (%.1f%%)", _r.randomWon, _r.randomTried,
                  100.0 * static_cast<double>(_r.SuccessRate()));
    line += rate;
    line += " | " + std::to_string(_r.tried) + " tried";
    if (_r.found) {
        line += " | cheapest";
        for (const auto& stroke : _r.cheapest) {
            line += " ";
            // Points are joined by dashes and strokes parted by spaces, as in
            // (1.00,2.00)-(3.00,2.50).
            for (size_t k = 0; k < stroke.size(); ++k)
                line +=
                    (k ? "-" : "") + std::string("(") + Fixed(stroke[k].x) + "," + Fixed(stroke[k].y) + ")";
        }
    }
    return line;
}

}  // namespace larkmoor_app
