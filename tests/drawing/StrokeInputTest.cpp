// The stroke under every order of pointer events a device can deliver: releases that never
// come, presses on top of a stroke, touches the system cancels, the window losing focus. Each
// sequence must leave the manager idle (or drawing one stroke, if the pointer is still down),
// no line lost from the pool, and the lead at zero or above. The sanitizer build checks that
// no step reads outside the stroke's points.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/drawing/DrawingScene.h"

namespace Larkmoor {
namespace {

using lark::PointerAction;
using lark::Vec2;

// Sequence names this class in its callback's signature, while the class itself derives from a
// template over Sequence, so the forward declaration breaks the circle.
class StrokeInput;

struct Sequence {
    const char* name;
    float lead;
    std::function<void(StrokeInput&)> play;
    // True only permits a stroke to be in progress when the checks run; false demands that none
    // is.
    bool heldAtTheEnd;  // the pointer is still down: one stroke may be in progress
    // Counted before the closing stroke that the test draws itself, and without a stroke still in
    // progress.
    int linesKept;      // finished lines
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Sequence's namespace;
// failures then show the name instead of raw bytes.
void PrintTo(const Sequence& _s, std::ostream* _os) {
    *_os << _s.name;
}

// The using declarations make the scene's helpers public, because the lambdas in the table below
// are not members and could not reach protected ones.
class StrokeInput : public DrawingScene, public ::testing::WithParamInterface<Sequence> {
public:
    using DrawingScene::MoveTo;
    using DrawingScene::Pointer;
    using DrawingScene::Press;
    using DrawingScene::Release;
    using DrawingScene::runtime;
    // Starts at step 1, so _from itself is not sent again after a press there, and the last step
    // lands on _to. From (0, 0) to (1, 0) the moves are 0.05 apart.
    void Drag(Vec2 _from, Vec2 _to) {
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) MoveTo(Vec2::Lerp(_from, _to, static_cast<float>(i) / steps));
    }
    // Reuses the current pointer position, so the action brings no movement of its own.
    void Send(PointerAction _action) {
        Pointer(_action, input.pointerPosition());
        runtime.RunFrames(1);
    }
    // Sends no pointer event along with the change, and runs a frame so that a loss and a return
    // reach the game separately.
    void Focus(bool _focused) {
        lark::InputEvent e;
        e.type = lark::InputEvent::Type::Focus;
        e.focused = _focused;
        input.Inject(e);
        runtime.RunFrames(1);
    }
    // Lines taken from the pool and not given back.
    int LinesInUse() {
        // Searching the scene instead of the manager's own list also finds a line the manager has
        // lost track of.
        std::vector<DrawnLine*> lines;
        runtime.scene().FindComponents(lines, true);
        int n = 0;
        for (DrawnLine* l : lines) n += l->InUse ? 1 : 0;
        return n;
    }
};

TEST_P(StrokeInput, EndsOrRestartsTheStrokeCleanly) {
    const Sequence& s = GetParam();
    // With even spacing one fast move can lay several points, so lead can run out in the middle of
    // an extension.
    manager->forceEqualVertDistance = true;
    game.leadLeft = s.lead;
    s.play(*this);
    runtime.RunFrames(5);

    EXPECT_GE(game.leadLeft, 0.0f);
    EXPECT_EQ(static_cast<int>(manager->LineInstances.size()), s.linesKept);
    // Copied now, because the release and the extra stroke below change the flag and the final
    // count still needs this value.
    const bool strokeInProgress = DrawingManager::Drawing;
    if (!s.heldAtTheEnd) {
        EXPECT_FALSE(strokeInProgress);
    }
    EXPECT_EQ(LinesInUse(), s.linesKept + (strokeInProgress ? 1 : 0));
    // With points present, posCount must stay below their number, so it remains a valid index: at
    // most 2 for three points. With none it may not exceed zero.
    EXPECT_LE(manager->posCount + (manager->newVerticies_.empty() ? 0 : 1),
              static_cast<int>(manager->newVerticies_.size()));
    if (!strokeInProgress) {
        EXPECT_TRUE(DrawingManager::mouseCollider->IsTrigger()) << "the idle pointer only senses";
    }
    // Whatever happened, the next stroke draws normally.
    if (s.heldAtTheEnd) Release();
    // Some sequences use up their lead, which would keep the next stroke from growing.
    game.leadLeft = 100;
    DrawingManager::CanDraw = true;  // as a new level or the HUD's draw button does
    // Well below the sequences' strokes, which lie between y = 0 and y = 1.2.
    Press({-3, -3});
    Drag({-3, -3}, {-1, -3});
    Release();
    // A stroke still held was finished by the release above and adds a line. After the five
    // unreleased presses that makes 4 + 1 + 1 = 6.
    EXPECT_EQ(static_cast<int>(manager->LineInstances.size()), s.linesKept + 1 + (strokeInProgress ? 1 : 0));
    EXPECT_FALSE(DrawingManager::Drawing);
}

// The names become part of the test names, so each must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Sequences, StrokeInput,
    testing::Values(Sequence{"second_press_without_a_release", 100,
                             [](StrokeInput& _t) {
                                 _t.Press({0, 0});
                                 _t.Drag({0, 0}, {1, 0});
                                 _t.Press({0, 1});  // the release of the first stroke was lost
                                 _t.Drag({0, 1}, {0.5f, 1});
                                 _t.Release();
                             },
                             false, 2},
                    Sequence{"second_press_and_release_in_one_frame", 100,
                             [](StrokeInput& _t) {
                                 _t.Press({0, 0});
                                 _t.Drag({0, 0}, {1, 0});
                                 // Both events are queued before the single frame runs. The second
                                 // stroke never moves, so only the first line is kept.
                                 _t.Pointer(PointerAction::Down, {0, 1});
                                 _t.Pointer(PointerAction::Up, {0, 1});
                                 _t.runtime.RunFrames(1);
                             },
                             false, 1},
                    Sequence{
                        "many_presses_never_released", 100,
                        [](StrokeInput& _t) {
                            // Each press after the first ends the stroke before it: four lines are
                            // finished and the fifth is still being drawn.
                            for (int i = 0; i < 5; ++i) {
                                _t.Press({0, 0.3f * static_cast<float>(i)});
                                _t.Drag({0, 0.3f * static_cast<float>(i)}, {1, 0.3f * static_cast<float>(i)});
                            }
                        },
                        true, 4},
                    Sequence{"touch_cancelled_mid_stroke", 100,
                             [](StrokeInput& _t) {
                                 _t.Press({0, 0});
                                 _t.Drag({0, 0}, {1, 0});
                                 _t.Send(PointerAction::Cancel);
                             },
                             false, 1},
                    Sequence{"focus_lost_mid_stroke_then_a_stray_release", 100,
                             [](StrokeInput& _t) {
                                 _t.Press({0, 0});
                                 _t.Drag({0, 0}, {1, 0});
                                 _t.Focus(false);
                                 _t.Focus(true);
                                 // The stroke may be counted only once, so this late Up must not
                                 // add a second line.
                                 _t.Send(PointerAction::Up);
                             },
                             false, 1},
                    Sequence{"focus_lost_right_after_the_press", 100,
                             [](StrokeInput& _t) {
                                 _t.Press({0, 0});
                                 _t.Focus(false);
                                 // No Up is ever sent, yet the manager must be idle: this move may
                                 // not draw on without a new press.
                                 _t.MoveTo({1, 0});
                             },
                             false, 0},
                    Sequence{"lead_runs_out_in_a_fast_stroke", 0.12f,
                             [](StrokeInput& _t) {
                                 _t.Press({0, 0});
                                 _t.MoveTo({0.01f, 0});
                                 // Lead of 0.12 pays for two spacings of 0.05 and part of a third,
                                 // far less than this one jump covers.
                                 _t.MoveTo({3, 0});
                                 _t.Release();
                             },
                             false, 1},
                    Sequence{"lead_runs_out_then_a_second_press_without_release", 0.3f,
                             [](StrokeInput& _t) {
                                 _t.Press({0, 0});
                                 _t.Drag({0, 0}, {2, 0});
                                 // The first drag is 2 long and the lead of 0.3 covers six
                                 // spacings, so nothing is left here and this press must not add a
                                 // line.
                                 _t.Press({0, 1});
                                 _t.Drag({0, 1}, {2, 1});
                                 _t.Release();
                             },
                             false, 1}),
    [](const testing::TestParamInfo<Sequence>& _info) { return std::string(_info.param.name); });

}  // namespace
}  // namespace Larkmoor
