/*
 * Turns an image into at most one quad command, and into none when it is fully transparent or its
 * partial fill is empty.
 */
#include "platform/engine/ui/UiImage.h"

#include <algorithm>

namespace platform {

void UiImage::SetFillAmount(float value) noexcept
{
    fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void UiImage::AppendDraw(const UiDrawContext& context, std::vector<UiDrawCommand>& out)
{
    const Color drawn = DrawColor(context.opacity);
    if (drawn.a <= 0.0f || (fill != UiFill::None && fillAmount <= 0.0f)) {
        return;
    }
    UiDrawCommand& command = AddCommand(context, out);
    command.kind = UiDrawCommand::Kind::Quad;
    command.rect = ScreenAreaOf(context);
    command.color = drawn;
    command.sprite = sprite;
    command.fill = fill;
    // An unfilled image draws whole whatever amount was set; the stored amount counts again once a
    // fill mode is chosen.
    command.fillAmount = fill == UiFill::None ? 1.0f : fillAmount;
    command.fillOrigin = fillOrigin;
    command.fillClockwise = fillClockwise;
    command.clip = context.clip;
}

} // namespace platform
