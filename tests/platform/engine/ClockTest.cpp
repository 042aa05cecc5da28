/*
 * Checks that frame steps feed game time and real time separately, and that date readings come
 * from a replaceable wall clock.
 */
#include "platform/Ticks.h"
#include "platform/WallClock.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ClockTest, FramesAddScaledAndRealTimeSeparately)
{
    Engine engine;
    Clock& clock = engine.GetClock();
    clock.SetTargetFrameRate(60);
    engine.Step(0.5);
    clock.SetTimeScale(0.5f);
    engine.Step(0.5);
    clock.SetTimeScale(-3.0f);
    engine.Step(0.5);
    engine.Step(-1.0); // a clock that went backwards adds nothing

    EXPECT_EQ(clock.FrameCount(), 4u);
    EXPECT_DOUBLE_EQ(clock.RealTime(), 1.5);
    // Game time adds 0.5 * 1, then 0.5 * 0.5, then nothing because the scale of -3 is held at 0.
    // Real time ignores the scale, and the negative step still counts as a frame.
    EXPECT_DOUBLE_EQ(clock.GameTime(), 0.75);
    EXPECT_EQ(clock.TimeScale(), 0.0f);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_EQ(clock.UnscaledDeltaTime(), 0.0f);
    EXPECT_EQ(clock.TargetFrameRate(), 60);
}

TEST(ClockTest, WallClockReadingsComeFromTheInjectedClock)
{
    Engine engine;
    const SettableWallClock wall(kUnixEpochTicks + 5 * kTicksPerSecond, 2 * kTicksPerHour);
    engine.GetClock().SetWallClock(wall);
    EXPECT_EQ(engine.GetClock().UtcNowTicks(), kUnixEpochTicks + 5 * kTicksPerSecond);
    // Local time is the UTC reading plus the clock's two-hour offset.
    EXPECT_EQ(engine.GetClock().LocalNowTicks(), kUnixEpochTicks + 5 * kTicksPerSecond + 2 * kTicksPerHour);
}

} // namespace
} // namespace platform
