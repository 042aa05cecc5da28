/*
 * Builds an icon's coloured triangles inside a rectangle. BuildMesh sizes the icon from the
 * shorter side, offers the shape to DrawLevelIcon first, and draws the coin, star or heart itself
 * when that returns false. The outline helpers supply points to Fan, which appends to the caller's
 * buffers. Layers go in back to front, so a smaller face over a darker full-size shape leaves a
 * rim.
 */
#include "session/IconGraphic.h"

#include "session/LevelIcons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The clamp stops a bright shade at full channel value: 0.8 at factor 1.35 gives 1.08, stored as
// 1. Alpha is kept, so shades are as transparent as the face.
platform::Color Shade(platform::Color color, float factor)
{
    return {std::clamp(color.r * factor, 0.0f, 1.0f), std::clamp(color.g * factor, 0.0f, 1.0f),
        std::clamp(color.b * factor, 0.0f, 1.0f), color.a};
}

// A filled polygon around centre, as a fan from a centre vertex.
void Fan(std::vector<platform::UiVertex>& vertices, std::vector<std::uint32_t>& indices, glm::vec2 centre,
    const std::vector<glm::vec2>& outline, platform::Color color)
{
    // Read before anything is added, so the indices stay right on top of earlier layers.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(platform::UiVertex{centre.x, centre.y, color, 0.5f, 0.5f});
    for (const glm::vec2 point : outline) {
        vertices.push_back(platform::UiVertex{point.x, point.y, color, 0.5f, 0.5f});
    }
    const auto count = static_cast<std::uint32_t>(outline.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        // The modulo closes the loop: with 32 points, i = 31 joins the last point to the first.
        // Star and heart are not convex, so centre must see the whole outline.
        indices.insert(indices.end(), {first, first + 1 + i, first + 1 + (i + 1) % count});
    }
}

std::vector<glm::vec2> Circle(glm::vec2 centre, float radius)
{
    constexpr int kSteps = 32;
    std::vector<glm::vec2> points;
    for (int i = 0; i < kSteps; ++i) {
        const float angle = static_cast<float>(i) / kSteps * 2.0f * kPi;
        points.push_back(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return points;
}

std::vector<glm::vec2> Star(glm::vec2 centre, float outer, float inner)
{
    std::vector<glm::vec2> points;
    for (int i = 0; i < 10; ++i) {
        // Counter-clockwise from the top point.
        const float angle = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        // Even steps are the five tips, odd ones the notches between them.
        const float radius = i % 2 == 0 ? outer : inner;
        points.push_back(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return points;
}

// The classic heart curve, scaled so that it spans about 2 * size across.
std::vector<glm::vec2> Heart(glm::vec2 centre, float size)
{
    constexpr int kSteps = 40;
    std::vector<glm::vec2> points;
    for (int i = 0; i < kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps * 2.0f * kPi;
        // Drawn counter-clockwise like the other shapes: from the top dip down the left lobe.
        const float x = -16.0f * std::pow(std::sin(t), 3.0f);
        const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2.0f * t) - 2.0f * std::cos(3.0f * t)
            - std::cos(4.0f * t);
        // x spans -16 to 16, so dividing by 16 makes size the half-width. y spans -17 at the
        // bottom point to about 12 on the lobes; adding 2.5 balances that to about 14.5 either
        // way.
        points.push_back(centre + size / 16.0f * glm::vec2(x, y + 2.5f));
    }
    return points;
}

} // namespace

void IconGraphic::BuildMesh(const platform::UiArea& rect, std::vector<platform::UiVertex>& vertices,
    std::vector<std::uint32_t>& indices)
{
    if (rect.Empty()) {
        return;
    }
    const glm::vec2 centre = rect.Center();
    // A 100 by 60 rectangle gives 30: a 60 by 60 square in its middle.
    const float half = std::min(rect.Width(), rect.Height()) * 0.5f;
    const platform::Color face = GetColor();
    const platform::Color edge = Shade(face, 0.62f);
    if (DrawLevelIcon(shape, centre, half, face, vertices, indices)) {
        return;
    }
    switch (shape) {
    case IconShape::Coin:
        Fan(vertices, indices, centre, Circle(centre, half), edge);
        Fan(vertices, indices, centre, Circle(centre, half * 0.80f), face);
        // An inner ring and a glint make it read as a coin rather than a dot.
        Fan(vertices, indices, centre, Circle(centre, half * 0.56f), Shade(face, 0.85f));
        // Covers all but the band from 0.44 to 0.56, which stays as the ring.
        Fan(vertices, indices, centre, Circle(centre, half * 0.44f), face);
        {
            const glm::vec2 glint = centre + glm::vec2(-half * 0.30f, half * 0.30f);
            Fan(vertices, indices, glint, Circle(glint, half * 0.11f), Shade(face, 1.35f));
        }
        break;
    case IconShape::Star:
        Fan(vertices, indices, centre, Star(centre, half, half * 0.48f), edge);
        Fan(vertices, indices, centre, Star(centre, half * 0.74f, half * 0.35f), face);
        break;
    case IconShape::Heart:
        Fan(vertices, indices, centre, Heart(centre, half * 0.98f), edge);
        Fan(vertices, indices, centre, Heart(centre, half * 0.80f), face);
        break;
    default:
        break;
    }
}

} // namespace tarvo
