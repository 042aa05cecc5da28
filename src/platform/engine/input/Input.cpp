/*
 * Collects input events and turns them, once per frame, into the state that components poll. Push
 * only appends to the queue; BeginFrame resets the per-frame state, takes over the queue, offers
 * each event to the UI hook and then applies it. The pointer's position, its down state and the
 * over-UI flag carry over between frames.
 */
#include "platform/engine/input/Input.h"

#include "platform/engine/Guarded.h"

#include <utility>

namespace platform {

void Input::Push(InputEvent event)
{
    queue.push_back(std::move(event));
}

bool Input::KeyPressedThisFrame(Key key) const noexcept
{
    return key == Key::Return ? returnPressed : escapePressed;
}

void Input::BeginFrame()
{
    pressedThisFrame = false;
    releasedThisFrame = false;
    returnPressed = false;
    escapePressed = false;
    textThisFrame.clear();
    // Emptied before the swap so that the queue comes back empty; otherwise the last frame's
    // events would be applied again.
    events.clear();
    // Swap so that an event pushed by a hook lands in the next frame, not this loop.
    events.swap(queue);
    for (const InputEvent& event : events) {
        bool takenByUi = false;
        if (uiHook) {
            // If the hook throws, takenByUi is never assigned and the event counts as not taken.
            Guarded("Input hook failed", [this, &event, &takenByUi] { takenByUi = uiHook(event); });
        }
        switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            pointerDown = true;
            pressedThisFrame = true;
            pressOverUi = takenByUi;
            pointerPosition = event.position;
            break;
        case InputEvent::Kind::PointerMove:
            pointerPosition = event.position;
            break;
        case InputEvent::Kind::PointerUp:
            pointerDown = false;
            releasedThisFrame = true;
            pointerPosition = event.position;
            break;
        case InputEvent::Kind::KeyDown:
            (event.key == Key::Return ? returnPressed : escapePressed) = true;
            break;
        case InputEvent::Kind::Text:
            textThisFrame += event.text;
            break;
        }
    }
}

} // namespace platform
