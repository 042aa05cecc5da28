#include "bot/InputRecorder.h"

#include "platform/engine/Engine.h"

namespace tarvo {

void InputRecorder::Tick(float /*dt*/)
{
    const std::uint64_t frame = GetEngine().GetClock().FrameCount();
    for (const platform::InputEvent& event : GetEngine().GetInput().EventsThisFrame()) {
        replay->events.push_back({frame, event});
    }
    replay->lastFrame = frame;
}

} // namespace tarvo
