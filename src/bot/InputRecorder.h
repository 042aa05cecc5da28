#pragma once

// Keeps every input event that reaches the game, with the frame it arrived in, in a recording
// (ReplayFile) that the program writes out: at each level's end when asked for one file per
// level, and when the run is over. Frames are counted by a ReplayClock (the sign-in's terms
// screen, before the account opens, is answered again on replay).

#include "bot/ReplayClock.h"
#include "bot/ReplayFile.h"
#include "platform/engine/Component.h"

namespace tarvo {

class InputRecorder final : public platform::Component {
public:
    // recording outlives the component (the program owns it).
    explicit InputRecorder(ReplayFile& recording)
        : replay(&recording)
    {
    }

private:
    void Tick(float dt) override;

    ReplayFile* replay;
    ReplayClock frames;
    // The count at the last frame's tick: the events of this frame went in then.
    std::uint64_t lastFrame = 0;
    std::uint64_t lastWait = 0;
};

} // namespace tarvo
