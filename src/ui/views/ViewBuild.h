#pragma once

// Making a screen's node: a rectangle over its parent with the opacity group the view fades,
// hidden and letting taps through until the view is first shown.

#include "platform/engine/Node.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

#include <functional>
#include <string>

namespace tarvo {

template <class View, class... Args>
View& MakeView(platform::Node& parent, const std::string& name, Args&&... args)
{
    platform::UiRect& rect = Theme::Fill(parent, {.name = name});
    auto& group = rect.GetNode().AddComponent<platform::OpacityGroup>();
    group.SetOpacity(0.0f);
    group.SetInteractable(false);
    group.SetBlocksTaps(false);
    return rect.GetNode().AddComponent<View>(std::forward<Args>(args)...);
}

// A dimmed full-screen backdrop that stops taps from reaching what lies behind a popup.
inline void Backdrop(platform::Node& view)
{
    Theme::Image(
        view, {.name = "Backdrop", .size = {4000, 4000}, .color = Theme::Backdrop, .catchesTaps = true});
}

// A popup's card over a dimmed backdrop, with its title along the top edge.
inline platform::Node& PopupCard(platform::Node& view, glm::vec2 size, const std::string& title)
{
    Backdrop(view);
    platform::Node& card
        = Theme::Panel(view, {.name = "Card", .size = size, .color = Theme::Card, .catchesTaps = true})
              .GetNode();
    Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .pos = {0, -60},
            .size = {440, 70},
            .text = title,
            .fontSize = Theme::TitleSize,
            .color = Theme::TextDark});
    return card;
}

// A button's action that calls one operation of a view while the view is still there.
template <class View> std::function<void()> Calls(View& view, void (View::*operation)())
{
    const platform::Ref<View> self(view);
    return [self, operation] {
        if (View* target = self.Get()) {
            (target->*operation)();
        }
    };
}

// The red close button in the top right corner of a popup's card.
inline platform::UiButton& CloseButton(platform::Node& card, std::function<void()> clicked)
{
    return Theme::Button(card,
        {.name = "Close",
            .anchor = Theme::TopRight,
            .pos = {-30, -30},
            .size = {68, 68},
            .color = Theme::Badge,
            .caption = "X",
            .clicked = std::move(clicked)});
}

} // namespace tarvo
