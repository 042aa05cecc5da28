/*
 * Draws a gift box from coloured panels and moves its lid when a named boolean is set. The lid's
 * ribbon and bow are children of the lid, so one tween on it carries them along. SetBool stores
 * the flag that GetBool reports.
 */
#include "ui/rewards/GiftBox.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

namespace tarvo {

namespace {

constexpr platform::Color kBoxColor{0.86f, 0.24f, 0.30f, 1.0f};
constexpr platform::Color kLidColor{0.95f, 0.34f, 0.38f, 1.0f};
constexpr float kLidLift = 90.0f;

} // namespace

GiftBox& GiftBox::Create(platform::Node& parent)
{
    platform::Node& root
        = Theme::Rect(parent, {.name = "GiftBox", .pos = {0, 40}, .size = {260, 260}}).GetNode();
    auto& box = root.AddComponent<GiftBox>();
    platform::Node& body = Theme::Panel(
        root, {.name = "Body", .pos = {0, -40}, .size = {220, 170}, .color = kBoxColor, .radius = 14})
                               .GetNode();
    Theme::Panel(body, {.name = "Ribbon", .size = {40, 170}, .color = Theme::Gold, .radius = 4});
    platform::Node& lid = Theme::Panel(
        root, {.name = "Lid", .pos = {0, 65}, .size = {250, 56}, .color = kLidColor, .radius = 12})
                              .GetNode();
    Theme::Panel(lid, {.name = "Ribbon", .size = {44, 56}, .color = Theme::Gold, .radius = 4});
    Theme::Panel(
        lid, {.name = "BowLeft", .pos = {-34, 44}, .size = {60, 40}, .color = Theme::Gold, .radius = 20});
    Theme::Panel(
        lid, {.name = "BowRight", .pos = {34, 44}, .size = {60, 40}, .color = Theme::Gold, .radius = 20});
    // The lid is the one part kept, since it alone moves later.
    box.lid = &lid;
    return box;
}

bool GiftBox::GetBool(std::string_view parameter) const
{
    // Another name gives false, even while the box is open.
    return parameter == OpenParameter && open;
}

void GiftBox::SetBool(std::string_view parameter, bool value)
{
    // Without a lid the flag stays unchanged too, so GetBool keeps its former answer.
    if (parameter != OpenParameter || !lid) {
        return;
    }
    open = value;
    platform::Tweens& tweens = GetEngine().GetTweens();
    // A move still running is stopped first; otherwise opening and closing in quick succession
    // would leave two tweens pulling at the lid.
    tweens.Kill(lid.Get());
    tweens.LocalMove(*lid, {value ? 30.0f : 0.0f, value ? kLidLift : 0.0f, 0.0f}, LidSeconds)
        .SetEase(platform::Ease::OutQuad);
}

} // namespace tarvo
