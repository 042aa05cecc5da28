/*
 * Checks the triangles that AppendFilledRect produces for whole, horizontal and radial fills.
 * Tests pass a rectangle and a spec to Fill, then look at exact vertices and texture coordinates,
 * or measure the result with CoveredArea and Covers, which do not depend on how the shape is split
 * into triangles. Area shows how much is filled but not where, so the radial tests use both
 * measures.
 */
#include "platform/desktop/UiFillGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Area covered by the triangles, so a fill can be checked by how much it shows.
float CoveredArea(const UiGeometry& geometry)
{
    float area = 0.0f;
    // Writing the bound as i + 2 avoids subtracting from an unsigned size, so an empty index list
    // gives 0 instead of wrapping round.
    for (std::size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
        const auto& a = geometry.vertices[geometry.indices[i]];
        const auto& b = geometry.vertices[geometry.indices[i + 1]];
        const auto& c = geometry.vertices[geometry.indices[i + 2]];
        // Half the cross product of two edges. abs makes the winding irrelevant, but overlapping
        // triangles are counted twice, so a doubled-up fill shows as too much area.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Does the point lie in one of the triangles (edges included)?
bool Covers(const UiGeometry& geometry, float x, float y)
{
    for (std::size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
        const auto& a = geometry.vertices[geometry.indices[i]];
        const auto& b = geometry.vertices[geometry.indices[i + 1]];
        const auto& c = geometry.vertices[geometry.indices[i + 2]];
        const float d1 = (x - b.x) * (a.y - b.y) - (a.x - b.x) * (y - b.y);
        const float d2 = (x - c.x) * (b.y - c.y) - (b.x - c.x) * (y - c.y);
        const float d3 = (x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y);
        // Each d tells which side of one edge the point is on. Mixed signs mean outside; a zero
        // counts as neither, which keeps a point on an edge shared by two triangles covered.
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) {
            return true;
        }
    }
    return false;
}

UiGeometry Fill(const ScreenRect& rect, UiFillSpec spec)
{
    UiGeometry geometry;
    UiFillGeometry::AppendFilledRect(rect, UvRect{}, Color{}, spec, geometry);
    return geometry;
}

TEST(UiFillGeometry, WholeRectIsTwoTrianglesWithCornerUvs)
{
    const UiGeometry geometry = Fill({10, 20, 100, 50}, {});
    // ASSERT leaves the test here, before the indexing below could run past the end of a shorter
    // list.
    ASSERT_EQ(geometry.vertices.size(), 4u);
    ASSERT_EQ(geometry.indices.size(), 6u);
    EXPECT_FLOAT_EQ(geometry.vertices[0].x, 10.0f);
    EXPECT_FLOAT_EQ(geometry.vertices[0].y, 20.0f);
    // Vertex 2 is the corner opposite vertex 0: 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_FLOAT_EQ(geometry.vertices[2].x, 110.0f);
    EXPECT_FLOAT_EQ(geometry.vertices[2].y, 70.0f);
    EXPECT_FLOAT_EQ(geometry.vertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(geometry.vertices[2].v, 1.0f);
    EXPECT_FLOAT_EQ(CoveredArea(geometry), 5000.0f);
}

TEST(UiFillGeometry, HorizontalFillCutsPositionsAndUvsFromTheOrigin)
{
    struct Case {
        int origin;
        float amount;
        float expectLeft, expectRight, expectU0, expectU1;
    };
    // On a width of 200, an amount of 0.25 keeps 50 units: 0 to 50 from the left (origin 0), or
    // 150 to 200 from the right (origin 1) with u from 0.75 to 1. Vertex 0 stays on the left edge
    // in both cases.
    const Case cases[] = {
        {0, 0.25f, 0.0f, 50.0f, 0.0f, 0.25f},
        {0, 0.5f, 0.0f, 100.0f, 0.0f, 0.5f},
        {1, 0.25f, 150.0f, 200.0f, 0.75f, 1.0f},
        {1, 0.75f, 50.0f, 200.0f, 0.25f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " amount " << c.amount);
        const UiGeometry geometry = Fill({0, 0, 200, 10}, {UiFill::Horizontal, c.amount, c.origin, true});
        ASSERT_EQ(geometry.vertices.size(), 4u);
        EXPECT_FLOAT_EQ(geometry.vertices[0].x, c.expectLeft);
        EXPECT_FLOAT_EQ(geometry.vertices[1].x, c.expectRight);
        EXPECT_FLOAT_EQ(geometry.vertices[0].u, c.expectU0);
        EXPECT_FLOAT_EQ(geometry.vertices[1].u, c.expectU1);
    }
}

TEST(UiFillGeometry, EmptyAndOutOfRangeAmounts)
{
    for (const UiFill kind : {UiFill::Horizontal, UiFill::Radial360}) {
        EXPECT_TRUE(Fill({0, 0, 10, 10}, {kind, 0.0f, 0, true}).indices.empty());
        EXPECT_TRUE(Fill({0, 0, 10, 10}, {kind, -3.0f, 0, true}).indices.empty());
        // Ordered comparisons with NaN are false, so a lone amount <= 0 test would not catch this
        // one.
        EXPECT_TRUE(Fill({0, 0, 10, 10}, {kind, std::nanf(""), 0, true}).indices.empty());
        // An amount above 1 acts as 1, giving the full 10 x 10 area.
        EXPECT_FLOAT_EQ(CoveredArea(Fill({0, 0, 10, 10}, {kind, 7.0f, 0, true})), 100.0f);
    }
    EXPECT_TRUE(Fill({0, 0, 0, 10}, {}).indices.empty());
    EXPECT_TRUE(Fill({0, 0, 10, -5}, {}).indices.empty());
}

TEST(UiFillGeometry, RadialAreaFollowsTheAmountOnASquare)
{
    // On a square, equal angles sweep equal areas only at multiples of 45 degrees.
    for (const float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}) {
        for (int origin = 0; origin < 4; ++origin) {
            for (const bool clockwise : {true, false}) {
                SCOPED_TRACE(testing::Message() << amount << " origin " << origin << " cw " << clockwise);
                const UiGeometry geometry = Fill({0, 0, 100, 100}, {UiFill::Radial360, amount, origin, clockwise});
                // One eighth is the triangle from the centre to the middle of a side and on to a
                // corner, 50 * 50 / 2 = 1250. At 22.5 degrees the area would be about 518, not the
                // proportional 625.
                EXPECT_NEAR(CoveredArea(geometry), 10000.0f * amount, 0.5f);
            }
        }
    }
}

TEST(UiFillGeometry, RadialStartsAtItsOriginAndTurnsTheRightWay)
{
    // A quarter from the top, clockwise on screen, covers the top-right quadrant only.
    struct Case {
        int origin;
        bool clockwise;
        float coveredX, coveredY; // a point in the quadrant that must be filled
    };
    const Case cases[] = {
        {2, true, 75, 25},  // top, clockwise: top-right
        {2, false, 25, 25}, // top, anticlockwise: top-left
        {1, true, 75, 75},  // right, clockwise: bottom-right
        {0, true, 25, 75},  // bottom, clockwise: bottom-left
        {3, true, 25, 25},  // left, clockwise: top-left
        {3, false, 25, 75}, // left, anticlockwise: bottom-left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " cw " << c.clockwise);
        const UiGeometry geometry = Fill({0, 0, 100, 100}, {UiFill::Radial360, 0.25f, c.origin, c.clockwise});
        EXPECT_TRUE(Covers(geometry, c.coveredX, c.coveredY));
        int coveredQuadrants = 0;
        // The sample points are the quadrant centres, which lie on the square's diagonals. A
        // triangle edge drawn from the centre to a corner passes right through one, so this count
        // relies on Covers including edges.
        for (const float x : {25.0f, 75.0f}) {
            for (const float y : {25.0f, 75.0f}) {
                coveredQuadrants += Covers(geometry, x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(coveredQuadrants, 1);
    }
}

TEST(UiFillGeometry, RadialOnAWideRectReachesTheCornerAtAnEighth)
{
    // Clockwise from the top, an eighth ends at the corner (400, 0), although the true angle there
    // is about 76 degrees: the sweep is stretched to the rectangle's shape. The triangle (200,
    // 50), (200, 0), (400, 0) has area 200 * 50 / 2 = 5000, an eighth of 40000.
    const UiGeometry geometry = Fill({0, 0, 400, 100}, {UiFill::Radial360, 0.125f, 2, true});
    const bool reachesCorner = std::any_of(geometry.vertices.begin(), geometry.vertices.end(),
        [](const UiBatchVertex& v) { return std::abs(v.x - 400.0f) < 1e-3f && std::abs(v.y) < 1e-3f; });
    EXPECT_TRUE(reachesCorner);
    EXPECT_NEAR(CoveredArea(geometry), 400.0f * 100.0f / 8.0f, 1.0f);
    // Texture coordinates follow the positions.
    for (const auto& v : geometry.vertices) {
        EXPECT_NEAR(v.u, v.x / 400.0f, 1e-5f);
        EXPECT_NEAR(v.v, v.y / 100.0f, 1e-5f);
    }
}

} // namespace
} // namespace platform
