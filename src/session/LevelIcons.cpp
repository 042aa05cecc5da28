/*
 * Draws the in-level pictures as flat-coloured triangles appended to the caller's mesh.
 * DrawLevelIcon wraps the target square and buffers in a Pen, then either calls the shape's own
 * function or strokes a simple shape directly. Those functions work in icon units, and the Pen
 * scales each vertex as it is stored. Nothing is sorted afterwards, so the order of calls is the
 * layering: outlines and backs come first, faces and highlights later.
 */
#include "session/LevelIcons.h"

#include "session/IconGraphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

platform::Color Shade(platform::Color color, float factor)
{
    return {std::clamp(color.r * factor, 0.0f, 1.0f), std::clamp(color.g * factor, 0.0f, 1.0f),
        std::clamp(color.b * factor, 0.0f, 1.0f), color.a};
}

// Appends triangles to one mesh, in icon units: (-1, -1) to (1, 1) maps onto the square.
class Pen {
public:
    // The Pen keeps references to the buffers, so both must outlive it; it is meant to last for
    // one icon.
    Pen(glm::vec2 middle, float halfSize, std::vector<platform::UiVertex>& outVertices,
        std::vector<std::uint32_t>& outIndices)
        : centre(middle)
        , half(halfSize)
        , vertices(outVertices)
        , indices(outIndices)
    {
    }

    // With centre (100, 50) and half 20, the unit point (-0.5, 1) lands on (90, 70). Widths and
    // radii scale too, because they are already part of the points passed in.
    [[nodiscard]] glm::vec2 At(glm::vec2 unit) const { return centre + unit * half; }

    void Vertex(glm::vec2 unit, platform::Color color)
    {
        const glm::vec2 p = At(unit);
        vertices.push_back(platform::UiVertex{p.x, p.y, color, 0.5f, 0.5f});
    }
    [[nodiscard]] std::uint32_t Next() const { return static_cast<std::uint32_t>(vertices.size()); }

