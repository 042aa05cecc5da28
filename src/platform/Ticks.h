#pragma once

// Clock readings as the profile keeps them: 100-nanosecond ticks counted from
// 0001-01-01 00:00:00 in the proleptic Gregorian calendar, stored as decimal text. Ticks carry no
// time zone; UtcNowTicks and LocalNowTicks read the same instant on two different wall clocks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::int64_t kTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
// 1970-01-01 00:00:00.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999, the last representable instant.
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

// A moment split into calendar fields; fraction is the ticks within the second (0 to 9999999).
struct CalendarTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0;

    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

// ArgumentError when a field is out of its range (year 1 to 9999, a day the month has, ...).
[[nodiscard]] std::int64_t TicksFromCalendar(const CalendarTime& time);
// ArgumentError when ticks is outside 0 to kMaxTicks.
[[nodiscard]] CalendarTime CalendarFromTicks(std::int64_t ticks);

// The current instant on the UTC clock and on the device's own clock (its time zone and
// daylight saving time applied).
[[nodiscard]] std::int64_t UtcNowTicks();
[[nodiscard]] std::int64_t LocalNowTicks();
// The device's offset from UTC at the given UTC instant, in ticks.
[[nodiscard]] std::int64_t LocalOffsetTicks(std::int64_t utcTicks);

// Ticks as stored: plain decimal digits ("638712345678901234").
[[nodiscard]] std::string FormatTicks(std::int64_t ticks);
// Stored ticks back: decimal digits only, within 0 to kMaxTicks; nullopt otherwise.
[[nodiscard]] std::optional<std::int64_t> ParseTicks(std::string_view text) noexcept;
// "2026-12-23T03:00:00.0000000Z": ISO 8601 with seven fractional digits, for UTC readings.
[[nodiscard]] std::string FormatIso8601Utc(std::int64_t ticks);

} // namespace platform
