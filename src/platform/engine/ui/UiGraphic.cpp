#include "platform/engine/ui/UiGraphic.h"

#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/UiRect.h"

namespace platform {

void UiGraphic::OnCreate()
{
    ownerRect = &UiRect::On(GetNode());
    ownerRect->MutableParts().graphic = this;
}

void UiGraphic::OnRemove()
{
    if (ownerRect != nullptr && ownerRect->Parts().graphic == this) {
        ownerRect->MutableParts().graphic = nullptr;
    }
}

Color UiGraphic::DrawColor(float opacity) const noexcept
{
    return {graphicColor.r * graphicTint.r, graphicColor.g * graphicTint.g, graphicColor.b * graphicTint.b,
        graphicColor.a * graphicTint.a * opacity};
}

ScreenRect UiGraphic::ScreenAreaOf(const UiDrawContext& context)
{
    const UiArea area = UiLayout::FlipY(context.frame.World(), context.screenHeight);
    return {area.min.x, area.min.y, area.Width(), area.Height()};
}

} // namespace platform
