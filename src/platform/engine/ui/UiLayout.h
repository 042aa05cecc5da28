#pragma once

// The pure arithmetic of the UI: solving a rectangle against its parent, the canvas scale for a
// screen size, rectangle intersection for clipping, and the move from layout space to screen
// pixels. No nodes here, so each rule is testable on its own.

#include "platform/engine/ui/UiLayoutTypes.h"

#include <optional>

namespace platform {

class UiLayout {
public:
    static constexpr float referenceWidth = 720.0f;
    static constexpr float referenceHeight = 1280.0f;
    static constexpr float referenceMatch = 0.5f;

    [[nodiscard]] static UiFrame Solve(const UiFrame& parent, const UiAnchoring& anchoring);

    // The root frame of a canvas over a screen: the canvas's units are pixels divided by `scale`.
    [[nodiscard]] static UiFrame CanvasFrame(glm::vec2 screenSize, float scale);

    // Pixels per canvas unit when scaling with the screen from a reference size: the logarithmic
    // blend of the width and height ratios, `match` 0 following the width only and 1 the height.
    [[nodiscard]] static float CanvasScale(glm::vec2 screenSize,
        glm::vec2 referenceSize = {referenceWidth, referenceHeight}, float match = referenceMatch);

    [[nodiscard]] static std::optional<UiArea> Intersect(const UiArea& a, const UiArea& b);

    // Layout pixels (y up from the bottom) to screen pixels (y down from the top) and back.
    [[nodiscard]] static UiArea FlipY(const UiArea& area, float screenHeight);
    [[nodiscard]] static glm::vec2 FlipY(glm::vec2 point, float screenHeight);

    // Anchors and offsets that make a rectangle cover `area` of its parent's `parentLocal` area
    // exactly (anchors at the fractions, zero offsets): used to follow the screen's safe area.
    [[nodiscard]] static UiAnchoring AnchorsFor(const UiArea& area, const UiArea& parentLocal);
};

} // namespace platform
