#include "bot/InputRecorder.h"

#include "platform/engine/Engine.h"
#include "profile/PlayerData.h"

namespace tarvo {

void InputRecorder::Tick(float /*dt*/)
{
    // The sign-in and its terms come before the account opens; a replay answers them itself.
    if (TarvoIntegration::PlayerData::IsReady()) {
        for (const platform::InputEvent& event : GetEngine().GetInput().EventsThisFrame()) {
            replay->events.push_back({lastFrame, lastWait, event});
        }
    }
    frames.Step(GetEngine());
    lastFrame = frames.Frame();
    lastWait = frames.Wait();
    replay->lastFrame = frames.Frame();
}

} // namespace tarvo
