/*
 * Switches a slider page on or off in a single step by setting opacity, interactability and tap
 * catching together. The group and the rectangle are looked up on the page's own node when first
 * needed and then kept.
 */
#include "ui/views/SliderNode.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiRect.h"

namespace tarvo {

platform::OpacityGroup* SliderNode::Group()
{
    if (!canvasGroup) {
        canvasGroup = GetNode().GetComponent<platform::OpacityGroup>();
    }
    return canvasGroup.Get();
}

platform::UiRect* SliderNode::NodeTransform()
{
    if (!nodeTransform) {
        nodeTransform = GetNode().GetComponent<platform::UiRect>();
    }
    return nodeTransform.Get();
}

void SliderNode::ShowView()
{
    // A page without an opacity group is left as it is.
    if (platform::OpacityGroup* group = Group()) {
        group->SetOpacity(1.0f);
        group->SetInteractable(true);
        group->SetBlocksTaps(true);
    }
}

void SliderNode::HideView()
{
    if (platform::OpacityGroup* group = Group()) {
        group->SetOpacity(0.0f);
        group->SetInteractable(false);
        group->SetBlocksTaps(false);
    }
}

} // namespace tarvo
