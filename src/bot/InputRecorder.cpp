#include "bot/InputRecorder.h"

#include "platform/engine/Engine.h"
#include "profile/PlayerData.h"

namespace tarvo {

void InputRecorder::Tick(float /*dt*/)
{
    frames.Step(GetEngine());
    // The sign-in and its terms come before the account opens; a replay answers them itself.
    if (!TarvoIntegration::PlayerData::IsReady()) {
        return;
    }
    for (const platform::InputEvent& event : GetEngine().GetInput().EventsThisFrame()) {
        replay->events.push_back({frames.Frame(), event});
    }
    replay->lastFrame = frames.Frame();
}

} // namespace tarvo
