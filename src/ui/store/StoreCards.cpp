/*
 * Wraps the Theme panel and button builders with the settings that store cards share, so the views
 * pass only place, size, colour and click action.
 */
#include "ui/store/StoreCards.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiLabel.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

namespace tarvo {

namespace StoreCards {

platform::Node& Card(
    platform::Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, platform::Color color)
{
    return Theme::Panel(
        parent, {.name = name, .pos = pos, .size = size, .color = color, .catchesTaps = true, .radius = 26})
        .GetNode();
}

platform::UiLabel& BuyButton(
    platform::Node& card, glm::vec2 pos, glm::vec2 size, std::function<void()> clicked)
{
    platform::UiButton& button = Theme::Button(card,
        {.name = "Buy",
            .pos = pos,
            .size = size,
            .color = BuyColor,
            // Replaced by the price when the card is drawn.
            .caption = "Buy",
            .fontSize = Theme::HeadingSize,
            .clicked = std::move(clicked)});
    // Hands back the label inside the button rather than the button, so a view can keep it and
    // later overwrite "Buy" with the price.
    return *Theme::Caption(button);
}

} // namespace StoreCards

} // namespace tarvo
