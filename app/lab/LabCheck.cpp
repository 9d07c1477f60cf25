/*
 * Judges levels by playing them in child processes and reading the reports back. CheckLevels works
 * in two batches: first a look at each level on each screen shape, which gives the scenes, then
 * the played games, whose scripts are built from those scenes. Results are matched to levels by
 * position in the run vectors, so the order of pushing must agree with the index sums that read
 * them. Each part of a verdict can only turn ok to false.
 */
#include "app/lab/LabCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace larkmoor_app {

namespace {

std::string Fixed(float _v, int _places = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", _places, static_cast<double>(_v));
    return buf;
}

std::string PointText(lark::Vec2 _p) {
    return "(" + Fixed(_p.x, 1) + ", " + Fixed(_p.y, 1) + ")";
}

float Distance(lark::Vec2 _a, lark::Vec2 _b) {
    return std::hypot(_a.x - _b.x, _a.y - _b.y);
}

LevelRun Look(const LabLevel& _level, const ScreenShape& _screen) {
    return {_level.address, kLookFrames, _screen.width, _screen.height};
}

// Why the level does not fit this screen (empty when it does): what matters must be in view
// and clear of the HUD's controls.
std::string FitProblem(const LabScene& _scene) {
    // The character and the goal whole (about their half width), points of the rest.
    constexpr float kBodyMargin = 0.2f, kPointMargin = 0.05f;
    struct Named {
        const char* what;
        lark::Vec2 at;
        float margin;
    };
    std::vector<Named> points = {{"the character", _scene.character, kBodyMargin}};
    for (lark::Vec2 g : _scene.goals) points.push_back({"the goal", g, kBodyMargin});
    for (lark::Vec2 p : _scene.hint) points.push_back({"the hint", p, kPointMargin});
    for (lark::Vec2 p : _scene.objects) points.push_back({"an object", p, kPointMargin});
    const lark::Rect& v = _scene.view;
    // Returns at the first problem, in the order the points were added. The margin applies to the
    // view's edges alone: with xMin 0, a character at x 0.15 is off the view (below 0.2) while a
    // hint point there is not. The HUD test looks at the bare point.
    for (const Named& n : points) {
        if (n.at.x < v.xMin() + n.margin || n.at.x > v.xMax() - n.margin || n.at.y < v.yMin() + n.margin ||
            n.at.y > v.yMax() - n.margin)
            return std::string(n.what) + " at " + PointText(n.at) + " is off the view";
        if (_scene.Covered(n.at)) return std::string(n.what) + " at " + PointText(n.at) + " is under the HUD";
    }
    return {};
}

// How a played level ended, in a few words.
std::string Ending(const nlohmann::json& _level) {
    // The goal is asked first, so a run that reached it counts as won even if it also has deaths.
    // CheckLevels is stricter with the hint and wants zero deaths as well.
    if (_level.value("goalReached", false)) return "won";
    if (_level.value("deaths", 0) > 0) {
        const std::string cause = _level.value("lastDeath", std::string());
        return cause == "blocked" ? "stopped" : "died by " + cause;
    }
    return _level.value("LevelStarted", false) ? "still going" : "never started";
}

// (b) and (c) from the two runs of the level's trivial stroke from `_at` (from `_from` in
// `_plays`): with the stroke left, it must not win; with it rubbed out at once, the character
// must die by the level or be stopped.
std::string StrokeVerdict(bool _looked, std::optional<lark::Vec2> _at, const std::vector<LevelRun>& _plays,
                          size_t _from, bool& _ok) {
    auto fail = [&](const std::string& _text) {
        _ok = false;
        return "FAIL " + _text;
    };
    if (!_looked) return fail("(b, c) no look at the level to place a stroke in");
    if (!_at) return fail("(b, c) no open paper for a short stroke away from the action");
    const std::string where = "a short stroke at " + PointText(*_at);
    // Both games must have left a report before either is looked into, since a null report has no
    // level to index.
    for (size_t k = 0; k < 2; ++k)
        if (!_plays[_from + k].report.is_object())
            return fail("(b, c) a game of " + where + " wrote no report (exit " +
                        std::to_string(_plays[_from + k].exitCode) + ")");
    const nlohmann::json& left = _plays[_from].report["level"];
    const nlohmann::json& erased = _plays[_from + 1].report["level"];
    if (Ending(left) == "won") return fail("(b) " + where + " wins the level");
    // A line still on the paper may have protected the character, so its ending would say nothing
    // about (c).
    if (!erased.value("lines", nlohmann::json::array()).empty())
        return fail("(c) " + where + " could not be rubbed out again");
    const std::string ending = Ending(erased);
    if (ending == "won") return fail("(c) unprotected (" + where + ", rubbed out) the character wins");
    // rfind from position 0 is a prefix test. A death whose cause starts with DrawnLine is put
    // down to the stroke and not to the level, so it does not count as the level being dangerous.
    if (ending == "never started" || ending == "still going" || ending.rfind("died by DrawnLine", 0) == 0)
        return fail("(c) unprotected (" + where + ", rubbed out) the character " + ending);
    return where + " does not win (" + Ending(left) + "); unprotected the character " + ending;
}

constexpr float kTrivialLength = 0.6f;

// Open paper all along a short level stroke from `_at` and a cell around it.
bool RoomFor(const LabScene& _scene, lark::Vec2 _at) {
    // Samples every half cell in three rows, one a cell above the stroke and one a cell below.
    // StartAt answers '#' outside the grid and under the HUD, so a stroke too near either is
    // refused as well. With a cell of 0.2 the samples run from 0.2 before the start to about 0.8
    // after it.
    for (float x = _at.x - _scene.cell; x <= _at.x + kTrivialLength + _scene.cell; x += _scene.cell / 2)
        for (float dy : {-_scene.cell, 0.0f, _scene.cell})
            if (_scene.StartAt({x, _at.y + dy}) != '.') return false;
    return true;
}

}  // namespace

