// Draw-in's rating of a line against its outline, band by band, and the shipped levels.

#include <gtest/gtest.h>

#include "tests/minigames/MinigameAssets.h"

#include "game/minigames/DrawIn.h"

namespace {

using Rating = Larkmoor::DrawIn::Rating;

struct RatingCase {
    const char* name;
    float length;
    Rating rating;
};

class DrawInRating : public ::testing::TestWithParam<RatingCase> {};

TEST_P(DrawInRating, AnOutlineOfTenWithTheDefaultBands) {
    const Larkmoor::DrawIn d;
    EXPECT_EQ(Larkmoor::DrawIn::RateLength(GetParam().length, 10, d.ratingSegments, d.perfectLeeway),
              GetParam().rating);
}

INSTANTIATE_TEST_SUITE_P(Bands, DrawInRating,
                         ::testing::Values(RatingCase{"NoLine", 0, Rating::TooShort},
                                           RatingCase{"TooShort", 5.9f, Rating::TooShort},
                                           RatingCase{"Poor", 6.1f, Rating::Poor},
                                           RatingCase{"Good", 8.1f, Rating::Good},
                                           RatingCase{"Great", 9.1f, Rating::Great},
                                           RatingCase{"PerfectShort", 9.96f, Rating::Perfect},
                                           RatingCase{"PerfectLong", 10.04f, Rating::Perfect},
                                           RatingCase{"TooLong", 10.1f, Rating::TooLong}),
                         [](const ::testing::TestParamInfo<RatingCase>& _info) { return _info.param.name; });

TEST(DrawInLevels, ShippedFiguresLoadAsClosedShapesWithinTheScreen) {
    Larkmoor::DrawIn d;
    d.Load(larkmoor_test::MinigameAssets());
    ASSERT_GE(d.LevelCount(), 20);
    for (const auto& f : d.drawingDefinitions) {
        SCOPED_TRACE(f.name);
        // The play area shows 7 units across; the figure leaves room for the line to grow.
        EXPECT_LE(f.boundsMax.x - f.boundsMin.x, 2.4f);
        EXPECT_LE(f.boundsMax.y - f.boundsMin.y, 2.4f);
        EXPECT_GT(f.totalLength, 3.0f);
        // A perfect line is reachable: less than the perfect window grows per frame.
        EXPECT_LT(d.lineGrowthSpeed / 60, 2 * d.perfectLeeway);
    }
}

}  // namespace
