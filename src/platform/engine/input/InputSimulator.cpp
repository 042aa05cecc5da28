/*
 * Wraps each simulated action in an InputEvent and pushes it to the Input queue. Nothing changes
 * until Input::BeginFrame applies it, and a full tap takes a PointerDown followed by a PointerUp.
 */
#include "platform/engine/input/InputSimulator.h"

#include "platform/engine/input/Input.h"

#include <utility>

namespace platform {

void InputSimulator::PointerDown(glm::vec2 position)
{
    input->Push(InputEvent::Pointer(InputEvent::Kind::PointerDown, position));
}

void InputSimulator::PointerMove(glm::vec2 position)
{
    input->Push(InputEvent::Pointer(InputEvent::Kind::PointerMove, position));
}

void InputSimulator::PointerUp(glm::vec2 position)
{
    input->Push(InputEvent::Pointer(InputEvent::Kind::PointerUp, position));
}

void InputSimulator::PressKey(Key key)
{
    input->Push(InputEvent::KeyDown(key));
}

void InputSimulator::TypeText(std::string text)
{
    input->Push(InputEvent::Text(std::move(text)));
}

} // namespace platform
