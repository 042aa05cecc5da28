#include "platform/engine/Clock.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace platform {

namespace {

std::int64_t UtcTicksNow()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto hundredNs = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now);
    return Clock::UnixEpochTicks + hundredNs.count();
}

std::int64_t LocalOffsetTicks()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * Clock::TicksPerSecond;
}

} // namespace

WallClock WallClock::System()
{
    return WallClock{.utcTicks = [] { return UtcTicksNow(); },
                     .localTicks = [] { return UtcTicksNow() + LocalOffsetTicks(); }};
}

WallClock WallClock::Fixed(std::int64_t utc, std::int64_t local)
{
    return WallClock{.utcTicks = [utc] { return utc; }, .localTicks = [local] { return local; }};
}

Clock::Clock() : wall(WallClock::System()) {}

void Clock::SetTimeScale(float scale) noexcept
{
    timeScale = scale > 0.0f ? scale : 0.0f;
}

std::int64_t Clock::UtcNowTicks() const
{
    return wall.utcTicks ? wall.utcTicks() : UtcTicksNow();
}

std::int64_t Clock::LocalNowTicks() const
{
    return wall.localTicks ? wall.localTicks() : UtcTicksNow() + LocalOffsetTicks();
}

void Clock::SetWallClock(WallClock clock)
{
    wall = std::move(clock);
}

void Clock::BeginFrame(double unscaledSeconds) noexcept
{
    const double real = unscaledSeconds > 0.0 ? unscaledSeconds : 0.0;
    const double scaled = real * static_cast<double>(timeScale);
    unscaledDeltaTime = static_cast<float>(real);
    deltaTime = static_cast<float>(scaled);
    realTime += real;
    gameTime += scaled;
    ++frameCount;
}

} // namespace platform
