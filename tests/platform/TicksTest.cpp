/*
 * Checks the conversion between tick counts, calendar fields and text, and the clocks that deliver
 * ticks. One tick is 100 nanoseconds, counted from the start of year 1, and the last accepted tick
 * ends year 9999. A shared table of known instants is checked in both directions, a walk over 400
 * years covers the calendar rules, and fields or ticks outside the range must throw. The clock
 * tests compare the system clock with the operating system, switch the TZ variable for a while to
 * test local offsets, and move a settable clock by hand.
 */
#include "platform/Ticks.h"
#include "platform/WallClock.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// One moment in its three forms, which must convert into one another exactly. The text always has
// seven fraction digits, one for each decimal place of a tick.
struct KnownInstant {
    CalendarTime time;
    std::int64_t ticks;
    const char* iso;
};

const std::vector<KnownInstant>& KnownInstants()
{
    // Built on the first call and kept, so the returned reference stays valid. The entries sit
    // where calendar arithmetic tends to slip: both ends of the range, the leap day of 2000, the
    // end of February in 1900, which has no leap day, and year 4. That one is 3 * 365 + 59 = 1154
    // days after the start, at 864000000000 ticks a day.
    static const std::vector<KnownInstant> instants = {
        {{1, 1, 1, 0, 0, 0, 0}, 0, "0001-01-01T00:00:00.0000000Z"},
        {{1970, 1, 1, 0, 0, 0, 0}, 621355968000000000, "1970-01-01T00:00:00.0000000Z"},
        {{9999, 12, 31, 23, 59, 59, 9999999}, 3155378975999999999, "9999-12-31T23:59:59.9999999Z"},
        {{2026, 12, 23, 3, 0, 0, 0}, 639335916000000000, "2026-12-23T03:00:00.0000000Z"},
        {{2000, 2, 29, 12, 34, 56, 0}, 630874244960000000, "2000-02-29T12:34:56.0000000Z"},
        {{1600, 3, 1, 0, 0, 0, 0}, 504646848000000000, "1600-03-01T00:00:00.0000000Z"},
        {{1900, 2, 28, 23, 59, 59, 0}, 599317055990000000, "1900-02-28T23:59:59.0000000Z"},
        {{2024, 12, 31, 0, 0, 0, 0}, 638712000000000000, "2024-12-31T00:00:00.0000000Z"},
        {{4, 2, 29, 0, 0, 0, 0}, 997056000000000, "0004-02-29T00:00:00.0000000Z"},
        {{1, 1, 1, 0, 0, 0, 1}, 1, "0001-01-01T00:00:00.0000001Z"},
    };
    return instants;
}

TEST(TicksTest, KnownInstantsBothWaysAndAsText)
{
    EXPECT_EQ(kUnixEpochTicks, 621355968000000000);
    EXPECT_EQ(kMaxTicks, 3155378975999999999);
    for (const KnownInstant& instant : KnownInstants()) {
        SCOPED_TRACE(instant.iso);
        EXPECT_EQ(TicksFromCalendar(instant.time), instant.ticks);
        EXPECT_EQ(CalendarFromTicks(instant.ticks), instant.time);
        EXPECT_EQ(FormatIso8601Utc(instant.ticks), instant.iso);
        EXPECT_EQ(FormatTicks(instant.ticks), std::to_string(instant.ticks));
        // Stored ticks must survive being written and read again.
        EXPECT_EQ(ParseTicks(FormatTicks(instant.ticks)), instant.ticks);
    }
}

TEST(TicksTest, EveryDayOfALeapCycleRoundTrips)
{
    // 400 years is the whole Gregorian cycle; walk it a day at a time from 1999-12-31.
    std::int64_t ticks = TicksFromCalendar({1999, 12, 31, 0, 0, 0, 0});
    CalendarTime previous = CalendarFromTicks(ticks);
    // 400 years have 97 leap days, so 400 * 365 + 97 = 146097 steps end on 2399-12-31.
    for (int day = 0; day < 146097; ++day) {
        ticks += kTicksPerDay;
        const CalendarTime next = CalendarFromTicks(ticks);
        ASSERT_EQ(TicksFromCalendar(next), ticks);
        // Each step must either add one to the day or start the next month at day 1. So 2000-02-29
        // may be followed by 2000-03-01, and 2000-12-31 by 2001-01-01, but no day may be skipped
        // or repeated.
        const bool sameMonth
            = next.year == previous.year && next.month == previous.month && next.day == previous.day + 1;
        const bool nextMonth = next.day == 1
            && ((next.year == previous.year && next.month == previous.month + 1)
                || (next.year == previous.year + 1 && next.month == 1 && previous.month == 12));
        ASSERT_TRUE(sameMonth || nextMonth) << FormatIso8601Utc(ticks);
        previous = next;
    }
}

