/*
 * Connects the UI to an engine's drawing and input. Collecting and hit testing both rebuild the
 * tree first, so they work on the current rectangles. A press records the hit rectangle, its
 * target and its scroll view; moving past the threshold hands the press from the target to the
 * scroll view, and release or cancel clears the record. Key and text events go to the focused
 * field instead. Handlers return true for a pointer event the UI used.
 */
#include "platform/engine/ui/UiSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiComponentTypes.h"
#include "platform/engine/ui/UiPointerTarget.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "platform/engine/ui/UiTextField.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Main thread only, like everything in the UI; usually one entry.
std::vector<std::pair<const Engine*, UiSystem*>>& Installed()
{
    // Built on the first call, so its use does not depend on the order in which statics are
    // initialised.
    static std::vector<std::pair<const Engine*, UiSystem*>> systems;
    return systems;
}

} // namespace

UiSystem::UiSystem(Engine& owner)
    : engine(&owner)
{
    auto& systems = Installed();
    // One entry per engine: the newest system takes over, and the replaced one will no longer find
    // itself in the list when it is destroyed.
    std::erase_if(systems, [&owner](const auto& entry) { return entry.first == &owner; });
    systems.emplace_back(&owner, this);
    UiComponentTypes::Register(owner.GetComponentRegistry());
    // Both hooks capture `this`, so the destructor has to clear them while they still belong to
    // this system. It does so through the engine, which must therefore outlive an installed
    // system.
    owner.SetUiCollector([this](FrameDrawList& frame) { Collect(frame); });
    owner.GetInput().SetUiHook([this](const InputEvent& event) { return HandleEvent(event); });
}

UiSystem::~UiSystem()
{
    auto& systems = Installed();
    // A newer system on the same engine keeps its hooks.
    if (std::erase_if(systems, [this](const auto& entry) { return entry.second == this; }) > 0) {
        engine->SetUiCollector({});
        engine->GetInput().SetUiHook({});
    }
}

UiSystem* UiSystem::For(const Engine& engine)
{
    for (const auto& [owner, system] : Installed()) {
        if (owner == &engine) {
            return system;
        }
    }
    return nullptr;
}

void UiSystem::Collect(FrameDrawList& frame)
{
    tree.Rebuild(*engine);
    tree.Draw(frame.ui, &engine->PreviousUiCommands());
}

UiRect* UiSystem::HitTest(glm::vec2 screenPoint)
{
    tree.Rebuild(*engine);
    const UiElement* hit = tree.HitTest(screenPoint);
    return hit != nullptr ? hit->rect : nullptr;
}

void UiSystem::SetFocus(UiTextField* field)
{
    UiTextField* previous = focused.Get();
    // The new field is stored before the old one ends its editing, so code run by EndEditing
    // already meets the new focus. Focusing the same field again does not end its editing.
    focused = Ref<UiTextField>(field);
    if (previous != nullptr && previous != field && previous->IsFocused()) {
        previous->EndEditing();
    }
}

bool UiSystem::HandleEvent(const InputEvent& event)
{
    switch (event.kind) {
    case InputEvent::Kind::PointerDown:
        return PointerDown(event.position);
    case InputEvent::Kind::PointerMove:
        return PointerMove(event.position);
    case InputEvent::Kind::PointerUp:
        return PointerUp(event.position);
    case InputEvent::Kind::KeyDown:
        if (UiTextField* field = focused.Get()) {
            field->ReceiveKey(event.key);
        }
        // Keys stay visible to the game (the gift-code screen also listens for Return).
        return false;
    case InputEvent::Kind::Text:
        if (UiTextField* field = focused.Get()) {
            field->ReceiveText(event.text);
        }
        return false;
    }
    return false;
}

// Returns the rectangle and not the target itself, so that callers can keep a Ref to it and read
// its target slot again at the time of use.
UiRect* UiSystem::TargetAbove(UiRect* rect)
{
    for (UiRect* at = rect; at != nullptr; at = at->ParentRect()) {
        if (at->Parts().target != nullptr) {
            return at;
        }
    }
    return nullptr;
}

