/*
 * Tests the layout arithmetic of UiLayout on plain values, without an engine or nodes. CanvasFrame
 * turns a screen size and scale into a root frame, and Solve places an anchored rectangle in a
 * parent frame, whose result can in turn be the parent of another. World areas are in pixels and
 * local ones in canvas units, both with y growing upwards; FlipY converts to screen pixels, where
 * y grows downwards. The remaining tests cover the scale itself, clipping and anchors derived from
 * a given area.
 */
#include "platform/engine/ui/UiLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

void ExpectArea(const UiArea& actual, const UiArea& expected, const char* what)
{
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << what;
}

// Takes both anchors as fractions of the parent and both offsets in canvas units from those
// anchors. The local scale keeps its default, so a test that needs another sets it afterwards.
UiAnchoring Anchored(glm::vec2 lowerAnchor, glm::vec2 upperAnchor, glm::vec2 pivot, glm::vec2 lowerOffset,
    glm::vec2 upperOffset)
{
    UiAnchoring anchoring;
    anchoring.lowerAnchor = lowerAnchor;
    anchoring.upperAnchor = upperAnchor;
    anchoring.pivot = pivot;
    anchoring.lowerOffset = lowerOffset;
    anchoring.upperOffset = upperOffset;
    return anchoring;
}

TEST(UiLayoutTest, SolvesAnchorsOffsetsAndPivot)
{
    // A 720 x 1280 canvas at one pixel per unit.
    const UiFrame canvas = UiLayout::CanvasFrame({720, 1280}, 1.0f);
    struct Case {
        const char* what;
        UiAnchoring anchoring;
        UiArea world;
    };
    // Each corner is the anchor times the parent size plus the offset. For the top-left row the y
    // values are 1280 - 116 = 1164 and 1280 - 16 = 1264; for the fractions row the lower corner is
    // 0.03 * 720 = 21.6 and 0.04 * 1280 = 51.2.
    const Case cases[] = {
        {"stretched over the parent", Anchored({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
            {{0, 0}, {720, 1280}}},
        {"stretched and inset", Anchored({0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 5}, {-5, -5}),
            {{5, 5}, {715, 1275}}},
        {"fractions of the parent", Anchored({0.03f, 0.04f}, {0.97f, 0.96f}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
            {{21.6f, 51.2f}, {698.4f, 1228.8f}}},
        {"fixed size at the centre", Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -20}, {50, 20}),
            {{310, 620}, {410, 660}}},
        {"top edge across the width", Anchored({0, 1}, {1, 1}, {0.5f, 1}, {0, -300}, {0, 0}),
            {{0, 980}, {720, 1280}}},
        {"top-left corner moved in", Anchored({0, 1}, {0, 1}, {0, 1}, {16, -116}, {116, -16}),
            {{16, 1164}, {116, 1264}}},
    };
    for (const auto& c : cases) {
        const UiFrame frame = UiLayout::Solve(canvas, c.anchoring);
        ExpectArea(frame.World(), c.world, c.what);
        // The pivot is the local origin.
        const glm::vec2 pivotWorld = frame.World().min + c.anchoring.pivot * frame.World().Size();
        EXPECT_NEAR(frame.origin.x, pivotWorld.x, 1e-3f) << c.what;
        EXPECT_NEAR(frame.origin.y, pivotWorld.y, 1e-3f) << c.what;
    }
}

TEST(UiLayoutTest, LocalScaleShrinksAroundThePivotAndCarriesToChildren)
{
    const UiFrame canvas = UiLayout::CanvasFrame({720, 1280}, 1.0f);
    // Unscaled, the card spans (16, 1064) to (216, 1264). The pivot (0, 1) is its top-left corner
    // at (16, 1264), so halving pulls in the right and bottom edges only.
    UiAnchoring card = Anchored({0, 1}, {0, 1}, {0, 1}, {16, -216}, {216, -16});
    card.localScale = {0.5f, 0.5f};
    const UiFrame cardFrame = UiLayout::Solve(canvas, card);
    // The top-left corner (the pivot) stays; the card is half its 200 x 200 size.
    ExpectArea(cardFrame.World(), {{16, 1164}, {116, 1264}}, "scaled card");

    // A child filling the card's lower half is scaled with it.
    const UiFrame child
        = UiLayout::Solve(cardFrame, Anchored({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}));
    ExpectArea(child.World(), {{16, 1164}, {116, 1214}}, "child of the scaled card");
    // The local width stays in unscaled units: 200 here, although the child covers 100 pixels in
    // the world.
    EXPECT_FLOAT_EQ(child.local.Width(), 200);
}

TEST(UiLayoutTest, CanvasUnitsFollowTheScale)
{
    const UiFrame canvas = UiLayout::CanvasFrame({1080, 1920}, 1.5f);
    EXPECT_FLOAT_EQ(canvas.local.Width(), 720);
    EXPECT_FLOAT_EQ(canvas.local.Height(), 1280);
    // Offsets are multiplied by the scale: 50 units become 75 pixels on either side of the centre
    // (540, 960), giving 465 to 615 across.
    const UiFrame box
        = UiLayout::Solve(canvas, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50}));
    ExpectArea(box.World(), {{465, 885}, {615, 1035}}, "a 100-unit box is 150 pixels");
}

