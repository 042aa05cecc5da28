#include "platform/engine/input/InputSimulator.h"

#include "platform/engine/input/Input.h"

#include <utility>

namespace platform {

namespace {

InputEvent Pointer(InputEvent::Kind kind, glm::vec2 position)
{
    InputEvent event;
    event.kind = kind;
    event.position = position;
    return event;
}

} // namespace

void InputSimulator::PointerDown(glm::vec2 position)
{
    input->Push(Pointer(InputEvent::Kind::PointerDown, position));
}

void InputSimulator::PointerMove(glm::vec2 position)
{
    input->Push(Pointer(InputEvent::Kind::PointerMove, position));
}

void InputSimulator::PointerUp(glm::vec2 position)
{
    input->Push(Pointer(InputEvent::Kind::PointerUp, position));
}

void InputSimulator::PressKey(Key key)
{
    InputEvent event;
    event.kind = InputEvent::Kind::KeyDown;
    event.key = key;
    input->Push(std::move(event));
}

void InputSimulator::TypeText(std::string text)
{
    InputEvent event;
    event.kind = InputEvent::Kind::Text;
    event.text = std::move(text);
    input->Push(std::move(event));
}

} // namespace platform
