#pragma once

// Keeps every input event that reaches the game, with the frame it arrived in, in a recording
// (ReplayFile) that the program writes out: at each level's end when asked for one file per
// level, and when the run is over.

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
};

} // namespace tarvo
