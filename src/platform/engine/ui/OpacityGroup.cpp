/*
 * Records the group in its node's UiRect and works out what a node inherits by climbing its
 * parents, starting at the node itself. Nothing is cached, so a changed group or a moved node
 * counts from the next query. Opacities multiply along the way, while one group switched off
 * settles either flag.
 */
#include "platform/engine/ui/OpacityGroup.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiRect.h"

#include <algorithm>

namespace platform {

void OpacityGroup::OnCreate()
{
    rect = &UiRect::On(GetNode());
    rect->MutableParts().group = this;
}

void OpacityGroup::OnRemove()
{
    // Clears the slot only while it still names this group, so another group's entry survives.
    if (rect != nullptr && rect->Parts().group == this) {
        rect->MutableParts().group = nullptr;
    }
}

void OpacityGroup::SetOpacity(float value) noexcept
{
    opacity = std::clamp(value, 0.0f, 1.0f);
}

float OpacityGroup::OpacityAt(const Node& node)
{
    float result = 1.0f;
    for (const Node* at = &node; at != nullptr; at = at->Parent()) {
        if (const auto* group = at->GetComponent<OpacityGroup>()) {
            // Nested groups at 0.5 and 0.4 give 0.2.
            result *= group->opacity;
        }
    }
    return result;
}

bool OpacityGroup::InteractableAt(const Node& node)
{
    for (const Node* at = &node; at != nullptr; at = at->Parent()) {
        if (const auto* group = at->GetComponent<OpacityGroup>(); group != nullptr && !group->interactable) {
            return false;
        }
    }
    return true;
}

bool OpacityGroup::BlocksTapsAt(const Node& node)
{
    for (const Node* at = &node; at != nullptr; at = at->Parent()) {
        if (const auto* group = at->GetComponent<OpacityGroup>(); group != nullptr && !group->blocksTaps) {
            return false;
        }
    }
    return true;
}

} // namespace platform
