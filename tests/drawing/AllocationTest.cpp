// Counts heap allocations while a stroke is drawn and while lines are rubbed out, once the
// pools, lists and physics are warm. This binary's global operator new counts while asked to.
#include <gtest/gtest.h>

#include "tests/drawing/DrawingScene.h"
#include "tests/support/AllocationCounter.h"

namespace Larkmoor {
namespace {

using lark::Vec2;

class Allocations : public DrawingScene {
protected:
    struct Counted {
        long allocations = 0;
        int frames = 0;
    };
    // Runs frames with the counter on.
    template <class F>
    Counted Count(int _frames, F&& _perFrame) {
        Counted c;
        c.allocations = lark::test::AllocationsDuring([&] {
            for (int i = 0; i < _frames; ++i) {
                _perFrame(i);
                runtime.RunFrames(1);
            }
        });
        c.frames = _frames;
        return c;
    }
    // Anchored lines one above the other, eraser fodder.
    void Lines(int _count) {
        for (int i = 0; i < _count; ++i) {
            const float y = 0.5f * static_cast<float>(i);
            Box({-2.5f, y}, {0.2f, 0.2f}, "Anchor");
            DrawDirect({-2.5f, y}, {2.46f, y});
        }
        runtime.RunFrames(4);
    }
};

TEST_F(Allocations, NoneWhileDrawingOrErasingOnceWarm) {
    // Warm-up: a stroke, lines, an erase sweep, so every pool and list has its room.
    Lines(6);
    ASSERT_TRUE(game.levelStarted);
    Drag({-2, -2}, {2, -2}, 0.03f, 4);
    manager->Erasing = true;
    Press({-2, 3});
    for (int i = 0; i <= 40; ++i)
        MoveTo({-2 + 0.1f * static_cast<float>(i), 3 - 0.1f * static_cast<float>(i)});
    Release();
    manager->Erasing = false;
    manager->DestroyLines();
    runtime.RunFrames(5);
    Lines(6);

    // Routines started by the warm-up (fades, delayed returns) end before counting starts.
    runtime.RunFrames(60);

    // 300 frames of one stroke growing point by point.
    Press({-3, -2});
    const Counted drawing = Count(300, [&](int i) {
        Pointer(lark::PointerAction::Move, {-3 + 0.02f * static_cast<float>(i), -2});
    });
    Release();
    EXPECT_GT(LastLine()->verts.size(), 100u);

    runtime.RunFrames(60);

    // 300 frames of erasing: sweeping up and down across the six lines, cutting them.
    manager->Erasing = true;
    Press({-2, 3});
    int cuts = 0, outlines = 0;
    const Counted erasing = Count(300, [&](int i) {
        const float t = static_cast<float>(i) / 300.0f;
        const float y = (i / 30) % 2 == 0 ? 3 - 0.12f * static_cast<float>(i % 30) : -0.6f + 0.12f * (i % 30);
        Pointer(lark::PointerAction::Move, {-2.4f + 4.8f * t, y});
        const auto& last = manager->LastErase();
        cuts += last.pointsRemoved > 0;
        outlines += last.linesRebuilt + last.piecesMade;
    });
    Release();
    EXPECT_GT(cuts, 20);
    EXPECT_GT(manager->LineInstances.size(), 6u);

    EXPECT_GT(outlines, 0);
    EXPECT_EQ(drawing.allocations, 0) << "over " << drawing.frames << " frames of drawing";
    EXPECT_EQ(erasing.allocations, 0)
        << "over " << erasing.frames << " frames of erasing, " << outlines << " outlines rebuilt";
}

}  // namespace
}  // namespace Larkmoor
