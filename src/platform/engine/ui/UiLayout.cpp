/*
 * Does the rectangle arithmetic of the UI without any state. CanvasScale chooses the pixels per
 * canvas unit, CanvasFrame makes a root frame from such a scale, and Solve derives a child's frame
 * from its parent's, so parents must be solved first. FlipY converts between y-up layout and
 * y-down screen pixels.
 */
#include "platform/engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

UiFrame UiLayout::Solve(const UiFrame& parent, const UiAnchoring& anchoring)
{
    const glm::vec2 parentSize = parent.local.Size();
    // Anchors are fractions of the parent, offsets are units: in a parent 200 wide, anchors 0.5
    // and 1 with offsets 10 and -10 span 110 to 190.
    const glm::vec2 min = parent.local.min + anchoring.lowerAnchor * parentSize + anchoring.lowerOffset;
    const glm::vec2 max = parent.local.min + anchoring.upperAnchor * parentSize + anchoring.upperOffset;
    const glm::vec2 size = max - min;
    const glm::vec2 pivotPoint = min + anchoring.pivot * size + anchoring.displacement;

    UiFrame frame;
    // Local coordinates have the pivot at zero, so scaling leaves it in place: size 80 with pivot
    // 0.5 runs from -40 to 40.
    frame.local.min = -anchoring.pivot * size;
    frame.local.max = frame.local.min + size;
    frame.origin = parent.ToWorld(pivotPoint);
    frame.scale = parent.scale * anchoring.localScale;
    return frame;
}

UiFrame UiLayout::CanvasFrame(glm::vec2 screenSize, float scale)
{
    UiFrame frame;
    const float safeScale = scale > 0 ? scale : 1.0f;
    frame.local.max = screenSize / safeScale;
    frame.scale = glm::vec2(safeScale);
    return frame;
}

float UiLayout::CanvasScale(glm::vec2 screenSize, glm::vec2 referenceSize, float match)
{
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceSize.x <= 0 || referenceSize.y <= 0) {
        return 1.0f;
    }
    const float byWidth = std::log2(screenSize.x / referenceSize.x);
    const float byHeight = std::log2(screenSize.y / referenceSize.y);
    const float blend = std::clamp(match, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give 1, not 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * blend);
}

std::optional<UiArea> UiLayout::Intersect(const UiArea& a, const UiArea& b)
{
    UiArea result{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    // Areas that only touch give an area of zero size, not nullopt.
    if (result.max.x < result.min.x || result.max.y < result.min.y) {
        return std::nullopt;
    }
    return result;
}

UiArea UiLayout::FlipY(const UiArea& area, float screenHeight)
{
    // Flipping swaps the edges, so min.y comes from max.y: on a screen 100 high, 10 to 30 becomes
    // 70 to 90.
    return {{area.min.x, screenHeight - area.max.y}, {area.max.x, screenHeight - area.min.y}};
}

glm::vec2 UiLayout::FlipY(glm::vec2 point, float screenHeight)
{
    return {point.x, screenHeight - point.y};
}

UiAnchoring UiLayout::AnchorsFor(const UiArea& area, const UiArea& parentLocal)
{
    UiAnchoring anchoring;
    const glm::vec2 size = parentLocal.Size();
    // A parent without width or height divides by 1 instead of zero.
    const glm::vec2 safeSize{size.x != 0 ? size.x : 1.0f, size.y != 0 ? size.y : 1.0f};
    anchoring.lowerAnchor = (area.min - parentLocal.min) / safeSize;
    anchoring.upperAnchor = (area.max - parentLocal.min) / safeSize;
    anchoring.lowerOffset = glm::vec2(0.0f);
    anchoring.upperOffset = glm::vec2(0.0f);
    return anchoring;
}

} // namespace platform
