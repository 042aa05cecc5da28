/*
 * Registers itself with its node's rectangle and turns a screen size into pixels per canvas unit,
 * from the fixed value or through UiLayout::CanvasScale.
 */
#include "platform/engine/ui/UiScaler.h"

#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/UiRect.h"

namespace platform {

void UiScaler::OnCreate()
{
    rect = &UiRect::On(GetNode());
    rect->MutableParts().scaler = this;
}

void UiScaler::OnRemove()
{
    // Another scaler may hold the slot by now, and its registration must stay.
    if (rect != nullptr && rect->Parts().scaler == this) {
        rect->MutableParts().scaler = nullptr;
    }
}

float UiScaler::ScaleFor(glm::vec2 screenSize) const
{
    if (mode == Mode::Fixed) {
        // Canvas units are pixels divided by the scale, so zero or less falls back to 1.
        return fixedScale > 0 ? fixedScale : 1.0f;
    }
    return UiLayout::CanvasScale(screenSize, referenceSize, match);
}

} // namespace platform
