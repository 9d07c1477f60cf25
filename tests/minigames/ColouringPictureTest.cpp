// The shipped colouring pictures: each one loads, is closed line art with areas a finger can
// hit (slivers where outlines cross are inked over), enough of them to be worth colouring.

#include <gtest/gtest.h>

#include <string>
#include "tests/minigames/MinigameAssets.h"

#include "game/minigames/ColourFill.h"
#include "game/minigames/ColourIt.h"

namespace {

TEST(ColouringPictures, EveryShippedPictureIsClosedLineArtWithTappableAreas) {
    Larkmoor::ColourIt book;
    const std::string assets = larkmoor_test::MinigameAssets();
    book.Load(assets);
    ASSERT_GE(book.PictureCount(), 12);
    for (int p = 0; p < book.PictureCount(); ++p) {
        const Larkmoor::ColouringInDefinition& d = book.Picture(p);
        SCOPED_TRACE(d.file);
        const int n = d.width * d.height;
        // The frame is line art all round: every area is closed.
        for (int x = 0; x < d.width; ++x) {
            EXPECT_EQ(d.kinds[x], Larkmoor::TexelKind::Outline);
            EXPECT_EQ(d.kinds[n - 1 - x], Larkmoor::TexelKind::Outline);
        }
        Larkmoor::FillRegion region;
        std::vector<bool> seen(n, false);
        int areas = 0, specks = 0;
        for (int i = 0; i < n; ++i) {
            if (seen[i] || d.kinds[i] != Larkmoor::TexelKind::Area) continue;
            region.Compute(d.kinds, d.width, d.height, i);
            for (const auto& s : region.Spans())
                for (int x = s.x0; x <= s.x1; ++x) seen[s.y * d.width + x] = true;
            ++areas;
            // Slivers where outlines cross are inked over when the picture is drawn.
            if (region.Count() < Larkmoor::ColouringInDefinition::kSmallestArea) ++specks;
        }
        EXPECT_GE(areas, 5);
        EXPECT_EQ(specks, 0) << areas << " areas";
        EXPECT_TRUE(d.drawingSprite);
    }
}

}  // namespace
