/*
 * Fits the game's picture into the framebuffer and converts points and clip boxes between the
 * window, the picture and OpenGL's bottom-up coordinates. Fit builds the layout; the other methods
 * only read it. Positions are scaled to framebuffer pixels first and then shifted by the picture's
 * corner, so a point on the left bar gets a negative x.
 */
#include "platform/desktop/ViewportLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

ViewportLayout ViewportLayout::Fit(glm::ivec2 windowSize, glm::ivec2 drawableSize, float maxAspect)
{
    ViewportLayout layout;
    // At least 1 each way, so WindowToDisplay does not divide by zero for an empty window.
    layout.window = glm::max(windowSize, glm::ivec2(1));
    layout.drawable = glm::max(drawableSize, glm::ivec2(1));
    const int drawableWidth = layout.drawable.x;
    const int drawableHeight = layout.drawable.y;
    int width = drawableWidth;
    if (maxAspect > 0.0f
        && static_cast<float>(drawableWidth) > maxAspect * static_cast<float>(drawableHeight)) {
        // A 1920x1080 framebuffer with a limit of 0.75 gives 810 pixels, and the picture then
        // starts at x = 555.
        width = std::max(1, static_cast<int>(std::lround(maxAspect * static_cast<float>(drawableHeight))));
    }
    layout.viewport = PixelBox{(drawableWidth - width) / 2, 0, width, drawableHeight};
    return layout;
}

PixelBox ViewportLayout::GlViewport() const noexcept
{
    return PixelBox{viewport.x, drawable.y - viewport.y - viewport.height, viewport.width, viewport.height};
}

glm::vec2 ViewportLayout::WindowToDisplay(glm::vec2 windowPoint) const noexcept
{
    const glm::vec2 pixelsPerPoint = glm::vec2(drawable) / glm::vec2(window);
    const glm::vec2 pixel = windowPoint * pixelsPerPoint;
    return pixel - glm::vec2(static_cast<float>(viewport.x), static_cast<float>(viewport.y));
}

glm::vec2 ViewportLayout::NormalizedToDisplay(glm::vec2 normalized) const noexcept
{
    return normalized * glm::vec2(drawable)
        - glm::vec2(static_cast<float>(viewport.x), static_cast<float>(viewport.y));
}

bool ViewportLayout::Contains(glm::vec2 displayPoint) const noexcept
{
    return displayPoint.x >= 0.0f && displayPoint.y >= 0.0f
        && displayPoint.x < static_cast<float>(viewport.width)
        && displayPoint.y < static_cast<float>(viewport.height);
}

PixelBox ViewportLayout::ScissorFor(const ScreenRect& clip) const noexcept
{
    // Clamped while still a float, because casting a value too large for int is undefined.
    const auto clampX = [&](float value) {
        return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(viewport.width)));
    };
    const auto clampY = [&](float value) {
        return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(viewport.height)));
    };
    // NaN, infinite or negative rectangles clip everything away rather than nothing.
    const bool usable = std::isfinite(clip.x) && std::isfinite(clip.y) && std::isfinite(clip.width)
        && std::isfinite(clip.height) && clip.width > 0.0f && clip.height > 0.0f;
    if (!usable) {
        return PixelBox{viewport.x, drawable.y - viewport.y - viewport.height, 0, 0};
    }
    // The edges are rounded, not the width: x = 10.4 with width 5.2 ends at 15.6, so the box runs
    // from 10 to 16.
    const int left = clampX(std::floor(clip.x));
    const int right = clampX(std::ceil(clip.x + clip.width));
    const int top = clampY(std::floor(clip.y));
    const int bottom = clampY(std::ceil(clip.y + clip.height));
    if (right <= left || bottom <= top) {
        return PixelBox{viewport.x, drawable.y - viewport.y - viewport.height, 0, 0};
    }
    // Display y runs down and GL y runs up, so the lower edge gives the origin.
    const int glBottom = drawable.y - (viewport.y + bottom);
    return PixelBox{viewport.x + left, glBottom, right - left, bottom - top};
}

} // namespace platform
