/*
 * Checks the triangle lists that UiFillGeometry::Build makes for partly filled images, mostly on
 * one 40 x 80 rectangle at (100, 200). The Build helper runs the geometry into empty lists and
 * returns them as a Shape, and the tests compare covered area, vertex positions and index offsets
 * with values worked out by hand. Coordinates are screen pixels with y growing downwards, so the
 * bottom edge lies at y 280.
 */
#include "platform/engine/ui/UiFillGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

struct Shape {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Starts from empty lists, so indices in the result count from 0. The tests repeat this rectangle
// as plain numbers (x 100 to 140, y 200 to 280), so changing it means changing them too.
Shape Build(UiFill fill, float amount, int origin, bool clockwise)
{
    Shape shape;
    UiFillGeometry::Build(
        {100, 200, 40, 80}, fill, amount, origin, clockwise, {1, 1, 1, 1}, shape.vertices, shape.indices);
    return shape;
}

TEST(UiFillGeometryTest, CoversTheFilledShareOfTheImage)
{
    struct Case {
        UiFill fill;
        float amount;
        int origin;
        bool clockwise;
        float covered;
    };
    // An amount above 1 counts as full, as the 1.5 row shows. The radial rows use multiples of an
    // eighth: 0.125 covers the triangle from the centre to bottom-centre to the corner, 20 * 40 /
    // 2 = 400 of 3200 square pixels, which is 0.125 again.
    const Case cases[] = {
        {UiFill::None, 0.3f, 0, true, 1.0f}, // no fill ignores the amount
        {UiFill::Horizontal, 0.25f, 0, true, 0.25f},
        {UiFill::Horizontal, 0.25f, 1, true, 0.25f},
        {UiFill::Horizontal, 1.5f, 0, true, 1.0f},
        {UiFill::Radial360, 1.0f, 0, true, 1.0f},
        {UiFill::Radial360, 0.5f, 0, true, 0.5f},
        {UiFill::Radial360, 0.125f, 0, true, 0.125f}, // exactly to the first corner
        {UiFill::Radial360, 0.25f, 2, false, 0.25f},
        {UiFill::Radial360, 0.75f, 3, true, 0.75f},
    };
    const ScreenRect rect{100, 200, 40, 80};
    for (const Case& c : cases) {
        const Shape shape = Build(c.fill, c.amount, c.origin, c.clockwise);
        EXPECT_NEAR(UiFillGeometry::CoveredFraction(rect, shape.vertices, shape.indices), c.covered, 1e-4f)
            << static_cast<int>(c.fill) << " " << c.amount << " origin " << c.origin;
        for (const UiVertex& vertex : shape.vertices) {
            EXPECT_GE(vertex.x, 100 - 1e-3f);
            EXPECT_LE(vertex.x, 140 + 1e-3f);
            EXPECT_GE(vertex.y, 200 - 1e-3f);
            EXPECT_LE(vertex.y, 280 + 1e-3f);
            // Texture coordinates follow the position.
            EXPECT_NEAR(vertex.u, (vertex.x - 100) / 40, 1e-4f);
            EXPECT_NEAR(vertex.v, (vertex.y - 200) / 80, 1e-4f);
        }
    }
}

TEST(UiFillGeometryTest, GrowsFromItsOriginInItsDirection)
{
    // A bar from the right covers the right part.
    const Shape right = Build(UiFill::Horizontal, 0.25f, 1, true);
    const auto [minX, maxX] = std::minmax_element(right.vertices.begin(), right.vertices.end(),
        [](const UiVertex& a, const UiVertex& b) { return a.x < b.x; });
    EXPECT_FLOAT_EQ(minX->x, 130);
    EXPECT_FLOAT_EQ(maxX->x, 140);

    // A quarter from the bottom, clockwise on screen, sweeps from bottom-centre through the
    // bottom-left corner to the left edge's middle.
    const Shape clockwise = Build(UiFill::Radial360, 0.25f, 0, true);
    // The outline is read from vertex 1 onwards in sweep order, so these checks also pin the order
    // in which the points are emitted.
    ASSERT_EQ(clockwise.vertices.size(), 4u);
    EXPECT_NEAR(clockwise.vertices[1].x, 120, 1e-3f);
    EXPECT_NEAR(clockwise.vertices[1].y, 280, 1e-3f);
    EXPECT_NEAR(clockwise.vertices[2].x, 100, 1e-3f);
    EXPECT_NEAR(clockwise.vertices[2].y, 280, 1e-3f);
    EXPECT_NEAR(clockwise.vertices[3].x, 100, 1e-3f);
    EXPECT_NEAR(clockwise.vertices[3].y, 240, 1e-3f);
    // Counter-clockwise it goes through the bottom-right corner instead.
    const Shape counter = Build(UiFill::Radial360, 0.25f, 0, false);
    EXPECT_NEAR(counter.vertices[2].x, 140, 1e-3f);
    EXPECT_NEAR(counter.vertices[3].x, 140, 1e-3f);
    EXPECT_NEAR(counter.vertices[3].y, 240, 1e-3f);
}

TEST(UiFillGeometryTest, EmptyFillsAddNothingAndIndicesFollowEarlierVertices)
{
    EXPECT_TRUE(Build(UiFill::Radial360, 0, 0, true).indices.empty());
    EXPECT_TRUE(Build(UiFill::Horizontal, -1, 0, true).vertices.empty());

    // The five vertices stand for shapes added earlier. Build appends, so the smallest new index
    // has to be 5 rather than 0.
    std::vector<UiVertex> vertices(5);
    std::vector<std::uint32_t> indices;
    UiFillGeometry::Build({0, 0, 10, 10}, UiFill::None, 1, 0, true, {}, vertices, indices);
    ASSERT_EQ(indices.size(), 6u);
    EXPECT_EQ(*std::min_element(indices.begin(), indices.end()), 5u);
}

} // namespace
} // namespace platform
