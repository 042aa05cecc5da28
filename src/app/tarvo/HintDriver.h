#pragma once

// For a look at the hint's flight (--hint-at S): once a level is in play, waits S game seconds
// and runs the hint on its board, whatever the level's booster lock or the player's stock, and
// ends the run 0.3 s later, with the hinted wares lined up at the collection point (so
// --screenshot shows where they went). It presses nothing and spends nothing; the hint itself runs as the
// booster would.

#include "platform/engine/Component.h"

namespace tarvo {

class HintDriver final : public platform::Component {
public:
    explicit HintDriver(double seconds);

private:
    void Tick(float dt) override;

    // Game seconds from the hint to the end of the run: the wares have just reached the collection
    // point (a quarter of a second) and wait there until they go (a second).
    static constexpr double kLookAfter = 0.3;

    double seconds;
    double inPlay = 0.0;
    bool done = false;
};

} // namespace tarvo
