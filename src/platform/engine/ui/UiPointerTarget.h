#pragma once

// What the tap router talks to: the button, the text field, anything that reacts to a press on
// its rectangle. A press goes to the nearest target at or above the graphic that was hit; the
// release says whether the pointer is still over it, and a drag taken over by a scroll view
// cancels the press instead.

#include <glm/vec2.hpp>

namespace platform {

class UiPointerTarget {
public:
    virtual ~UiPointerTarget() = default;

    // Points are screen pixels, origin top-left, y down.
    virtual void OnPointerPress(glm::vec2 screenPoint) = 0;
    virtual void OnPointerRelease(glm::vec2 screenPoint, bool over) = 0;
    virtual void OnPointerCancel() = 0;
};

} // namespace platform
