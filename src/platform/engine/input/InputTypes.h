#pragma once

// Input as events: the desktop front end turns SDL events into these, InputSimulator makes the
// same ones in tests and in the autoplay bot, and both go through Input::Push.

#include <glm/glm.hpp>

#include <string>

namespace platform {

enum class Key { Return, Escape };

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, Text } kind = Kind::PointerMove;
    glm::vec2 position{0.0f}; // pointer events: screen pixels, origin top-left, y down
    Key key = Key::Return;    // KeyDown
    std::string text;         // Text: UTF-8
};

} // namespace platform
