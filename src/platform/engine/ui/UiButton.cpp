/*
 * Turns pointer events into clicks and keeps the target graphic's tint in step with the button's
 * state. A press arms the button only while it is interactable; a release over it calls Click,
 * which checks again because the state can change during the hold.
 */
#include "platform/engine/ui/UiButton.h"

#include "platform/engine/Guarded.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiGraphic.h"
#include "platform/engine/ui/UiRect.h"

#include <algorithm>

namespace platform {

void UiButton::OnCreate()
{
    rect = &UiRect::On(GetNode());
    rect->MutableParts().target = this;
}

void UiButton::OnRemove()
{
    if (rect != nullptr && rect->Parts().target == this) {
        rect->MutableParts().target = nullptr;
    }
}

void UiButton::OnDeactivate()
{
    pressed = false;
}

int UiButton::AddClickListener(Listener listener)
{
    // Ids count up and are not reused when a listener goes, so a stale id removes nothing.
    const int id = nextId++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void UiButton::RemoveClickListener(int id)
{
    std::erase_if(listeners, [id](const Entry& entry) { return entry.id == id; });
}

void UiButton::ClearClickListeners()
{
    listeners.clear();
}

void UiButton::SetInteractable(bool value)
{
    interactable = value;
    // Switching off drops a held press, so switching back on before the release does not produce a
    // click.
    if (!interactable) {
        pressed = false;
    }
    ApplyTint();
}

bool UiButton::IsInteractable() const
{
    return interactable && OpacityGroup::InteractableAt(GetNode());
}

UiGraphic* UiButton::TargetGraphic() const
{
    if (UiGraphic* chosen = target.Get()) {
        return chosen;
    }
    // Null until OnCreate has set the rectangle, unless a target was chosen.
    return rect != nullptr ? rect->Parts().graphic : nullptr;
}

void UiButton::SetTargetGraphic(UiGraphic* graphic)
{
    target = Ref<UiGraphic>(graphic);
    ApplyTint();
}

void UiButton::SetTints(Color normal, Color pressedValue, Color disabled)
{
    normalTint = normal;
    pressedTint = pressedValue;
    disabledTint = disabled;
    ApplyTint();
}

void UiButton::Click()
{
    if (!IsInteractable() || !IsActive()) {
        return;
    }
    // A listener may change the list (a card re-binding its buttons), so run a copy.
    const std::vector<Entry> running = listeners;
    // A listener removed during this loop still runs for this click, and one added waits for the
    // next.
    for (const Entry& entry : running) {
        if (!entry.listener) {
            continue;
        }
        try {
            entry.listener();
        } catch (const std::exception& error) {
            LogFailure("Button click failed", error);
        }
    }
}

void UiButton::OnPointerPress(glm::vec2 /*screenPoint*/)
{
    pressed = IsInteractable();
    ApplyTint();
}

void UiButton::OnPointerRelease(glm::vec2 /*screenPoint*/, bool over)
{
    // The press is cleared before Click, so listeners already see IsPressed as false.
    const bool wasPressed = pressed;
    pressed = false;
    ApplyTint();
    if (wasPressed && over) {
        Click();
    }
}

void UiButton::OnPointerCancel()
{
    pressed = false;
    ApplyTint();
}

void UiButton::LateTick(float /*dt*/)
{
    // Groups above may have changed since the last frame.
    ApplyTint();
}

void UiButton::ApplyTint()
{
    // The graphic is looked up first because IsInteractable needs a node. SetInteractable can run
    // on a button not yet attached, where no graphic is found and the node is left alone.
    if (UiGraphic* graphic = TargetGraphic()) {
        graphic->SetTint(!IsInteractable() ? disabledTint : pressed ? pressedTint : normalTint);
    }
}

} // namespace platform
