/*
 * Turns SDL events into the game's input events, merging mouse and touch into a single pointer. A
 * press that is accepted claims the pointer, through mouseDown or finger, and presses from the
 * other source are ignored until it is released. Positions are mapped through the current layout,
 * so the layout must be kept up to date when the window changes.
 */
#include "platform/desktop/DesktopInput.h"

#include <SDL2/SDL.h>

namespace platform {

std::optional<InputEvent> DesktopInput::Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; letting those through
        // would deliver a tap twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || finger) {
            return std::nullopt;
        }
        mouseDown = true;
        return InputEvent::Pointer(InputEvent::Kind::PointerDown,
            layout.WindowToDisplay({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
    case SDL_MOUSEBUTTONUP:
        // A release counts only if its press was accepted, so PointerUp does not arrive alone.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown) {
            return std::nullopt;
        }
        mouseDown = false;
        return InputEvent::Pointer(InputEvent::Kind::PointerUp,
            layout.WindowToDisplay({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
    case SDL_MOUSEMOTION:
        // No button is required, so plain hovering also produces moves.
        if (event.motion.which == SDL_TOUCH_MOUSEID || finger) {
            return std::nullopt;
        }
        return InputEvent::Pointer(InputEvent::Kind::PointerMove,
            layout.WindowToDisplay({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
    case SDL_FINGERDOWN:
        if (finger || mouseDown) {
            return std::nullopt;
        }
        // Remembering the id makes later motion and release events of other fingers fall away.
        finger = event.tfinger.fingerId;
        // SDL gives finger positions as fractions of the window, not pixels, hence the different
        // mapping.
        return InputEvent::Pointer(
            InputEvent::Kind::PointerDown, layout.NormalizedToDisplay({event.tfinger.x, event.tfinger.y}));
    case SDL_FINGERMOTION:
        if (!finger || *finger != event.tfinger.fingerId) {
            return std::nullopt;
        }
        return InputEvent::Pointer(
            InputEvent::Kind::PointerMove, layout.NormalizedToDisplay({event.tfinger.x, event.tfinger.y}));
    case SDL_FINGERUP:
        if (!finger || *finger != event.tfinger.fingerId) {
            return std::nullopt;
        }
        finger.reset();
        return InputEvent::Pointer(
            InputEvent::Kind::PointerUp, layout.NormalizedToDisplay({event.tfinger.x, event.tfinger.y}));
    case SDL_KEYDOWN:
        // Holding a key down gives one KeyDown, not a stream of them.
        if (event.key.repeat != 0) {
            return std::nullopt;
        }
        switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return InputEvent::KeyDown(Key::Return);
        case SDLK_ESCAPE:
        // The system's back key acts as Escape.
        case SDLK_AC_BACK:
            return InputEvent::KeyDown(Key::Escape);
        default:
            return std::nullopt;
        }
    // Typed characters arrive here, separately from the key presses above.
    case SDL_TEXTINPUT: {
        InputEvent text = InputEvent::Text(event.text.text);
        if (text.text.empty()) {
            return std::nullopt;
        }
        return text;
    }
    default:
        return std::nullopt;
    }
}

} // namespace platform
