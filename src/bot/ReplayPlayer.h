#pragma once

// Plays a recording back: each event goes in through InputSimulator one frame before the frame
// it was recorded in (events reach the game at the start of the next frame), and the run stops
// at the recording's last frame. Frames are counted by a ReplayClock, as when it was recorded. The level
// lines come from a LevelObserver on the same node.

#include "bot/LevelObserver.h"
#include "bot/ReplayClock.h"
#include "bot/ReplayFile.h"
#include "platform/engine/Component.h"
#include "platform/engine/input/InputSimulator.h"

#include <memory>

namespace tarvo {

class ReplayPlayer final : public platform::Component {
public:
    ReplayPlayer(ReplayFile recording, LevelObserver::Options lines);

    [[nodiscard]] bool Finished() const noexcept { return finished; }

private:
    void OnCreate() override;
    void Tick(float dt) override;

    ReplayFile replay;
    LevelObserver::Options lineOptions;
    LevelObserver* observer = nullptr;
    std::unique_ptr<platform::InputSimulator> input;
    std::size_t next = 0;
    ReplayClock frames;
    bool finished = false;
};

} // namespace tarvo
