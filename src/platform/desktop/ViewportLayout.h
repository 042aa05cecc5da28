#pragma once

// Where the game's picture sits in the window, and how window coordinates map to the game's
// screen (Display) coordinates. The game draws at the window's full pixel resolution, so the UI
// follows the window's shape through the Display size; only a window wider than `maxAspect`
// (width / height) gets bars left and right, because a portrait game stretched into a landscape
// strip would put the shelves out of reach. Pointer positions arrive in window points (which
// differ from pixels on high-density screens) or, for touch, normalised to the window.

#include "platform/engine/render/RenderTypes.h"

#include <glm/glm.hpp>

namespace platform {

struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

class ViewportLayout {
public:
    static constexpr float defaultMaxAspect = 0.75f;

    // windowSize: the window in points; drawableSize: its framebuffer in pixels.
    [[nodiscard]] static ViewportLayout Fit(
        glm::ivec2 windowSize, glm::ivec2 drawableSize, float maxAspect = defaultMaxAspect);

    // The game's picture inside the framebuffer, top-left origin, pixels.
    [[nodiscard]] PixelBox Viewport() const noexcept { return viewport; }
    // The same box as glViewport wants it (bottom-left origin).
    [[nodiscard]] PixelBox GlViewport() const noexcept;
    [[nodiscard]] glm::ivec2 DrawableSize() const noexcept { return drawable; }
    // The Display size: the picture's size in pixels.
    [[nodiscard]] glm::ivec2 DisplaySize() const noexcept { return {viewport.width, viewport.height}; }

    [[nodiscard]] glm::vec2 WindowToDisplay(glm::vec2 windowPoint) const noexcept;
    // Touch positions: (0, 0) the window's top-left, (1, 1) its bottom-right.
    [[nodiscard]] glm::vec2 NormalizedToDisplay(glm::vec2 normalized) const noexcept;
    // Whether a display point lies on the picture (not on the bars).
    [[nodiscard]] bool Contains(glm::vec2 displayPoint) const noexcept;

    // A clip rectangle in display pixels as a scissor box in framebuffer pixels (bottom-left
    // origin), rounded outwards and cut to the picture. Empty boxes have zero width or height.
    [[nodiscard]] PixelBox ScissorFor(const ScreenRect& clip) const noexcept;

private:
    glm::ivec2 window{1, 1};
    glm::ivec2 drawable{1, 1};
    PixelBox viewport{0, 0, 1, 1};
};

} // namespace platform
