/*
 * Forwards the system clock to the Ticks functions and shares one instance, built on first use.
 */
#include "platform/WallClock.h"

#include "platform/Ticks.h"

namespace platform {

std::int64_t SystemWallClock::UtcNowTicks() const
{
    // The qualifier matters: the bare name would find this member and recurse.
    return platform::UtcNowTicks();
}

std::int64_t SystemWallClock::LocalNowTicks() const
{
    return platform::LocalNowTicks();
}

const IWallClock& SystemClock()
{
    static const SystemWallClock clock;
    return clock;
}

} // namespace platform
