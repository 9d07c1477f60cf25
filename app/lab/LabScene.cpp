/*
 * Turns a game's JSON report into a scene that stroke placing can query: the view, a grid of cell
 * characters, the points that matter and the areas the HUD covers. ReadScene does the reading, and
 * ReadLabScene turns its JSON exceptions into an empty result with a reason. Positions are kept in
 * world units, except the erase button's, which stays in screen pixels for use in scripts.
 */
#include "app/lab/LabScene.h"

#include <cmath>

#include "app/lab/LabRunner.h"

namespace larkmoor_app {

namespace {
// at() throws on a missing coordinate, and ReadLabScene catches it.
lark::Vec2 Point(const nlohmann::json& _p) {
    return {_p.at(0).get<float>(), _p.at(1).get<float>()};
}

std::optional<LabScene> ReadScene(const nlohmann::json& _report, int _width, int _height, std::string* _why) {
    auto fail = [&](const std::string& _what) -> std::optional<LabScene> {
        if (_why) *_why = _what;
        return std::nullopt;
    };
    if (!_report.is_object()) return fail("the game wrote no report");
    const nlohmann::json& level = _report.value("level", nlohmann::json());
    if (!level.is_object() || !level.value("present", false) || !level.value("shown", false))
        return fail("the level did not show");
    const nlohmann::json& entry = level.value("entry", nlohmann::json());
    if (entry.is_object() && !entry.value("problem", std::string()).empty())
        return fail(entry["problem"].get<std::string>());
    const std::optional<lark::Rect> view = ReportView(level);
    const nlohmann::json& grid = level.value("drawable", nlohmann::json());
    if (!view || !grid.is_object()) return fail("the report has no view of the level");
    LabScene s;
    s.width = _width;
    s.height = _height;
    s.view = *view;
    s.cell = grid["cell"];
    s.gridTopLeft = {grid["left"].get<float>(), grid["top"].get<float>()};
    s.rows = grid["rows"].get<std::vector<std::string>>();
    const nlohmann::json& character = level["character"]["position"];
    if (character.is_array()) s.character = Point(character);
    for (const auto& g : level.value("goals", nlohmann::json::array())) s.goals.push_back(Point(g));
    for (const auto& p : level.value("hint", nlohmann::json::array())) s.hint.push_back(Point(p));
    for (const auto& o : level.value("objects", nlohmann::json::array()))
        if (o.contains("worldPosition")) s.objects.push_back(Point(o["worldPosition"]));
    s.maxLead = level.value("maxLead", 0.0f);
    s.leadFor3Stars = level.value("leadFor3Stars", 0.0f);
    s.eraserTutorial = level.value("eraserTutorial", false);
    // Presses there go to the HUD, not the drawing.
    const float perPixel = view->height / static_cast<float>(_height);
    for (const auto& c : _report["ui"].value("controls", nlohmann::json::array())) {
        // A control with no enabled flag is passed over, while one with no hittable flag counts as
        // hittable.
        if (!c.value("enabled", false) || !c.value("hittable", true)) continue;
        const auto& r = c["rect"];
        const float x = r[0], y = r[1], w = r[2], h = r[3];
        if (c.value("name", std::string()) == "EraseButton") s.eraseButton = lark::Vec2{x + w / 2, y + h / 2};
        // Control rectangles are measured down from the top of the screen, so y + h is the lower
        // edge and becomes the smallest world y. With yMax 10 and 0.0125 units per pixel, a
        // control at y 0 and 80 high covers 9 to 10.
        s.covered.push_back(
            {view->xMin() + x * perPixel, view->yMax() - (y + h) * perPixel, w * perPixel, h * perPixel});
    }
    return s;
}

}  // namespace

std::optional<LabScene> ReadLabScene(const nlohmann::json& _report, int _width, int _height,
                                     std::string* _why) {
    try {
        return ReadScene(_report, _width, _height, _why);
    } catch (const nlohmann::json::exception& e) {
        if (_why) *_why = std::string("the report does not read as a level's: ") + e.what();
        return std::nullopt;
    }
}

// Empty unless the level has the eraser tutorial flag and the button was found; otherwise one tap
// on it, let go two frames after the press. Callers can therefore append it to any script.
std::string LabScene::TutorialScript() const {
    if (!eraserTutorial || !eraseButton) return {};
    const std::string at =
        " 0 " + std::to_string(eraseButton->x) + " " + std::to_string(eraseButton->y) + "\n";
    return std::to_string(kEraseTapFrame) + " down" + at + std::to_string(kEraseTapFrame + 2) + " up" + at;
}

bool LabScene::Covered(lark::Vec2 _world) const {
    for (const lark::Rect& r : covered)
        if (r.Contains(_world)) return true;
    return false;
}

char LabScene::StartAt(lark::Vec2 _world) const {
    // Uses floor, since a plain cast would round towards zero and pull a point just outside into
    // the grid: with the left edge at 0 and cells of 0.25, x -0.1 gives -0.4, which must become
    // column -1. The column is checked against its own row's length.
    const int c = static_cast<int>(std::floor((_world.x - gridTopLeft.x) / cell));
    const int r = static_cast<int>(std::floor((gridTopLeft.y - _world.y) / cell));
    if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 || c >= static_cast<int>(rows[r].size()))
        return '#';
    if (Covered(_world)) return '#';
    return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

std::vector<lark::Vec2> LabScene::ActionPoints() const {
    std::vector<lark::Vec2> points = hint;
    // The character is put in whatever the report held, so a search for the nearest action point
    // has at least one candidate.
    points.push_back(character);
    points.insert(points.end(), goals.begin(), goals.end());
    points.insert(points.end(), objects.begin(), objects.end());
    return points;
}

std::vector<lark::Vec2> LabScene::OpenCells(bool _anchors) const {
    std::vector<lark::Vec2> cells;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char k = rows[r][c];
            if (k != '.' && !(_anchors && k == 'A')) continue;
            // Cells are given by their centres, row by row from the top. With the corner at (0,
            // 10) and cells of 0.5, row 0, column 1 gives (0.75, 9.75).
            const lark::Vec2 at{gridTopLeft.x + (static_cast<float>(c) + 0.5f) * cell,
                                gridTopLeft.y - (static_cast<float>(r) + 0.5f) * cell};
            if (!Covered(at)) cells.push_back(at);
        }
    return cells;
}

}  // namespace larkmoor_app
