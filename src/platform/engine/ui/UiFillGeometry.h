#pragma once

// The visible part of a filled image as triangles: a horizontal bar that grows from its left or
// right edge, or a radial wipe around the centre starting at the middle of one edge. The UI and
// the front end share this, so a timer ring drawn on screen is the shape the tests checked.

#include "platform/engine/render/RenderTypes.h"

#include <cstdint>
#include <vector>

namespace platform {

class UiFillGeometry {
public:
    // Appends triangles (screen pixels, y down) with the picture's texture coordinates: u 0 at
    // the left to 1 at the right, v 0 at the top to 1 at the bottom. Indices count from the
    // vertices already in `vertices`. An amount of 0 (or less) appends nothing; above 1 is 1.
    static void Build(const ScreenRect& rect, UiFill fill, float amount, int origin, bool clockwise,
        Color color, std::vector<UiVertex>& vertices, std::vector<std::uint32_t>& indices);
    static void Build(
        const UiDrawCommand& command, std::vector<UiVertex>& vertices, std::vector<std::uint32_t>& indices);

    // The area the triangles cover as a fraction of the rectangle's: 1 for a full image.
    [[nodiscard]] static float CoveredFraction(const ScreenRect& rect, const std::vector<UiVertex>& vertices,
        const std::vector<std::uint32_t>& indices);
};

} // namespace platform
