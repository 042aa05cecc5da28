#pragma once

// The wall clock of a recorded or replayed run: its start time plus the real seconds the frame
// loop has counted. On the fixed frame step both runs read the same time at the same frame, so
// lives and timers come out the same.

#include "platform/WallClock.h"
#include "platform/engine/Clock.h"

#include <cstdint>

namespace tarvo {

class RunWallClock final : public platform::IWallClock {
public:
    RunWallClock(const platform::Clock& frames, std::int64_t startUtcTicks, std::int64_t localOffsetTicks)
        : clock(&frames)
        , start(startUtcTicks)
        , offset(localOffsetTicks)
    {
    }

    [[nodiscard]] std::int64_t UtcNowTicks() const override
    {
        // 10,000,000 ticks a second.
        return start + static_cast<std::int64_t>(clock->RealTime() * 1e7);
    }
    [[nodiscard]] std::int64_t LocalNowTicks() const override { return UtcNowTicks() + offset; }

private:
    const platform::Clock* clock;
    std::int64_t start;
    std::int64_t offset;
};

} // namespace tarvo
