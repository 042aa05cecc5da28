/*
 * Adds up scaled and real time from the deltas that BeginFrame is given, and passes wall-clock
 * questions on to the injected clock.
 */
#include "platform/engine/Clock.h"

#include "platform/WallClock.h"

namespace platform {

Clock::Clock()
    : wall(&SystemClock())
{
}

void Clock::SetTimeScale(float scale) noexcept
{
    timeScale = scale > 0.0f ? scale : 0.0f;
}

std::int64_t Clock::UtcNowTicks() const
{
    return wall->UtcNowTicks();
}

std::int64_t Clock::LocalNowTicks() const
{
    return wall->LocalNowTicks();
}

void Clock::BeginFrame(double unscaledSeconds) noexcept
{
    // Negative and NaN deltas both fail this test and count as 0, so time cannot run backwards.
    const double real = unscaledSeconds > 0.0 ? unscaledSeconds : 0.0;
    const double scaled = real * static_cast<double>(timeScale);
    unscaledDeltaTime = static_cast<float>(real);
    deltaTime = static_cast<float>(scaled);
    realTime += real;
    gameTime += scaled;
    ++frameCount;
}

} // namespace platform
