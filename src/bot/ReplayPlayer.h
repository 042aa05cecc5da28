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
    // How far the playback got, shared with whoever started it: a run that stops before the
    // recording's last frame (window closed, game quit early) did less than the recording.
    struct Progress {
        std::uint64_t frame = 0;
        std::uint64_t lastFrame = 0;
        bool finished = false;
    };

    ReplayPlayer(ReplayFile recording, LevelObserver::Options lines,
        std::shared_ptr<Progress> progress = std::make_shared<Progress>());

    [[nodiscard]] bool Finished() const noexcept { return progress->finished; }

private:
    void OnCreate() override;
    void Tick(float dt) override;

    ReplayFile replay;
    LevelObserver::Options lineOptions;
    LevelObserver* observer = nullptr;
    std::unique_ptr<platform::InputSimulator> input;
    std::size_t next = 0;
    ReplayClock frames;
    std::shared_ptr<Progress> progress;
};

} // namespace tarvo
