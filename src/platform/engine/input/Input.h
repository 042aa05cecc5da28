#pragma once

// The input state components read during a frame. Events queue up between frames (Push) and
// are applied at the start of the next frame, in order, so a press and a release inside one
// frame are both seen. Before an event changes the state it is offered to the UI hook; a press
// the UI takes is still reported, flagged as over the UI, so the board ignores taps on buttons.

#include "platform/engine/input/InputTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Input {
public:
    // Queues an event for the next frame.
    void Push(InputEvent event);

    [[nodiscard]] bool PointerDown() const noexcept { return pointerDown; }
    [[nodiscard]] bool PointerPressedThisFrame() const noexcept { return pressedThisFrame; }
    [[nodiscard]] bool PointerReleasedThisFrame() const noexcept { return releasedThisFrame; }
    [[nodiscard]] glm::vec2 PointerPosition() const noexcept { return pointerPosition; }
    // The last press went to a UI element.
    [[nodiscard]] bool PressOverUi() const noexcept { return pressOverUi; }
    [[nodiscard]] bool KeyPressedThisFrame(Key key) const noexcept;
    // Text typed during this frame (UTF-8).
    [[nodiscard]] const std::string& TextThisFrame() const noexcept { return textThisFrame; }
    // The events applied this frame, in order.
    [[nodiscard]] const std::vector<InputEvent>& EventsThisFrame() const noexcept { return events; }

    // Offered each event first; returns true when the UI takes it.
    void SetUiHook(std::function<bool(const InputEvent&)> hook) { uiHook = std::move(hook); }

    // The frame loop: applies the queued events.
    void BeginFrame();

private:
    std::vector<InputEvent> queue;
    std::vector<InputEvent> events;
    std::function<bool(const InputEvent&)> uiHook;
    std::string textThisFrame;
    glm::vec2 pointerPosition{0.0f};
    bool pointerDown = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool pressOverUi = false;
    bool returnPressed = false;
    bool escapePressed = false;
};

} // namespace platform
