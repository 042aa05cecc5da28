#pragma once

// Records of the UI layout. Layout space is y-up with the origin at the bottom-left, like the
// anchors (0, 0) bottom-left to (1, 1) top-right; screen pixels for drawing are converted at the
// very end (top-left origin, y down).

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace platform {

// An axis-aligned rectangle by its corners.
struct UiArea {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    [[nodiscard]] float Width() const noexcept { return max.x - min.x; }
    [[nodiscard]] float Height() const noexcept { return max.y - min.y; }
    [[nodiscard]] glm::vec2 Size() const noexcept { return max - min; }
    [[nodiscard]] glm::vec2 Center() const noexcept { return (min + max) * 0.5f; }
    [[nodiscard]] bool Contains(glm::vec2 point) const noexcept
    {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    [[nodiscard]] bool Empty() const noexcept { return max.x <= min.x || max.y <= min.y; }
};

// How a rectangle sits in its parent: anchors are fractions of the parent's rectangle, offsets are
// added to the anchored corners in the parent's units, and the pivot is the point (as a fraction
// of the rectangle itself) that the local scale keeps in place. The displacement moves the whole
// rectangle afterwards (parent units), without changing its size.
struct UiAnchoring {
    glm::vec2 lowerAnchor{0.5f};
    glm::vec2 upperAnchor{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 lowerOffset{-50.0f};
    glm::vec2 upperOffset{50.0f};
    glm::vec2 localScale{1.0f};
    glm::vec2 displacement{0.0f};
};

// A solved rectangle: `local` in the rectangle's own units, whose (0, 0) is the pivot point, and
// the mapping of those units to pixels (world = origin + scale * local). Children are solved
// against `local`.
struct UiFrame {
    UiArea local;
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};

    [[nodiscard]] glm::vec2 ToWorld(glm::vec2 point) const noexcept { return origin + scale * point; }
    [[nodiscard]] glm::vec2 ToLocal(glm::vec2 world) const noexcept { return (world - origin) / scale; }
    [[nodiscard]] UiArea World() const noexcept { return {ToWorld(local.min), ToWorld(local.max)}; }
};

} // namespace platform