TEST(TicksTest, OutOfRangeFieldsAndTicksAreRefused)
{
    // Each entry breaks one field. 1900 is divisible by 100 but not by 400, so it has no February
    // 29. Second 60 is refused, so leap seconds cannot be expressed, and a fraction of 10000000
    // ticks would already be a full second.
    const CalendarTime bad[] = {
        {0, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0},
        {2023, 2, 29, 0, 0, 0, 0},
        {1900, 2, 29, 0, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0},
        {2024, 1, 1, 0, 0, 60, 0},
        {2024, 1, 1, 0, 0, 0, 10000000},
        {2024, 1, 1, 0, 0, 0, -1},
    };
    for (const CalendarTime& time : bad) {
        EXPECT_THROW(static_cast<void>(TicksFromCalendar(time)), ArgumentError)
            << time.year << "-" << time.month << "-" << time.day;
    }
    // The nearest values outside the range on both sides; 0 and kMaxTicks themselves are accepted.
    EXPECT_THROW(static_cast<void>(CalendarFromTicks(-1)), ArgumentError);
    EXPECT_THROW(static_cast<void>(CalendarFromTicks(kMaxTicks + 1)), ArgumentError);
}

TEST(TicksTest, ParsingStoredTicks)
{
    // 3155378976000000000 is one past kMaxTicks yet fits 64 bits, so it is the range check that
    // must refuse it. The twenty nines do not fit at all and must fail without wrapping.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0", 0},
        {"3155378975999999999", kMaxTicks},
        {"3155378975999999999", 3155378975999999999},
        {"3155378976000000000", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseTicks(text), expected) << '"' << text << '"';
    }
}

TEST(TicksTest, SystemClocksAgreeWithTheOperatingSystem)
{
    // The system time is cut to whole seconds, so the clock is read between two such readings. The
    // upper limit is one second after the later reading, since up to a second may have been cut
    // off.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t utc = UtcNowTicks();
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(utc, kUnixEpochTicks + before * kTicksPerSecond);
    EXPECT_LT(utc, kUnixEpochTicks + (after + 1) * kTicksPerSecond);

    // Local time is UTC moved by the zone's offset, which is whole minutes and under a day.
    const std::int64_t offset = LocalOffsetTicks(utc);
    EXPECT_EQ(offset % kTicksPerMinute, 0);
    EXPECT_LT(offset < 0 ? -offset : offset, kTicksPerDay);
    const std::int64_t local = SystemClock().LocalNowTicks();
    const std::int64_t utcAgain = SystemClock().UtcNowTicks();
    // The two clocks are read one after the other, so their difference is the zone offset only to
    // within the time between the calls. A second is allowed for that.
    EXPECT_NEAR(static_cast<double>(local - utcAgain), static_cast<double>(LocalOffsetTicks(utcAgain)),
        static_cast<double>(kTicksPerSecond));
}

// Restores the process's TZ variable when a test is done with it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // Copies the old value into a string, because the pointer from getenv may no longer hold
        // it once setenv has run.
        if (const char* old = std::getenv("TZ")) {
            previous = old;
        }
        ::setenv("TZ", zone, 1);
    }
    ~ScopedTimeZone()
    {
        // A variable that was not set is removed again rather than set to empty text. The tzset
        // call then makes the C library take up the restored zone.
        if (previous) {
            ::setenv("TZ", previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // A copy would restore the variable a second time, possibly in the middle of another test's
    // zone.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    // Empty when TZ was not set at construction.
    std::optional<std::string> previous;
};

TEST(TicksTest, LocalTimeFollowsTheDeviceZone)
{
    // Noon in mid-January and mid-July, well away from the days when summer time begins or ends.
    const std::int64_t winter = TicksFromCalendar({2026, 1, 15, 12, 0, 0, 0});
    const std::int64_t summer = TicksFromCalendar({2026, 7, 15, 12, 0, 0, 0});
    {
        // POSIX zone strings count west of UTC as positive: this is UTC+05:30, no summer time.
        const ScopedTimeZone zone("IST-5:30");
        // The offset is added to UTC to get local time, so a zone east of UTC is positive. Without
        // summer time both dates give the same value.
        EXPECT_EQ(LocalOffsetTicks(winter), 5 * kTicksPerHour + 30 * kTicksPerMinute);
        EXPECT_EQ(LocalOffsetTicks(summer), 5 * kTicksPerHour + 30 * kTicksPerMinute);
    }
    {
        // UTC-05:00, with summer time (UTC-04:00) from the second Sunday of March to the first
        // of November.
        const ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
        // The offset depends on the instant asked about and not on today's date, so the two differ
        // by an hour within one zone.
        EXPECT_EQ(LocalOffsetTicks(winter), -5 * kTicksPerHour);
        EXPECT_EQ(LocalOffsetTicks(summer), -4 * kTicksPerHour);
    }
}

TEST(TicksTest, SettableClockStandsStillUntilMoved)
{
    // The first argument is the UTC time in ticks, the second the local offset. Local time is
    // their sum, and neither moves with real time.
    SettableWallClock clock(1000, 2 * kTicksPerHour);
    EXPECT_EQ(clock.UtcNowTicks(), 1000);
    EXPECT_EQ(clock.LocalNowTicks(), 1000 + 2 * kTicksPerHour);
    clock.Advance(kTicksPerSecond);
    EXPECT_EQ(clock.UtcNowTicks(), 1000 + kTicksPerSecond);
    // Time and offset are set separately; after both calls local time is one hour behind the new
    // UTC.
    clock.SetUtc(kUnixEpochTicks);
    clock.SetLocalOffset(-kTicksPerHour);
    // Code that knows just the interface must see the same settings.
    const IWallClock& asInterface = clock;
    EXPECT_EQ(asInterface.UtcNowTicks(), kUnixEpochTicks);
    EXPECT_EQ(asInterface.LocalNowTicks(), kUnixEpochTicks - kTicksPerHour);
}

} // namespace
} // namespace platform