    // A convex polygon, as a fan.
    void Polygon(const std::vector<glm::vec2>& outline, platform::Color color)
    {
        const std::uint32_t first = Next();
        for (const glm::vec2 p : outline) {
            Vertex(p, color);
        }
        // Fans from the first outline point, so n points give n - 2 triangles. Writing i + 1 <
        // size, not i < size - 1, keeps an empty outline from wrapping round to a huge unsigned
        // bound.
        for (std::uint32_t i = 1; i + 1 < outline.size(); ++i) {
            indices.insert(indices.end(), {first, first + i, first + i + 1});
        }
    }
    void Rect(glm::vec2 low, glm::vec2 high, platform::Color color)
    {
        Polygon({low, {high.x, low.y}, high, {low.x, high.y}}, color);
    }
    void Ellipse(glm::vec2 middle, glm::vec2 radii, platform::Color color, float turn = 0.0f)
    {
        std::vector<glm::vec2> outline;
        for (int i = 0; i < 28; ++i) {
            const float a = static_cast<float>(i) / 28.0f * 2.0f * kPi;
            const glm::vec2 local(std::cos(a) * radii.x, std::sin(a) * radii.y);
            // The turn is applied about the ellipse's own middle before it is moved into place;
            // positive radians turn it counter-clockwise.
            outline.push_back(middle
                + glm::vec2(local.x * std::cos(turn) - local.y * std::sin(turn),
                    local.x * std::sin(turn) + local.y * std::cos(turn)));
        }
        Polygon(outline, color);
    }
    void Disc(glm::vec2 middle, float radius, platform::Color color)
    {
        Ellipse(middle, {radius, radius}, color);
    }
    // A thick straight stroke with square ends.
    void Line(glm::vec2 from, glm::vec2 to, float width, platform::Color color)
    {
        const glm::vec2 along = to - from;
        const float length = glm::length(along);
        // A stroke without length has no direction, and the division below would be by zero.
        if (length <= 0.0f) {
            return;
        }
        const glm::vec2 side = glm::vec2(-along.y, along.x) / length * (width * 0.5f);
        Polygon({from - side, to - side, to + side, from + side}, color);
    }
    // Part of a ring from angle `from` to `to` (radians, counter-clockwise from +x).
    void Arc(glm::vec2 middle, float radius, float width, float from, float to, platform::Color color)
    {
        constexpr int steps = 20;
        const std::uint32_t first = Next();
        for (int i = 0; i <= steps; ++i) {
            const float a = from + (to - from) * static_cast<float>(i) / steps;
            const glm::vec2 direction(std::cos(a), std::sin(a));
            Vertex(middle + direction * (radius - width * 0.5f), color);
            Vertex(middle + direction * (radius + width * 0.5f), color);
        }
        for (std::uint32_t i = 0; i < steps; ++i) {
            const std::uint32_t a = first + 2 * i;
            // Vertices alternate inner and outer, so a is an inner point, a + 1 its outer partner,
            // and a + 2 and a + 3 the next pair. The 21 pairs bound 20 quads of two triangles, and
            // the ends stay open, as a half ring needs.
            indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    void Arrow(glm::vec2 tip, glm::vec2 direction, float size, platform::Color color)
    {
        // Only the heading counts, not its length, but it must not be zero. The base lies size
        // behind the tip and is 1.6 times size wide.
        const glm::vec2 d = glm::normalize(direction);
        const glm::vec2 side(-d.y, d.x);
        Polygon({tip, tip - d * size + side * size * 0.8f, tip - d * size - side * size * 0.8f}, color);
    }

private:
    glm::vec2 centre;
    float half;
    std::vector<platform::UiVertex>& vertices;
    std::vector<std::uint32_t>& indices;
};

void Bulb(Pen& pen, platform::Color face)
{
    // The cap keeps its grey whatever the face colour, but takes the face's alpha so the whole
    // bulb fades together.
    const platform::Color metal{0.78f, 0.80f, 0.84f, face.a};
    for (int i = 0; i < 5; ++i) {
        // Gives 18, 54, 90, 126 and 162 degrees: five rays over the top half, leaving the cap's
        // side free.
        const float a = kPi * (0.1f + 0.2f * static_cast<float>(i));
        const glm::vec2 d(std::cos(a), std::sin(a));
        pen.Line(glm::vec2(0, 0.22f) + d * 0.72f, glm::vec2(0, 0.22f) + d * 0.92f, 0.11f, face);
    }
    pen.Disc({0, 0.22f}, 0.56f, Shade(face, 0.8f));
    pen.Disc({0, 0.22f}, 0.47f, face);
    pen.Polygon({{-0.28f, -0.22f}, {0.28f, -0.22f}, {0.22f, -0.45f}, {-0.22f, -0.45f}}, face);
    pen.Rect({-0.24f, -0.62f}, {0.24f, -0.47f}, metal);
    pen.Rect({-0.2f, -0.8f}, {0.2f, -0.65f}, Shade(metal, 0.8f));
    pen.Disc({-0.16f, 0.38f}, 0.12f, Shade(face, 1.4f));
}

void Shuffle(Pen& pen, platform::Color face)
{
    const float w = 0.17f;
    // Two paths that cross in the middle, each ending in an arrowhead on the right.
    pen.Line({-0.85f, -0.45f}, {-0.35f, -0.45f}, w, face);
    // Starts at -0.38, a little before the first stroke ends at -0.35, because square ends would
    // otherwise leave a notch at the bend.
    pen.Line({-0.38f, -0.45f}, {0.22f, 0.45f}, w, face);
    pen.Line({0.2f, 0.45f}, {0.52f, 0.45f}, w, face);
    // With its tip at 0.9 and size 0.38, the head's base falls at 0.52, exactly where the shaft
    // stops.
    pen.Arrow({0.9f, 0.45f}, {1, 0}, 0.38f, face);
    pen.Line({-0.85f, 0.45f}, {-0.35f, 0.45f}, w, face);
    pen.Line({-0.38f, 0.45f}, {0.22f, -0.45f}, w, face);
    pen.Line({0.2f, -0.45f}, {0.52f, -0.45f}, w, face);
    pen.Arrow({0.9f, -0.45f}, {1, 0}, 0.38f, face);
}

void Snowflake(Pen& pen, platform::Color face)
{
    for (int i = 0; i < 6; ++i) {
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 3.0f;
        const glm::vec2 d(std::cos(a), std::sin(a));
        const glm::vec2 side(-d.y, d.x);
        pen.Line({0, 0}, d * 0.9f, 0.13f, face);
        const glm::vec2 fork = d * 0.52f;
        // d and side are perpendicular unit vectors, so the two twigs leave the arm at 45 degrees
        // and reach 0.74 along it.
        pen.Line(fork, fork + (d + side) * 0.22f, 0.1f, face);
        pen.Line(fork, fork + (d - side) * 0.22f, 0.1f, face);
    }
    pen.Disc({0, 0}, 0.16f, face);
}

void Lock(Pen& pen, platform::Color face)
{
    const platform::Color dark = Shade(face, 0.45f);
    // Radius 0.38 and width 0.16 put the half ring between 0.30 and 0.46, the same x range as the
    // two legs below, so the shackle runs on without a step.
    pen.Arc({0, 0.12f}, 0.38f, 0.16f, 0.0f, kPi, Shade(face, 0.75f));
    pen.Rect({-0.46f, 0.0f}, {-0.3f, 0.14f}, Shade(face, 0.75f));
    pen.Rect({0.3f, 0.0f}, {0.46f, 0.14f}, Shade(face, 0.75f));
    // Drawn after the legs so that it hides their lower ends.
    pen.Rect({-0.62f, -0.8f}, {0.62f, 0.08f}, face);
    pen.Rect({-0.62f, -0.02f}, {0.62f, 0.08f}, Shade(face, 1.2f));
    pen.Disc({0, -0.3f}, 0.14f, dark);
    pen.Polygon({{-0.06f, -0.34f}, {0.06f, -0.34f}, {0.09f, -0.6f}, {-0.09f, -0.6f}}, dark);
}

void Note(Pen& pen, platform::Color face)
{
    pen.Ellipse({-0.42f, -0.52f}, {0.26f, 0.19f}, face, 0.35f);
    pen.Ellipse({0.42f, -0.36f}, {0.26f, 0.19f}, face, 0.35f);
    pen.Line({-0.2f, -0.5f}, {-0.2f, 0.6f}, 0.12f, face);
    pen.Line({0.64f, -0.34f}, {0.64f, 0.76f}, 0.12f, face);
    // The beam spans the outer edges of both stems, -0.26 to 0.70, and covers their tops. It rises
    // by 0.16, the same amount by which the right head sits above the left.
    pen.Polygon({{-0.26f, 0.5f}, {0.7f, 0.66f}, {0.7f, 0.9f}, {-0.26f, 0.74f}}, face);
}

void Speaker(Pen& pen, platform::Color face, bool waves)
{
    pen.Rect({-0.8f, -0.26f}, {-0.42f, 0.26f}, face);
    pen.Polygon({{-0.46f, -0.26f}, {0.05f, -0.66f}, {0.05f, 0.66f}, {-0.46f, 0.26f}}, face);
    if (waves) {
        // Both waves are centred on the cone's mouth and open about 46 degrees up and down.
        pen.Arc({0.05f, 0}, 0.32f, 0.12f, -0.8f, 0.8f, face);
        pen.Arc({0.05f, 0}, 0.62f, 0.12f, -0.8f, 0.8f, face);
    }
}

void Phone(Pen& pen, platform::Color face)
{
    pen.Rect({-0.34f, -0.72f}, {0.34f, 0.72f}, face);
    pen.Rect({-0.25f, -0.52f}, {0.25f, 0.56f}, Shade(face, 0.55f));
    pen.Disc({0, -0.62f}, 0.06f, Shade(face, 0.55f));
    // The buzz: short zigzags either side.
    for (const float side : {-1.0f, 1.0f}) {
        // side mirrors the zigzag; the points swing between 0.55 and 0.72, clear of the body's
        // edge at 0.34.
        const float x = side * 0.55f;
        const float x2 = side * 0.72f;
        pen.Line({x, 0.42f}, {x2, 0.2f}, 0.09f, face);
        pen.Line({x2, 0.2f}, {x, -0.02f}, 0.09f, face);
        pen.Line({x, -0.02f}, {x2, -0.24f}, 0.09f, face);
    }
}

void Hand(Pen& pen, platform::Color face)
{
    // A pointing hand whose fingertip is the top-left corner of the square: the finger runs
    // from there down to the palm, so the hand itself lies below and right of what it points at.
    const platform::Color edge = Shade(face, 0.72f);
    const glm::vec2 tip{-0.86f, 0.86f};
    const glm::vec2 knuckle{-0.28f, 0.18f};
    pen.Line(tip, knuckle, 0.34f, edge);
    // The disc's radius is half the stroke's width, which rounds off the square end. The face pair
    // repeats this 0.05 smaller, leaving an even outline.
    pen.Disc(tip, 0.17f, edge);
    pen.Line(tip, knuckle, 0.24f, face);
    pen.Disc(tip, 0.12f, face);
    pen.Ellipse({0.2f, -0.28f}, {0.56f, 0.5f}, edge, -0.6f);
    pen.Ellipse({0.2f, -0.28f}, {0.48f, 0.42f}, face, -0.6f);
    for (int i = 0; i < 3; ++i) {
        // Three finger marks step down to the right: (0.08, 0.08), (0.28, -0.08), (0.48, -0.24).
        const glm::vec2 at{0.08f + 0.2f * static_cast<float>(i), 0.08f - 0.16f * static_cast<float>(i)};
        pen.Ellipse(at, {0.13f, 0.09f}, edge, -0.6f);
    }
    pen.Ellipse({-0.3f, -0.52f}, {0.12f, 0.24f}, edge, 0.9f); // the thumb
}

} // namespace

bool DrawLevelIcon(IconShape shape, glm::vec2 centre, float half, platform::Color face,
    std::vector<platform::UiVertex>& vertices, std::vector<std::uint32_t>& indices)
{
    // Making the Pen adds nothing to the buffers, so a false return leaves them untouched for the
    // caller to draw into.
    Pen pen(centre, half, vertices, indices);
    switch (shape) {
    case IconShape::Bulb:
        Bulb(pen, face);
        return true;
    case IconShape::Shuffle:
        Shuffle(pen, face);
        return true;
    case IconShape::Snowflake:
        Snowflake(pen, face);
        return true;
    case IconShape::Lock:
        Lock(pen, face);
        return true;
    case IconShape::Note:
        Note(pen, face);
        return true;
    case IconShape::Speaker:
        Speaker(pen, face, true);
        return true;
    case IconShape::Phone:
        Phone(pen, face);
        return true;
    case IconShape::Slash:
        pen.Line({-0.8f, 0.8f}, {0.8f, -0.8f}, 0.3f, Shade(face, 0.6f));
        // Same end points as the darker stroke but narrower, so the dark shows 0.06 along each
        // side and not at the ends.
        pen.Line({-0.8f, 0.8f}, {0.8f, -0.8f}, 0.18f, face);
        return true;
    case IconShape::Close:
        pen.Line({-0.6f, 0.6f}, {0.6f, -0.6f}, 0.26f, face);
        pen.Line({-0.6f, -0.6f}, {0.6f, 0.6f}, 0.26f, face);
        return true;
    case IconShape::Plus:
        pen.Rect({-0.16f, -0.7f}, {0.16f, 0.7f}, face);
        pen.Rect({-0.7f, -0.16f}, {0.7f, 0.16f}, face);
        return true;
    case IconShape::Hand:
        Hand(pen, face);
        return true;
    // Listed by name rather than under a default, so a compiler's switch warning can point out a
    // shape added to the enum but not handled here.
    case IconShape::Coin:
    case IconShape::Star:
    case IconShape::Heart:
        return false;
    }
    // Reached only by a value outside the named shapes.
    return false;
}

} // namespace tarvo
