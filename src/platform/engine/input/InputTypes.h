#pragma once

// Input as events: the desktop front end turns SDL events into these, InputSimulator makes the
// same ones in tests and in the autoplay bot, and both go through Input::Push.

#include <glm/glm.hpp>

#include <string>
#include <utility>

namespace platform {

enum class Key { Return, Escape };

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, Text } kind = Kind::PointerMove;
    glm::vec2 position{0.0f}; // pointer events: screen pixels, origin top-left, y down
    Key key = Key::Return; // KeyDown
    std::string text; // Text: UTF-8

    // The desktop front end and InputSimulator build their events through these, so both make
    // exactly the same ones.
    static InputEvent Pointer(Kind pointerKind, glm::vec2 at)
    {
        InputEvent event;
        event.kind = pointerKind;
        event.position = at;
        return event;
    }
    static InputEvent KeyDown(Key pressed)
    {
        InputEvent event;
        event.kind = Kind::KeyDown;
        event.key = pressed;
        return event;
    }
    static InputEvent Text(std::string typed)
    {
        InputEvent event;
        event.kind = Kind::Text;
        event.text = std::move(typed);
        return event;
    }
};

} // namespace platform
