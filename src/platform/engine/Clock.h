#pragma once

// Frame time for the game: the scaled delta that gameplay uses, the unscaled delta and real
// seconds since start that UI and time-outs use, the time scale, the frame count and the target
// frame rate the game asked for. Real time is the sum of the unscaled deltas the frame loop was
// given, so a headless run is exactly repeatable. Wall-clock readings come from an injectable
// IWallClock, as ticks (100 ns since 0001-01-01 00:00:00).

#include <cstdint>

namespace platform {

class IWallClock;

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
    // Borrowed: the clock must outlive the engine (or be replaced first). The system clock by
    // default.
    void SetWallClock(const IWallClock& clock) noexcept { wall = &clock; }
    [[nodiscard]] const IWallClock& GetWallClock() const noexcept { return *wall; }

    // The frame loop calls this once at the start of each frame with the real time that passed.
    void BeginFrame(double unscaledSeconds) noexcept;

private:
    const IWallClock* wall;
    double gameTime = 0.0;
    double realTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;
};

} // namespace platform
