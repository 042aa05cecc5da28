#include "bot/InputRecorder.h"

#include "platform/engine/Engine.h"

namespace tarvo {

void InputRecorder::Tick(float /*dt*/)
{
    frames.Step(GetEngine());
    for (const platform::InputEvent& event : GetEngine().GetInput().EventsThisFrame()) {
        replay->events.push_back({frames.Frame(), event});
    }
    replay->lastFrame = frames.Frame();
}

} // namespace tarvo
