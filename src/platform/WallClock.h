#pragma once

// The wall clocks the game reads (life recovery, reward timers, stored timestamps), behind an
// interface so that tests can set the time and move it on.

#include <atomic>
#include <cstdint>

namespace platform {

class IWallClock {
public:
    virtual ~IWallClock() = default;
    [[nodiscard]] virtual std::int64_t UtcNowTicks() const = 0;
    [[nodiscard]] virtual std::int64_t LocalNowTicks() const = 0;

protected:
    IWallClock() = default;
    IWallClock(const IWallClock&) = default;
    IWallClock& operator=(const IWallClock&) = default;
};

// The device's clock and time zone.
class SystemWallClock final : public IWallClock {
public:
    [[nodiscard]] std::int64_t UtcNowTicks() const override;
    [[nodiscard]] std::int64_t LocalNowTicks() const override;
};

// A clock that stands still until a test sets or advances it. Local time is UTC plus a fixed
// offset. Safe to read from any thread.
class SettableWallClock final : public IWallClock {
public:
    explicit SettableWallClock(std::int64_t utcTicks = 0, std::int64_t localOffsetTicks = 0)
        : utc(utcTicks)
        , offset(localOffsetTicks)
    {
    }

    [[nodiscard]] std::int64_t UtcNowTicks() const override { return utc.load(); }
    [[nodiscard]] std::int64_t LocalNowTicks() const override { return utc.load() + offset.load(); }

    void SetUtc(std::int64_t utcTicks) { utc.store(utcTicks); }
    void SetLocalOffset(std::int64_t localOffsetTicks) { offset.store(localOffsetTicks); }
    void Advance(std::int64_t ticks) { utc.fetch_add(ticks); }

private:
    std::atomic<std::int64_t> utc;
    std::atomic<std::int64_t> offset;
};

// The process's system clock, for callers that are not handed a clock.
[[nodiscard]] const IWallClock& SystemClock();

} // namespace platform
