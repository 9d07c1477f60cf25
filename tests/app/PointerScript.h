#pragma once
// Builds pointer scripts in world units for the default 480x800 screen, where the camera shows
// world x -3.6 .. 3.6 and y -4 .. 8 (66.7 pixels per unit).

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace larkmoor_test {

struct WorldPoint {
    float x, y;
};

class PointerScript {
public:
    // A press at the first point, moves at a finger's pace (one per frame, `_step` apart) along
    // the polyline, and a release at the end. Returns the frame of the release.
    int Drag(int _frame, const std::vector<WorldPoint>& _points, float _step = 0.05f) {
        int f = _frame;
        Line(f++, "down", _points.front());
        WorldPoint last = _points.front();
        for (size_t i = 1; i < _points.size(); ++i) {
            const WorldPoint a = _points[i - 1], b = _points[i];
            const float d = std::hypot(b.x - a.x, b.y - a.y);
            const int n = std::max(1, static_cast<int>(std::lround(d / _step)));
            for (int k = 1; k <= n; ++k) {
                last = {a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n};
                Line(f++, "move", last);
            }
        }
        Line(f, "up", last);
        return f;
    }
    std::string Text() const { return out_.str(); }

private:
    void Line(int _frame, const char* _action, WorldPoint _p) {
        out_ << _frame << " " << _action << " 0 " << (_p.x / 7.2f * 480.0f + 240.0f) << " "
             << ((8.0f - _p.y) / 12.0f * 800.0f) << "\n";
    }
    std::ostringstream out_;
};

}  // namespace larkmoor_test
