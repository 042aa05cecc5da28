#pragma once

// Makes input for tests and the autoplay bot through the same queue the front end fills, so
// simulated taps take exactly the path real ones take. Events apply at the next frame.

#include "platform/engine/input/InputTypes.h"

#include <string>

namespace platform {

class Input;

class InputSimulator {
public:
    explicit InputSimulator(Input& target) noexcept
        : input(&target)
    {
    }

    void PointerDown(glm::vec2 position);
    void PointerMove(glm::vec2 position);
    void PointerUp(glm::vec2 position);
    void PressKey(Key key);
    void TypeText(std::string text);

private:
    Input* input;
};

} // namespace platform
