// Counts heap allocations over every frame of a stroke and of an erasing sweep, from the
// press to the release, once the pools, lists and physics are warm. This binary's global
// operator new counts while asked to.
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
    // Warm-up: a stroke as long as the counted one (the shape builder's scratch grows to the
    // longest stroke once), lines, an erase sweep, so every pool and list has its room.
    Lines(6);
    ASSERT_TRUE(game.levelStarted);
    Drag({-3, -2}, {3, -2}, 0.03f, 4);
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

    // One stroke growing point by point: the press, 300 moves, the release and the frames
    // after it while the new line settles in.
    const Counted drawing = Count(310, [&](int i) {
        const lark::Vec2 at{-3 + 0.02f * static_cast<float>(std::min(i, 299)), -2};
        if (i == 0) Pointer(lark::PointerAction::Down, at);
        if (i > 0 && i < 300) Pointer(lark::PointerAction::Move, at);
        if (i == 300) Pointer(lark::PointerAction::Up, at);
    });
    EXPECT_GT(LastLine()->verts.size(), 100u);

    runtime.RunFrames(60);

    // Erasing, press to release: sweeping up and down across the six lines, cutting them.
    manager->Erasing = true;
    int cuts = 0, outlines = 0;
    const Counted erasing = Count(310, [&](int i) {
        const int k = std::min(i, 299);
        const float t = static_cast<float>(k) / 300.0f;
        const float y = (k / 30) % 2 == 0 ? 3 - 0.12f * static_cast<float>(k % 30) : -0.6f + 0.12f * (k % 30);
        const lark::Vec2 at{-2.4f + 4.8f * t, y};
        if (i == 0) Pointer(lark::PointerAction::Down, at);
        if (i > 0 && i < 300) Pointer(lark::PointerAction::Move, at);
        if (i == 300) Pointer(lark::PointerAction::Up, at);
        const auto& last = manager->LastErase();
        cuts += last.pointsRemoved > 0;
        outlines += last.linesRebuilt + last.piecesMade;
    });
    EXPECT_GT(cuts, 20);
    EXPECT_GT(manager->LineInstances.size(), 6u);

    EXPECT_GT(outlines, 0);
    EXPECT_EQ(drawing.allocations, 0) << "over " << drawing.frames << " frames of drawing";
    EXPECT_EQ(erasing.allocations, 0)
        << "over " << erasing.frames << " frames of erasing, " << outlines << " outlines rebuilt";
}

}  // namespace
}  // namespace Larkmoor
