#pragma once

// Frame time for the game: the scaled delta that gameplay uses, the unscaled delta and real
// seconds since start that UI and time-outs use, the time scale, the frame count and the target
// frame rate the game asked for. Real time is the sum of the unscaled deltas the frame loop was
// given, so a headless run is exactly repeatable. Wall-clock readings come from an injectable
// WallClock, as ticks (100 ns since 0001-01-01 00:00:00).

#include <cstdint>
#include <functional>

namespace platform {

struct WallClock {
    std::function<std::int64_t()> utcTicks;
    std::function<std::int64_t()> localTicks;

    // The machine's clock and time zone.
    [[nodiscard]] static WallClock System();
    // A clock that always reads the given instants (tests move them by hand).
    [[nodiscard]] static WallClock Fixed(std::int64_t utc, std::int64_t local);
};

class Clock {
public:
    Clock();

    [[nodiscard]] float DeltaTime() const noexcept { return deltaTime; }
    [[nodiscard]] float UnscaledDeltaTime() const noexcept { return unscaledDeltaTime; }
    // Scaled seconds since start (what WaitGame waits on).
    [[nodiscard]] double GameTime() const noexcept { return gameTime; }
    // Unscaled seconds since start (what WaitReal waits on).
    [[nodiscard]] double RealTime() const noexcept { return realTime; }
    [[nodiscard]] float TimeScale() const noexcept { return timeScale; }
    // A negative scale is taken as 0.
    void SetTimeScale(float scale) noexcept;
    [[nodiscard]] std::uint64_t FrameCount() const noexcept { return frameCount; }
    [[nodiscard]] int TargetFrameRate() const noexcept { return targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) noexcept { targetFrameRate = framesPerSecond; }

    [[nodiscard]] std::int64_t UtcNowTicks() const;
    [[nodiscard]] std::int64_t LocalNowTicks() const;
    void SetWallClock(WallClock clock);

    // The frame loop calls this once at the start of each frame with the real time that passed.
    void BeginFrame(double unscaledSeconds) noexcept;

    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    // Ticks at 1970-01-01 00:00:00 UTC.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

private:
    WallClock wall;
    double gameTime = 0.0;
    double realTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;
};

} // namespace platform
