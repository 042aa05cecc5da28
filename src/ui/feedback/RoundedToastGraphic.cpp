/*
 * Builds the toast's background mesh: a centre vertex, then the outline as four quarter arcs, with
 * triangles joining the centre to neighbouring outline points.
 */
#include "ui/feedback/RoundedToastGraphic.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

namespace tarvo {

RoundedToastGraphic::RoundedToastGraphic()
{
    SetTapTarget(false);
}

void RoundedToastGraphic::BuildMesh(const platform::UiArea& rect, std::vector<platform::UiVertex>& vertices,
    std::vector<std::uint32_t>& indices)
{
    vertices.clear();
    indices.clear();
    const platform::Color color = GetColor();
    const float shorter = std::min(rect.Width(), rect.Height());
    // The inner max keeps the upper limit from going below the lower one, which std::clamp
    // requires. A 100 by 40 box allows a radius of at most 20.
    const float r = std::clamp(Radius, 0.0f, std::max(0.0f, shorter * 0.5f));

    vertices.push_back(platform::UiVertex{rect.Center().x, rect.Center().y, color, 0, 0});
    // Corner centres, counter-clockwise from the top-right, each owning a quarter of the turn.
    const glm::vec2 centres[4] = {
        {rect.max.x - r, rect.max.y - r},
        {rect.min.x + r, rect.max.y - r},
        {rect.min.x + r, rect.min.y + r},
        {rect.max.x - r, rect.min.y + r},
    };
    // Nine points leave eight gaps, so step is 11.25 degrees. The triangle between one arc's end
    // and the next arc's start fills a straight side.
    constexpr float step = 90.0f / static_cast<float>(ArcVertices - 1);
    for (int corner = 0; corner < 4; ++corner) {
        for (int j = 0; j < ArcVertices; ++j) {
            const float degrees = static_cast<float>(corner) * 90.0f + static_cast<float>(j) * step;
            const float radians = glm::radians(degrees);
            vertices.push_back(platform::UiVertex{centres[corner].x + r * std::cos(radians),
                centres[corner].y + r * std::sin(radians), color, 0, 0});
        }
    }
    const auto last = static_cast<std::uint32_t>(vertices.size() - 1);
    for (std::uint32_t k = 1; k < last; ++k) {
        indices.insert(indices.end(), {0, k, k + 1});
    }
    // Closes the outline back to its first point; with 36 outline points this is the 36th
    // triangle.
    indices.insert(indices.end(), {0, last, 1});
}

} // namespace tarvo
