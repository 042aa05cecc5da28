#pragma once

// The in-level screen's pictures beyond the counters' coin, star and heart: the boosters' bulb,
// crossed arrows and snowflake, the lock, the pause view's note, speaker and buzzing phone,
// the slash that marks a switch off, the close cross, the plus of the add badge and the
// tutorial's pointing hand. Drawn from triangles into the square of half-size `half` around
// `centre` (y up), in `face` and shades of it.

#include "platform/engine/render/RenderTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace tarvo {

enum class IconShape;

// False for the shapes IconGraphic draws itself (coin, star, heart).
bool DrawLevelIcon(IconShape shape, glm::vec2 centre, float half, platform::Color face,
    std::vector<platform::UiVertex>& vertices, std::vector<std::uint32_t>& indices);

} // namespace tarvo