TEST(UiLayoutTest, CanvasScaleBlendsWidthAndHeightEvenly)
{
    struct Case {
        glm::vec2 screen;
        float expected;
    };
    // With the default blend the scale is the geometric mean of the width and height ratios to 720
    // x 1280. In landscape the two ratios are inverse to each other, so the result is 1.
    const Case cases[] = {
        {{720, 1280}, 1.0f},
        {{1080, 1920}, 1.5f},
        {{1440, 2560}, 2.0f},
        {{360, 640}, 0.5f},
        // Taller than the reference: sqrt(1080/720 * 2400/1280).
        {{1080, 2400}, std::sqrt(1.5f * 1.875f)},
        // Landscape.
        {{1280, 720}, std::sqrt(1280.0f / 720.0f * 720.0f / 1280.0f)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(UiLayout::CanvasScale(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y;
    }
    // The last argument moves the blend from width alone at 0 (1080 / 720 = 1.5) to height alone
    // at 1 (2400 / 1280 = 1.875).
    EXPECT_NEAR(UiLayout::CanvasScale({1080, 2400}, {720, 1280}, 0.0f), 1.5f, 1e-5f);
    EXPECT_NEAR(UiLayout::CanvasScale({1080, 2400}, {720, 1280}, 1.0f), 1.875f, 1e-5f);
    // A screen without a size yields 1 and not 0, since pixels are divided by the scale to get
    // canvas units.
    EXPECT_EQ(UiLayout::CanvasScale({0, 0}), 1.0f) << "an unmeasured screen";
}

TEST(UiLayoutTest, IntersectsClipRectangles)
{
    const UiArea a{{0, 0}, {100, 100}};
    struct Case {
        UiArea b;
        std::optional<UiArea> expected;
    };
    const Case cases[] = {
        {{{50, 50}, {150, 150}}, UiArea{{50, 50}, {100, 100}}},
        {{{10, 10}, {20, 20}}, UiArea{{10, 10}, {20, 20}}},
        {{{100, 0}, {200, 100}}, UiArea{{100, 0}, {100, 100}}}, // touching: empty but present
        {{{101, 0}, {200, 100}}, std::nullopt},
        {{{-50, -50}, {-1, 200}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = UiLayout::Intersect(a, c.b);
        // Must stop the test on a mismatch, because the expected area is read below whenever a
        // result exists.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result) {
            ExpectArea(*result, *c.expected, "intersection");
        }
    }
}

TEST(UiLayoutTest, FlipsBetweenLayoutAndScreenPixels)
{
    const UiArea top{{0, 1180}, {720, 1280}};
    // Flipping swaps the roles of the edges: the upper edge 1280 becomes the new minimum 1280 -
    // 1280 = 0, and the lower edge 1180 becomes the new maximum 100. Without the swap the area
    // would have a negative height.
    ExpectArea(UiLayout::FlipY(top, 1280), {{0, 0}, {720, 100}}, "the top strip starts at screen y 0");
    ExpectArea(UiLayout::FlipY(UiLayout::FlipY(top, 1280), 1280), top, "round trip");
    EXPECT_EQ(UiLayout::FlipY(glm::vec2{10, 0}, 1280), glm::vec2(10, 1280));
}

TEST(UiLayoutTest, AnchorsForASafeArea)
{
    // A notch of 80 pixels on top and a home bar of 60 at the bottom of a 1080 x 2400 screen.
    const UiFrame canvas = UiLayout::CanvasFrame({1080, 2400}, UiLayout::CanvasScale({1080, 2400}));
    const UiArea safePixels{{0, 60}, {1080, 2320}};
    // The safe area is converted to canvas units because AnchorsFor compares it with the canvas's
    // local area. Both carry the same scale, so it cancels out and the anchors are plain fractions
    // of the screen, such as 60 / 2400 = 0.025.
    const UiArea safeUnits{canvas.ToLocal(safePixels.min), canvas.ToLocal(safePixels.max)};
    const UiAnchoring anchoring = UiLayout::AnchorsFor(safeUnits, canvas.local);
    EXPECT_NEAR(anchoring.lowerAnchor.y, 60.0f / 2400.0f, 1e-6f);
    EXPECT_NEAR(anchoring.upperAnchor.y, 2320.0f / 2400.0f, 1e-6f);
    ExpectArea(UiLayout::Solve(canvas, anchoring).World(), safePixels, "the rectangle covers the safe area");
}

} // namespace
} // namespace platform