std::vector<lark::Vec2> TrivialStroke(const LabScene& _scene) {
    const std::vector<lark::Vec2> action = _scene.ActionPoints();
    float best = -1;
    std::vector<lark::Vec2> far;
    // Keeps the place whose nearest action point is farthest away, measured from the stroke's
    // middle (a start at x 1.0 counts as 1.3). As best begins at -1, the first start with room is
    // taken at whatever distance, and on a tie the earlier cell stays because the comparison is
    // strict.
    for (lark::Vec2 at : _scene.OpenCells(false)) {
        if (!RoomFor(_scene, at)) continue;
        const lark::Vec2 middle{at.x + kTrivialLength / 2, at.y};
        float nearest = std::numeric_limits<float>::max();
        for (lark::Vec2 p : action) nearest = std::min(nearest, Distance(p, middle));
        if (nearest > best) {
            best = nearest;
            far = {at, {at.x + kTrivialLength, at.y}};
        }
    }
    return far;
}

std::string UnprotectedScript(const LabScene& _scene, const std::vector<lark::Vec2>& _stroke) {
    if (!_scene.eraseButton || _stroke.size() < 2) return {};
    int released = 0;
    std::string script =
        StrokeScript({_stroke}, _scene.view, _scene.width, _scene.height, kStrokeFrame, &released);
    // The erase button, then one sweep there and back over the line before it has fallen a
    // hair (the eraser rubs out everything within its radius of the path between two frames).
    std::ostringstream out;
    auto at = [&](int _frame, const char* _action, lark::Vec2 _screen) {
        out << _frame << " " << _action << " 0 " << _screen.x << " " << _screen.y << "\n";
    };
    auto world = [&](float _x) {
        return WorldToScreen(_scene.view, _scene.width, _scene.height, {_x, _stroke[0].y});
    };
    // Frames count on from the stroke's release. A 0.6 stroke begun at frame 70 moves 12 times at
    // 0.05 a frame and is let go at 83, so the button is held from 84 to 86 and the sweep takes 87
    // to 90. The button's point is already in screen pixels, while the sweep's points need
    // converting.
    at(released + 1, "down", *_scene.eraseButton);
    at(released + 3, "up", *_scene.eraseButton);
    at(released + 4, "down", world(_stroke.front().x - 0.15f));
    at(released + 5, "move", world(_stroke.back().x + 0.15f));
    at(released + 6, "move", world(_stroke.front().x - 0.15f));
    at(released + 7, "up", world(_stroke.front().x - 0.15f));
    return script + out.str();
}

