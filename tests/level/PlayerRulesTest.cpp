/*
 * Checks the character's rules and the splat geometry as plain calculations: inputs go in as
 * numbers and contact points, and no scene or physics step runs. Tables of cases sit on and around
 * the thresholds, each case printing what it stands for when it fails. The blocked countdown is
 * the one rule with memory. It is driven by a small runner that feeds it a growing time frame by
 * frame and records what it asks for, so its tests read as frame counts at 60 fps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Geometry.h"
#include "game/level/BloodSplat.h"
#include "game/level/PlayerRules.h"

using namespace Larkmoor;
using lark::ContactPoint2D;
using lark::Vec2;

namespace {

ContactPoint2D Contact(Vec2 normal, float impulse = 0) {
    ContactPoint2D c;
    c.normal = normal;
    c.normalImpulse = impulse;
    return c;
}

// The largest change in one step is accel * dt = 60 / 60 = 1. From 0 towards 2 that gives 1, while
// from 1.9 only 0.1 is left, so the result is 2 and not 2.9. The limit works in both directions:
// from 3 the speed drops to 2.
TEST(WalkingForce, ApproachesTargetSpeedByAtMostAccelerationTimesDt) {
    struct Case {
        float current, target, accel, dt, expected;
    };
    const Case cases[] = {
        {0, 2, 60, 1 / 60.0f, 1},     // limited by acceleration
        {1.9f, 2, 60, 1 / 60.0f, 2},  // close enough: lands on the target
        {3, 2, 60, 1 / 60.0f, 2},     // too fast: slows down
        {-2, 2, 60, 1 / 60.0f, -1},   // pushed back: turns by one step's worth
        {0, -2, 60, 1 / 60.0f, -1},   // walking left
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WalkVelocityX(c.current, c.target, c.accel, c.dt), c.expected, 1e-5f)
            << c.current << " -> " << c.target;
}

TEST(SteepGround, OnlyUpwardNormalsBeyondTheInclineCount) {
    // Tilts the up vector towards +x: 0 degrees gives (0, 1) and 90 gives (1, 0). The cases at 44
    // and 46 bracket the limit of 45 without relying on float equality at the limit itself.
    auto normalAt = [](float degreesFromUp) {
        const float r = degreesFromUp * 3.14159265f / 180.0f;
        return Vec2{std::sin(r), std::cos(r)};
    };
    struct Case {
        std::vector<ContactPoint2D> contacts;
        bool steep;
        const char* what;
    };
    const Case cases[] = {
        {{Contact(normalAt(0))}, false, "flat ground"},
        {{Contact(normalAt(44))}, false, "just walkable"},
        {{Contact(normalAt(46))}, true, "just too steep"},
        {{Contact({1, 0})}, false, "a wall (normal not upward)"},
        {{Contact({0, -1})}, false, "a ceiling"},
        {{Contact(normalAt(0)), Contact(normalAt(60))}, true, "one steep point is enough"},
    };
    for (const Case& c : cases) EXPECT_EQ(TouchesTooSteepGround(c.contacts, 45), c.steep) << c.what;
}

// Both thresholds must be passed, and the speed one strictly: downward speed 4 with impulse 3
// kills, but a speed of exactly 3 does not. Downward is negative y, so +4 fails however large the
// impulse is.
TEST(ImpactKill, NeedsBothTheDownwardSpeedAndTheImpulse) {
    const float speed = 3, impulse = 2;
    struct Case {
        Vec2 relativeVelocity;
        std::vector<float> impulses;
        bool kills;
        const char* what;
    };
    const Case cases[] = {
        {{0, -4}, {3}, true, "fast and hard"},
        {{0, -2}, {3}, false, "hard but slow"},
        {{0, -4}, {1}, false, "fast but soft"},
        {{0, 4}, {3}, false, "moving up relative to the character"},
        {{0, -3}, {3}, false, "speed exactly at the threshold"},
        {{0, -4}, {1, 2.5f}, true, "the second point carries the impulse"},
        {{0, -4}, {}, false, "no contact points"},
    };
    for (const Case& c : cases) {
        std::vector<ContactPoint2D> points;
        for (float i : c.impulses) points.push_back(Contact({0, 1}, i));
        EXPECT_EQ(ImpactKills(c.relativeVelocity, points, speed, impulse), c.kills) << c.what;
    }
}

TEST(SplatCasts, EachCastStaysInItsOwnSector) {
    // Four casts share the circle, so cast i owns the angles from i * 90 up to, but not including,
    // (i + 1) * 90. Cast 1 must therefore stay between 90 and 180 for any r in [0, 1).
    const int n = 4;
    for (int i = 0; i < n; ++i)
        for (float r : {0.0f, 0.5f, 0.999f}) {
            const Vec2 d = SplatCastDirection(i, n, r);
            EXPECT_NEAR(d.Length(), 1, 1e-5f);
            // Angle counter-clockwise from up, in [0, 360).
            float deg = std::atan2(-d.x, d.y) * 180.0f / 3.14159265f;
            if (deg < 0) deg += 360;
            // With r = 0 the first cast points straight up, where rounding can make the angle a
            // hair negative. The wrap above turns that into almost 360, so it is brought back to 0
            // before the range check.
            if (i == 0 && deg > 359.9f) deg = 0;
            EXPECT_GE(deg, i * 90.0f - 0.01f) << i << " " << r;
            EXPECT_LT(deg, (i + 1) * 90.0f) << i << " " << r;
        }
}

// Feeds the countdown frame by frame at 60 fps.
struct CountdownRun {
    BlockedCountdown check{2.0f};
    float t = 0;
    std::vector<int> digits;
    int shows = 0, hides = 0;
    bool killed = false;
    void Frames(int n, bool moving) {
        // t carries on between calls, so consecutive calls form one timeline. Once the kill has
        // come no further frame is stepped.
        for (int i = 0; i < n && !killed; ++i, t += 1 / 60.0f) {
            switch (check.Step(t, moving)) {
                case BlockedCountdown::Action::ShowCountdown:
                    ++shows;
                    // The frame that shows the countdown already has a digit, so it is recorded
                    // there too; otherwise the 3 could be missed.
                    [[fallthrough]];
                case BlockedCountdown::Action::UpdateText:
                    // A digit is stored only when it differs from the last one, which reduces
                    // about 60 frames per digit to a single entry.
                    if (digits.empty() || digits.back() != check.digit()) digits.push_back(check.digit());
                    break;
                case BlockedCountdown::Action::HideCountdown:
                    ++hides;
                    break;
                case BlockedCountdown::Action::Kill:
                    killed = true;
                    break;
                case BlockedCountdown::Action::None:
                    break;
            }
        }
    }
};

TEST(BlockedCountdown, StartsAfterTheBlockageTimeAndCountsThreeTwoOne) {
    CountdownRun run;
    run.Frames(120, false);  // 0 .. 1.983 s blocked
    EXPECT_EQ(run.shows, 0);
    run.Frames(1, false);  // 2.0 s
    EXPECT_EQ(run.shows, 1);
    // Showing came at 2.0 s, so 179 more frames end at about 4.98 s, still alive. The next one
    // reaches 5.0 s, which is 2 s of blockage plus 3 s of countdown.
    run.Frames(179, false);
    EXPECT_FALSE(run.killed);
    run.Frames(1, false);  // 3 s of countdown
    EXPECT_TRUE(run.killed);
    EXPECT_EQ(run.digits, (std::vector<int>{3, 2, 1}));
}

TEST(BlockedCountdown, MovementRestartsTheMeasureAndCancelsTheCountdown) {
    CountdownRun run;
    run.Frames(100, false);
    run.Frames(1, true);  // one moving frame: the measure starts over
    // 201 frames have passed in all, well over 2 s, but only 100 of them follow the moving frame,
    // so nothing may show yet.
    run.Frames(100, false);
    EXPECT_EQ(run.shows, 0);
    run.Frames(30, false);
    ASSERT_EQ(run.shows, 1);

    run.Frames(60, false);
    run.Frames(1, true);  // moving during the countdown hides it
    EXPECT_EQ(run.hides, 1);
    EXPECT_FALSE(run.check.counting());
    // The new measure begins at the first blocked frame after the move. 120 frames span 119 steps,
    // about 1.98 s, and the 121st completes the 2 s.
    run.Frames(120, false);
    EXPECT_EQ(run.shows, 1) << "a new blockage needs the full blockage time again";
    run.Frames(1, false);
    EXPECT_EQ(run.shows, 2);
    run.Frames(200, false);
    EXPECT_TRUE(run.killed);
}

// The sign of the area depends on the winding, which these tests leave open for the result, so
// only the size is compared.
float Area(const std::vector<Vec2>& p) {
    return std::abs(lark::SignedArea(p));
}

TEST(SplatClipping, KeepsOnlyTheOverlapWhateverTheWinding) {
    const std::vector<Vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Both buffers are reused by all the calls below, so points left from one case would spoil the
    // area of the next.
    std::vector<Vec2> out, scratch;
    struct Case {
        std::vector<Vec2> clip;
        float area;
        const char* what;
    };
    // The subject is the square from 0 to 2. A clip from 1 to 3 shares the square from 1 to 2 with
    // it, area 1, and must do so in either point order. A clip around everything leaves the full 2
    // * 2 = 4.
    const Case cases[] = {
        {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 1, "corner overlap, counter-clockwise"},
        {{{1, 3}, {3, 3}, {3, 1}, {1, 1}}, 1, "corner overlap, clockwise"},
        {{{-1, -1}, {5, -1}, {5, 5}, {-1, 5}}, 4, "clip contains the subject"},
        {{{0, 0}, {2, 0}, {0, 2}}, 2, "triangle half"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ClipConvexPolygon(square, c.clip, out, scratch)) << c.what;
        EXPECT_NEAR(Area(out), c.area, 1e-4f) << c.what;
    }
    // This square starts at 5 while the subject ends at 2, so nothing overlaps and the call has to
    // report that by returning false.
    const std::vector<Vec2> far{{5, 5}, {6, 5}, {6, 6}, {5, 6}};
    EXPECT_FALSE(ClipConvexPolygon(square, far, out, scratch));
}

}  // namespace