// An inactive or non-interactable scroll view is passed over, which lets an outer one take the
// drag.
UiScrollView* UiSystem::ScrollAbove(UiRect* rect)
{
    for (UiRect* at = rect; at != nullptr; at = at->ParentRect()) {
        if (UiScrollView* view = at->Parts().scrollView;
            view != nullptr && view->IsActive() && OpacityGroup::InteractableAt(view->GetNode())) {
            return view;
        }
    }
    return nullptr;
}

void UiSystem::CancelPress()
{
    // The slot is read again because the target may have unregistered since the press.
    if (UiRect* rect = targetRect.Get(); rect != nullptr && rect->Parts().target != nullptr) {
        rect->Parts().target->OnPointerCancel();
    }
    if (UiScrollView* view = scroll.Get(); view != nullptr && dragging) {
        // This ends the drag like a normal release, so a content that glides may still glide on.
        view->EndDrag();
    }
    pressedRect.Reset();
    targetRect.Reset();
    scroll.Reset();
    pressing = false;
    dragging = false;
}

bool UiSystem::PointerDown(glm::vec2 point)
{
    // A press without the release of the one before (a lost touch) cancels that one first.
    if (pressing) {
        CancelPress();
    }
    UiRect* hit = HitTest(point);
    UiRect* target = TargetAbove(hit);
    // Pressing outside the focused field ends its editing, on empty space too, which is why this
    // precedes the return for no hit. The cast gives the field's UiPointerTarget address, the one
    // its slot is compared by.
    if (UiTextField* field = focused.Get(); field != nullptr
        && (target == nullptr || target->Parts().target != static_cast<UiPointerTarget*>(field))) {
        field->EndEditing();
    }
    if (hit == nullptr) {
        return false;
    }
    // The press is recorded before the target is called, so code run from OnPointerPress meets a
    // complete state.
    pressing = true;
    dragging = false;
    pressPoint = point;
    pressedRect = Ref<UiRect>(hit);
    targetRect = Ref<UiRect>(target);
    scroll = Ref<UiScrollView>(ScrollAbove(hit));
    if (target != nullptr) {
        target->Parts().target->OnPointerPress(point);
    }
    // A graphic without a target still takes the press.
    return true;
}

bool UiSystem::PointerMove(glm::vec2 point)
{
    if (!pressing) {
        return false;
    }
    UiScrollView* view = scroll.Get();
    // With no scroll view the press cannot become a drag, and the release alone decides whether it
    // was a tap.
    if (view == nullptr) {
        return true;
    }
    if (!dragging) {
        const glm::vec2 moved = point - pressPoint;
        // Compares squares to avoid a root; a distance of exactly the threshold is still a press.
        if (moved.x * moved.x + moved.y * moved.y <= dragThreshold * dragThreshold) {
            return true;
        }
        // The press becomes a drag: the button under it must not fire on release.
        if (UiRect* rect = targetRect.Get(); rect != nullptr && rect->Parts().target != nullptr) {
            rect->Parts().target->OnPointerCancel();
        }
        targetRect.Reset();
        dragging = true;
        // Starting from the press point makes the Drag below cover the whole distance, so the
        // pixels spent on reaching the threshold are not lost.
        view->BeginDrag(pressPoint);
    }
    view->Drag(point);
    return true;
}

bool UiSystem::PointerUp(glm::vec2 point)
{
    if (!pressing) {
        return false;
    }
    if (dragging) {
        if (UiScrollView* view = scroll.Get()) {
            // Covers the movement between the last move event and the release.
            view->Drag(point);
            view->EndDrag();
        }
    } else if (UiRect* rect = targetRect.Get(); rect != nullptr && rect->Parts().target != nullptr) {
        // Released over the same control: the tap counts.
        const bool over = TargetAbove(HitTest(point)) == rect;
        // `over` comes from a fresh hit test that climbs to the target, so another graphic of the
        // same control counts, while empty space or a different control now on top does not.
        rect->Parts().target->OnPointerRelease(point, over);
    }
    pressedRect.Reset();
    targetRect.Reset();
    scroll.Reset();
    pressing = false;
    dragging = false;
    return true;
}

} // namespace platform
