/*
 * Feeds a recording back through the input simulator. OnCreate sets up the simulator and the
 * observer; from then on a tick updates the observer, steps the frame counter, publishes the count
 * in the shared progress and sends the events that are due.
 */
#include "bot/ReplayPlayer.h"

#include "platform/engine/Engine.h"

#include <tuple>

namespace tarvo {

ReplayPlayer::ReplayPlayer(
    ReplayFile recording, LevelObserver::Options lines, std::shared_ptr<Progress> shared)
    : replay(std::move(recording))
    , lineOptions(std::move(lines))
    , progress(std::move(shared))
{
    progress->lastFrame = replay.lastFrame;
}

void ReplayPlayer::OnCreate()
{
    input = std::make_unique<platform::InputSimulator>(GetEngine().GetInput());
    observer = &GetNode().AddComponent<LevelObserver>(lineOptions);
}

void ReplayPlayer::Tick(float /*dt*/)
{
    if (progress->finished) {
        return;
    }
    observer->Update();
    frames.Step(GetEngine());
    const std::uint64_t frame = frames.Frame();
    progress->frame = frame;
    // Tested before the events go in, so those stamped with the last frame are not sent. The
    // finished flag turns later ticks into no-ops until the quit takes effect.
    if (frame >= replay.lastFrame) {
        progress->finished = true;
        observer->Finish();
        GetEngine().GetApp().Quit();
        return;
    }
    // What went in at this count when it was recorded goes in now (and anything late with it).
    while (next < replay.events.size()
        && std::tie(replay.events[next].frame, replay.events[next].wait)
            <= std::make_tuple(frame, frames.Wait())) {
        // At 40/3 events stamped 39/9 or 40/2 go in, while 40/4 and 41/0 stay for a later tick.
        const platform::InputEvent& event = replay.events[next++].event;
        using Kind = platform::InputEvent::Kind;
        switch (event.kind) {
        case Kind::PointerDown:
            input->PointerDown(event.position);
            break;
        case Kind::PointerMove:
            input->PointerMove(event.position);
            break;
        case Kind::PointerUp:
            input->PointerUp(event.position);
            break;
        case Kind::KeyDown:
            input->PressKey(event.key);
            break;
        case Kind::Text:
            input->TypeText(event.text);
            break;
        }
    }
}

} // namespace tarvo
