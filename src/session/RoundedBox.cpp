/*
 * Builds the box as a fan of triangles around a centre vertex, with the outline made of four
 * quarter circles; the straight sides are the gaps between one arc's end and the next one's start.
 */
#include "session/RoundedBox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

void RoundedBox::BuildMesh(const platform::UiArea& rect, std::vector<platform::UiVertex>& vertices,
    std::vector<std::uint32_t>& indices)
{
    // Also keeps a zero width or height out of the divisions below.
    if (rect.Empty()) {
        return;
    }
    constexpr int stepsPerCorner = 8;
    const platform::Color color = GetColor();
    // At most half the shorter side, so the arcs never overlap: a radius of 18 becomes 10 in a 30
    // by 20 box.
    const float r = std::clamp(radius, 0.0f, std::min(rect.Width(), rect.Height()) * 0.5f);
    const glm::vec2 centre = rect.Center();
    vertices.push_back(platform::UiVertex{centre.x, centre.y, color, 0.5f, 0.5f});
    // Corner centres counter-clockwise from the top-right (y up), each sweeping a quarter turn.
    const glm::vec2 corners[4] = {{rect.max.x - r, rect.max.y - r}, {rect.min.x + r, rect.max.y - r},
        {rect.min.x + r, rect.min.y + r}, {rect.max.x - r, rect.min.y + r}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= stepsPerCorner; ++step) {
            const float angle = (static_cast<float>(corner) + static_cast<float>(step) / stepsPerCorner)
                * std::numbers::pi_v<float> * 0.5f;
            const glm::vec2 point = corners[corner] + r * glm::vec2(std::cos(angle), std::sin(angle));
            vertices.push_back(platform::UiVertex{point.x, point.y, color,
                (point.x - rect.min.x) / rect.Width(), 1.0f - (point.y - rect.min.y) / rect.Height()});
        }
    }
    const auto ring = static_cast<std::uint32_t>(vertices.size() - 1);
    // Four corners of 9 points give a ring of 36 around vertex 0. The modulo closes it: i = 36
    // joins back to vertex 1. The indices count from 0, so the vertex list must be empty on entry.
    for (std::uint32_t i = 1; i <= ring; ++i) {
        indices.insert(indices.end(), {0u, i, i % ring + 1});
    }
}

} // namespace tarvo
