#pragma once

// Making a screen's node: a rectangle over its parent with the opacity group the view fades,
// hidden and letting taps through until the view is first shown.

#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "session/Theme.h"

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

} // namespace tarvo
