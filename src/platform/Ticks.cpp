/*
 * Converts between calendar fields, ticks and text, and reads the system clock in the same unit.
 * Both calendar directions go through a day count: whole days are worked out by DaysFromCivil or
 * its inverse CivilFromDays, and the time of day is added or split off with the tick constants.
 * Range checks sit in the outer functions, because the day arithmetic itself assumes a valid date.
 * The clock functions build on each other, local time being the UTC reading plus the zone offset
 * at that instant.
 */
#include "platform/Ticks.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include <ctime>
#include <fmt/format.h>

namespace platform {

namespace {

constexpr bool IsLeapYear(std::int64_t year) noexcept
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table directly.
constexpr int DaysInMonth(std::int64_t year, int month) noexcept
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 0001-01-01 to the given date. The year is shifted to start in March, so the leap
// day falls at the end and every month's start is a fixed formula of its index.
constexpr std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // January and February count as months 10 and 11 of the previous year, so 0001-01-01 becomes
    // year 0, which is the lowest year reached here.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = year / 400; // year >= 0 here, so plain division is floor
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    // The fraction yields the days before each month counted from March: 0 for March, 31 for
    // April, 61 for May, 306 for January.
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 306 days from 0000-03-01 (day 0 of the shifted calendar) to 0001-01-01.
    return era * 146097 + dayOfEra - 306;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// Inverse of DaysFromCivil for days that are not negative.
constexpr CivilDate CivilFromDays(std::int64_t days)
{
    days += 306;
    const std::int64_t era = days / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Taking out the leap days first makes every year 365 days long for the division. On the last
    // day of an era, 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the last term it
    // would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 306 gives 1532 / 153 = 10, which is January, and the next
    // line then gives day 1.
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const auto month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// Ties the header's constants to this arithmetic at compile time, so changing one without the
// other stops the build.
static_assert(DaysFromCivil(1, 1, 1) == 0);
static_assert(DaysFromCivil(1970, 1, 1) * kTicksPerDay == kUnixEpochTicks);
static_assert((DaysFromCivil(9999, 12, 31) + 1) * kTicksPerDay - 1 == kMaxTicks);

} // namespace

std::int64_t TicksFromCalendar(const CalendarTime& time)
{
    // The month is tested before DaysInMonth runs, and the short-circuit keeps a bad month from
    // indexing its table.
    const bool valid = time.year >= 1 && time.year <= 9999 && time.month >= 1 && time.month <= 12
        && time.day >= 1 && time.day <= DaysInMonth(time.year, time.month) && time.hour >= 0 && time.hour < 24
        && time.minute >= 0 && time.minute < 60 && time.second >= 0 && time.second < 60 && time.fraction >= 0
        && time.fraction < kTicksPerSecond;
    if (!valid) {
        throw ArgumentError("The date and time fields are out of range.");
    }
    return DaysFromCivil(time.year, time.month, time.day) * kTicksPerDay + time.hour * kTicksPerHour
        + time.minute * kTicksPerMinute + time.second * kTicksPerSecond + time.fraction;
}

CalendarTime CalendarFromTicks(std::int64_t ticks)
{
    if (ticks < 0 || ticks > kMaxTicks) {
        throw ArgumentError("The ticks are outside the range of dates.");
    }
    const CivilDate date = CivilFromDays(ticks / kTicksPerDay);
    const std::int64_t inDay = ticks % kTicksPerDay;
    return {
        .year = static_cast<int>(date.year),
        .month = date.month,
        .day = date.day,
        .hour = static_cast<int>(inDay / kTicksPerHour),
        .minute = static_cast<int>(inDay % kTicksPerHour / kTicksPerMinute),
        .second = static_cast<int>(inDay % kTicksPerMinute / kTicksPerSecond),
        .fraction = static_cast<int>(inDay % kTicksPerSecond),
    };
}

std::int64_t UtcNowTicks()
{
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) {
        throw IoError("Cannot read the system clock.");
    }
    // The nanoseconds are cut down to whole 100-nanosecond ticks, not rounded.
    return kUnixEpochTicks + static_cast<std::int64_t>(now.tv_sec) * kTicksPerSecond
        + static_cast<std::int64_t>(now.tv_nsec) / 100;
}

std::int64_t LocalOffsetTicks(std::int64_t utcTicks)
{
    const auto seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
    // localtime_r alone may keep the zone it read first; tzset picks up a zone the player
    // changed while the game was running.
    ::tzset();
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        throw IoError("Cannot read the device's time zone.");
    }
    // tm_gmtoff is in seconds east of UTC with daylight saving included, so zones to the west give
    // a negative offset.
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t LocalNowTicks()
{
    // One reading serves both terms, so the offset belongs to the very instant it is added to.
    const std::int64_t utc = UtcNowTicks();
    return utc + LocalOffsetTicks(utc);
}

std::string FormatTicks(std::int64_t ticks)
{
    return FormatInt(ticks);
}

std::optional<std::int64_t> ParseTicks(std::string_view text) noexcept
{
    // Refusing the sign up front also rejects "-0", which would otherwise pass as a number in
    // range.
    if (text.empty() || text.front() == '-') {
        return std::nullopt;
    }
    const std::optional<std::int64_t> ticks = ParseInt64(text);
    if (!ticks || *ticks > kMaxTicks) {
        return std::nullopt;
    }
    return ticks;
}

std::string FormatIso8601Utc(std::int64_t ticks)
{
    const CalendarTime time = CalendarFromTicks(ticks);
    // The Z is appended without any conversion, so the ticks must already be UTC. Padding the
    // fraction to seven digits keeps one tick as .0000001.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", time.year, time.month, time.day,
        time.hour, time.minute, time.second, time.fraction);
}

} // namespace platform
