/*
 * Gives drawable components their common ground: a link from the node's rectangle back to the
 * graphic, the final colour, the screen rectangle, and draw commands that reuse the storage of
 * earlier ones.
 */
#include "platform/engine/ui/UiGraphic.h"

#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/UiRect.h"

#include <utility>

namespace platform {

void UiGraphic::OnCreate()
{
    ownerRect = &UiRect::On(GetNode());
    ownerRect->MutableParts().graphic = this;
}

// Clears the link only while it still points here, so a graphic that has since taken over the
// rectangle keeps its own.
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

// The reference points into out, so fill the command before adding another, which may move the
// elements.
UiDrawCommand& UiGraphic::AddCommand(const UiDrawContext& context, std::vector<UiDrawCommand>& out)
{
    UiDrawCommand& command = out.emplace_back();
    UiDrawRecycler* recycler = context.recycler;
    if (recycler == nullptr || recycler->commands == nullptr
        || recycler->next >= recycler->commands->size()) {
        return command;
    }
    // Advancing next lets each old command give up its storage only once.
    UiDrawCommand& old = (*recycler->commands)[recycler->next++];
    // Only the room is taken over: every field still reads as in a new command.
    command.sprite = std::move(old.sprite);
    command.sprite.clear();
    command.glyphs = std::move(old.glyphs);
    command.glyphs.clear();
    command.vertices = std::move(old.vertices);
    command.vertices.clear();
    command.indices = std::move(old.indices);
    command.indices.clear();
    return command;
}

ScreenRect UiGraphic::ScreenAreaOf(const UiDrawContext& context)
{
    const UiArea area = UiLayout::FlipY(context.frame.World(), context.screenHeight);
    return {area.min.x, area.min.y, area.Width(), area.Height()};
}

} // namespace platform
