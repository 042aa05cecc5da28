/*
 * Builds the pieces that the home pages are put together from, using Theme's panels, images and
 * labels. The functions keep no state: each adds nodes under the parent it is given, and those the
 * caller has to update later return the part that changes.
 */
#include "ui/home/HomeParts.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

namespace tarvo {

namespace HomeParts {

namespace {

// Wood colours the base and the lid, band the upright strap; the lock takes its gold from the
// theme.
constexpr platform::Color kChestWood{0.62f, 0.38f, 0.18f, 1.0f};
constexpr platform::Color kChestBand{0.95f, 0.75f, 0.25f, 1.0f};

} // namespace

platform::Node& Page(platform::Node& slider, const std::string& name)
{
    platform::UiRect& rect = Theme::Fill(slider, {.name = name});
    rect.GetNode().AddComponent<platform::OpacityGroup>();
    return rect.GetNode();
}

// Makes two siblings at the same position, the track first and the fill after it. A radius of half
// the height rounds the track's ends fully. The fill is 8 units smaller each way, so a 380 by 34
// bar gets a 372 by 26 fill with a rim of 4 units around it. It starts empty, and callers move it
// with SetFillAmount.
platform::UiImage& Bar(
    platform::Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, platform::Color color)
{
    Theme::Panel(parent,
        {.name = name + "Track", .pos = pos, .size = size, .color = Theme::BarTrack, .radius = size.y / 2});
    platform::UiImage& fill
        = Theme::Image(parent, {.name = name, .pos = pos, .size = size - glm::vec2(8, 8), .color = color});
    fill.SetFill(platform::UiFill::Horizontal);
    fill.SetFillAmount(0.0f);
    return fill;
}

// The parts are placed from the picture's centre and overlap, so no gap shows: the base reaches
// from -48 up to 12 and the lid from 8 to 44. Band and lock are added last, to lie over the wood.
void ChestPicture(platform::Node& parent, glm::vec2 pos)
{
    platform::Node& chest
        = Theme::Rect(parent, {.name = "Picture", .pos = pos, .size = {110, 100}}).GetNode();
    Theme::Panel(
        chest, {.name = "Base", .pos = {0, -18}, .size = {110, 60}, .color = kChestWood, .radius = 8});
    Theme::Panel(
        chest, {.name = "Lid", .pos = {0, 26}, .size = {114, 36}, .color = kChestWood, .radius = 14});
    Theme::Panel(chest, {.name = "Band", .pos = {0, 0}, .size = {22, 96}, .color = kChestBand, .radius = 4});
    Theme::Panel(chest, {.name = "Lock", .pos = {0, 4}, .size = {30, 30}, .color = Theme::Gold, .radius = 6});
}

// Passes the scroll view back through the scroll parameter, which is overwritten whatever it held.
platform::UiRect& ScrollList(
    platform::Node& page, const std::string& name, float bottom, float top, platform::UiScrollView*& scroll)
{
    platform::UiRect& viewport = Theme::Fill(page, {.name = name});
    // The upper offset is negative because it points down from the page's upper edge. With bottom
    // 120 and top 150 the viewport starts 120 units above the lower edge and ends 150 below the
    // upper one.
    viewport.SetOffsets({0, bottom}, {0, -top});
    // An invisible image: the whole viewport takes the drag, between the rows too.
    viewport.GetNode().AddComponent<platform::UiImage>().SetColor(Theme::Clear);
    scroll = &viewport.GetNode().AddComponent<platform::UiScrollView>();
    scroll->SetHorizontal(false);
    platform::UiRect& content = Theme::Rect(viewport.GetNode(), {.name = "Content"});
    // Full width, fixed to the viewport's upper edge, with the pivot there too, so that added
    // height grows downwards. Both anchors share one y and the offsets are zero, so the height is
    // 0 until the caller sets it to fit the rows.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetOffsets({0, 0}, {0, 0});
    scroll->SetContent(&content);
    return content;
}

void Heading(platform::Node& page, const std::string& text)
{
    Theme::Label(page,
        {.name = "Heading",
            .anchor = Theme::Top,
            .pos = {0, -60},
            .size = {640, 90},
            .text = text,
            .fontSize = Theme::TitleSize,
            .color = Theme::TextDark});
}

} // namespace HomeParts

} // namespace tarvo
