#pragma once

// One page of the home slider. Pages switch at once, without a fade: the slide itself is the
// transition.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform {
class OpacityGroup;
class UiRect;
} // namespace platform

namespace tarvo {

class SliderNode : public platform::Component {
public:
    // The page's opacity group; when unset, the group on the page's own node.
    platform::Ref<platform::OpacityGroup> canvasGroup;
    // The page's rectangle, moved sideways by the slider; when unset, the page's own rectangle.
    platform::Ref<platform::UiRect> nodeTransform;

    virtual void InitView() = 0;
    // Opaque, interactable and catching taps.
    virtual void ShowView();
    // Transparent, not interactable, letting taps through.
    virtual void HideView();

    [[nodiscard]] platform::UiRect* NodeTransform();

protected:
    [[nodiscard]] platform::OpacityGroup* Group();
};

} // namespace tarvo
