#pragma once

// Turns SDL's input events into the engine's: the mouse's left button and the first finger on a
// touch screen are the one primary pointer (a second finger is ignored while the first is down,
// and the mouse events SDL makes up from touches are dropped so a tap is not seen twice);
// Return (either Enter key) and Escape (or the phone's back key); typed text. Positions are
// mapped from the window to the game's screen through the current viewport layout.

#include "platform/desktop/ViewportLayout.h"
#include "platform/engine/input/InputTypes.h"

#include <cstdint>
#include <optional>

union SDL_Event;

namespace platform {

class DesktopInput {
public:
    void SetLayout(const ViewportLayout& newLayout) noexcept { layout = newLayout; }
    // The engine event for an SDL event, or nothing when it is not input the game uses.
    [[nodiscard]] std::optional<InputEvent> Translate(const SDL_Event& event);
    [[nodiscard]] bool PointerHeld() const noexcept { return mouseDown || finger.has_value(); }

private:
    ViewportLayout layout = ViewportLayout::Fit({720, 1280}, {720, 1280});
    std::optional<std::int64_t> finger;
    bool mouseDown = false;
};

} // namespace platform