std::vector<LevelVerdict> CheckLevels(LabRunner& _runner, const std::vector<LabLevel>& _levels) {
    constexpr size_t kShapes = std::size(kFitScreens);
    std::vector<LevelRun> looks;
    // Level by level, and shape by shape within a level: level 2 on shape 1 lands at 2 * 3 + 1 =
    // 7, which is how the loop below finds it.
    for (const LabLevel& l : _levels)
        for (const ScreenShape& s : kFitScreens) looks.push_back(Look(l, s));
    _runner.Run(looks);

    std::vector<LevelVerdict> verdicts(_levels.size());
    std::vector<std::optional<LabScene>> scenes(_levels.size());
    std::vector<std::string> fits(_levels.size());
    std::vector<LevelRun> plays;
    std::vector<size_t> first(_levels.size());                        // each level's hint run in `plays`
    std::vector<std::optional<lark::Vec2>> strokeAt(_levels.size());  // its trivial stroke's start
    for (size_t i = 0; i < _levels.size(); ++i) {
        LevelVerdict& v = verdicts[i];
        v.level = _levels[i];
        std::vector<std::string> failures;
        for (size_t k = 0; k < kShapes; ++k) {
            const ScreenShape& shape = kFitScreens[k];
            std::string why;
            const auto scene = ReadLabScene(looks[i * kShapes + k].report, shape.width, shape.height, &why);
            if (!scene) {
                failures.push_back(std::string("(d) ") + shape.name + ": " + why);
                continue;
            }
            if (std::string problem = FitProblem(*scene); !problem.empty())
                failures.push_back(std::string("(d) ") + shape.name + " " + std::to_string(shape.width) +
                                   "x" + std::to_string(shape.height) + ": " + problem);
            // Only the play screen's scene is kept, because stroke scripts hold pixels and the
            // games are played at that size. Without it the level gets its hint run alone and (b,
            // c) fail.
            if (shape.width == kPlayScreen.width && shape.height == kPlayScreen.height) scenes[i] = scene;
        }
        fits[i] = failures.empty() ? "fits phones and tablets" : "";
        for (const std::string& f : failures) fits[i] += (fits[i].empty() ? "" : "; ") + f;
        if (!failures.empty()) v.ok = false;

        // Queued even when no scene could be read, so each level owns at least one entry in
        // `plays` and first[i] points at its hint run.
        LevelRun hint(v.level.address, kPlayFrames, kPlayScreen.width, kPlayScreen.height);
        hint.drawHint = true;
        std::vector<LevelRun> mine = {hint};
        if (scenes[i]) {
            v.leadFor3Stars = scenes[i]->leadFor3Stars;
            mine[0].script = scenes[i]->TutorialScript();
            const std::vector<lark::Vec2> line = TrivialStroke(*scenes[i]);
            if (!line.empty()) {
                LevelRun stroke(v.level.address, kPlayFrames, kPlayScreen.width, kPlayScreen.height);
                stroke.script = StrokeScript({line}, scenes[i]->view, kPlayScreen.width, kPlayScreen.height,
                                             kStrokeFrame) +
                                scenes[i]->TutorialScript();
                LevelRun bare = stroke;
                bare.script = UnprotectedScript(*scenes[i], line) + scenes[i]->TutorialScript();
                mine.push_back(stroke);
                mine.push_back(bare);
                strokeAt[i] = line.front();
            }
        }
        // Taken before the insert, so it is the hint run's index; the stroke left standing follows
        // at +1 and the rubbed-out one at +2. If level 0 has three runs and level 1 only its hint,
        // level 2 starts at 4.
        first[i] = plays.size();
        plays.insert(plays.end(), mine.begin(), mine.end());
    }
    _runner.Run(plays);

    for (size_t i = 0; i < _levels.size(); ++i) {
        LevelVerdict& v = verdicts[i];
        std::string hintText, strokeText;
        const LevelRun& hintRun = plays[first[i]];
        const nlohmann::json& hint = hintRun.report;
        if (!hint.is_object()) {
            hintText =
                "FAIL (a) the hint's game wrote no report (exit " + std::to_string(hintRun.exitCode) + ")";
            v.ok = false;
        } else {
            const nlohmann::json& level = hint["level"];
            v.hintWon = level.value("goalReached", false) && level.value("deaths", 0) == 0;
            v.hintStars = level.value("starsIfCompleted", 0);
            v.hintLead = level.value("leadUsed", 0.0f);
            const std::string figures =
                "lead " + Fixed(v.hintLead) + " of " + Fixed(v.leadFor3Stars) + " for 3 stars";
            if (!v.hintWon) {
                hintText = "FAIL (a) the hint " + Ending(level) + ", " + figures;
                v.ok = false;
            } else if (v.hintStars < 3) {
                hintText = "FAIL (a) the hint won " + std::to_string(v.hintStars) + " star(s), " + figures;
                v.ok = false;
            } else {
                hintText = "hint wins 3 stars, " + figures;
            }
        }
        // For a level without strokes, first[i] + 1 may belong to the next level or lie past the
        // end; StrokeVerdict returns on the missing scene or start before it uses the index. It
        // also has to run ahead of the line below, which reads the flag it may clear.
        strokeText = StrokeVerdict(scenes[i].has_value(), strokeAt[i], plays, first[i] + 1, v.ok);
        v.line = v.level.address + " " + v.level.name + " " + (v.ok ? "ok" : "FAIL") + ": " + hintText +
                 " | " + strokeText + " | " + fits[i];
    }
    return verdicts;
}

}  // namespace larkmoor_app
