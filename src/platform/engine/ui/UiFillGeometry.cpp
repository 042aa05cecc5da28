/*
 * Turns the filled part of a rectangle into indexed triangles. One Build clamps the amount, picks
 * a quad or a triangle fan by fill mode and appends to the caller's vectors; the other unpacks a
 * draw command into the same path. CoveredFraction works the other way, summing triangle areas
 * from such vectors. Nothing is kept between calls.
 */
#include "platform/engine/ui/UiFillGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// A point of the rectangle given in the square [-1, 1] x [-1, 1] (y down).
UiVertex At(const ScreenRect& rect, float nx, float ny, Color color)
{
    // The same fraction places the point and picks the texture position, so the picture is
    // revealed by a growing fill, not stretched: nx 0 gives u 0.5, the middle of both.
    const float u = (nx + 1.0f) * 0.5f;
    const float v = (ny + 1.0f) * 0.5f;
    return {rect.x + u * rect.width, rect.y + v * rect.height, color, u, v};
}

void Quad(const ScreenRect& rect, float u0, float u1, Color color, std::vector<UiVertex>& vertices,
    std::vector<std::uint32_t>& indices)
{
    // Read before the pushes, so the indices stay right behind other shapes: with 8 vertices
    // already there, this quad uses 8 to 11.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const float x0 = rect.x + u0 * rect.width;
    const float x1 = rect.x + u1 * rect.width;
    vertices.push_back({x0, rect.y, color, u0, 0});
    vertices.push_back({x1, rect.y, color, u1, 0});
    vertices.push_back({x1, rect.y + rect.height, color, u1, 1});
    vertices.push_back({x0, rect.y + rect.height, color, u0, 1});
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices.push_back(base + i);
    }
}

// Start direction in degrees, screen space (0 right, 90 down): origin 0 bottom, 1 right, 2 top,
// 3 left.
float StartAngle(int origin)
{
    switch (origin) {
    case 1:
        return 0.0f;
    case 2:
        return 270.0f;
    case 3:
        return 180.0f;
    default:
        return 90.0f;
    }
}

void Radial(const ScreenRect& rect, float amount, int origin, bool clockwise, Color color,
    std::vector<UiVertex>& vertices, std::vector<std::uint32_t>& indices)
{
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const float start = StartAngle(origin);
    const float sweep = amount * 360.0f;
    const float direction = clockwise ? 1.0f : -1.0f; // with y down, growing angles turn clockwise
    const auto perimeter = [&](float offset) {
        const float radians = (start + direction * offset) * std::numbers::pi_v<float> / 180.0f;
        const float dx = std::cos(radians);
        const float dy = std::sin(radians);
        // The ray through the square's edge, so 45 degrees lands on a corner.
        const float reach = std::max(std::abs(dx), std::abs(dy));
        // For a unit direction reach is at least about 0.707, so this never divides by zero.
        return At(rect, dx / reach, dy / reach, color);
    };
    vertices.push_back(At(rect, 0, 0, color));
    vertices.push_back(perimeter(0));
    // Each start lies mid-edge, so the corners come 45 degrees in and every 90 after.
    for (const float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Strictly less, so a sweep that ends on a corner (0.125 is 45 degrees) gets that point
        // once, from the push after the loop.
        if (corner < sweep) {
            vertices.push_back(perimeter(corner));
        }
    }
    vertices.push_back(perimeter(sweep));
    const auto last = static_cast<std::uint32_t>(vertices.size()) - base - 1;
    for (std::uint32_t i = 1; i < last; ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

} // namespace

void UiFillGeometry::Build(const ScreenRect& rect, UiFill fill, float amount, int origin, bool clockwise,
    Color color, std::vector<UiVertex>& vertices, std::vector<std::uint32_t>& indices)
{
    const float clamped = fill == UiFill::None ? 1.0f : std::min(amount, 1.0f);
    // Negated so that NaN returns too: std::min passes a NaN first argument through, and NaN fails
    // every comparison.
    if (!(clamped > 0.0f)) {
        return;
    }
    switch (fill) {
    case UiFill::None:
        Quad(rect, 0, 1, color, vertices, indices);
        break;
    case UiFill::Horizontal:
        // An amount of 0.25 keeps u 0.75 to 1 here; every other origin grows from the left and
        // keeps 0 to 0.25.
        if (origin == 1) {
            Quad(rect, 1.0f - clamped, 1, color, vertices, indices);
        } else {
            Quad(rect, 0, clamped, color, vertices, indices);
        }
        break;
    case UiFill::Radial360:
        Radial(rect, clamped, origin, clockwise, color, vertices, indices);
        break;
    }
}

void UiFillGeometry::Build(
    const UiDrawCommand& command, std::vector<UiVertex>& vertices, std::vector<std::uint32_t>& indices)
{
    Build(command.rect, command.fill, command.fillAmount, command.fillOrigin, command.fillClockwise,
        command.color, vertices, indices);
}

float UiFillGeometry::CoveredFraction(
    const ScreenRect& rect, const std::vector<UiVertex>& vertices, const std::vector<std::uint32_t>& indices)
{
    const float full = rect.width * rect.height;
    if (full <= 0) {
        return 0;
    }
    float area = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const UiVertex& a = vertices[indices[i]];
        const UiVertex& b = vertices[indices[i + 1]];
        const UiVertex& c = vertices[indices[i + 2]];
        // Half the cross product; abs is needed because clockwise and anticlockwise fans wind in
        // opposite ways and would differ in sign.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area / full;
}

} // namespace platform
