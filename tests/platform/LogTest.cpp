/*
 * Checks that a LogCapture records what is logged between its construction and its destruction,
 * with the level and the finished text of each line. The tests log through the static Log
 * functions and then query the capture, so the scope blocks decide which lines it sees. Captures
 * may overlap, and lines may arrive from several threads.
 */
#include "platform/Log.h"
#include "platform/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(LogTest, CaptureRecordsLinesWithTheirLevelWhileAlive)
{
    // Logged with no capture alive, so it must not turn up in the one made next.
    Log::Info("before any capture");
    {
        const LogCapture capture;
        Log::Info("level_complete");
        // The capture holds the text after the placeholders are filled in, not the format string.
        Log::Warning("Payment diagnostic: {}", "purchase_start_uncertain");
        Log::Error("SDK session failed: {} after {} tries", "IoError", 3);
        const std::vector<LogLine> expected = {
            {LogLevel::Info, "level_complete"},
            {LogLevel::Warning, "Payment diagnostic: purchase_start_uncertain"},
            {LogLevel::Error, "SDK session failed: IoError after 3 tries"},
        };
        EXPECT_EQ(capture.Lines(), expected);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Payment diagnostic: purchase_start_uncertain"));
        // The level is part of the match: the same text under another level is not found.
        EXPECT_FALSE(capture.Contains(LogLevel::Info, "Payment diagnostic: purchase_start_uncertain"));
        EXPECT_TRUE(capture.ContainsPart(LogLevel::Error, "IoError"));
        EXPECT_FALSE(capture.ContainsPart(LogLevel::Info, "before any capture"));
    }
    // A new capture starts empty: the old one is gone and saw nothing after its end.
    const LogCapture later;
    EXPECT_TRUE(later.Lines().empty());
}

TEST(LogTest, NestedCapturesEachSeeWhatWasLoggedInTheirLifetime)
{
    const LogCapture outer;
    Log::Info("one");
    {
        const LogCapture inner;
        Log::Info("two");
        // The inner capture sees "two" alone, while the outer one below counts all three, so
        // nesting neither diverts lines nor ends the outer capture.
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    Log::Info("three");
    EXPECT_EQ(outer.Lines().size(), 3u);
}

TEST(LogTest, LinesWithBracesAreWrittenAsGiven)
{
    const LogCapture capture;
    // With no arguments the message must not be parsed as a format, because this text is not a
    // valid one.
    Log::Info("{\"not\":\"a format\"}");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "{\"not\":\"a format\"}"));
}

TEST(LogTest, CaptureTakesLinesFromManyThreads)
{
    const LogCapture capture;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([thread] {
            for (int line = 0; line < 250; ++line) {
                Log::Warning("thread {} line {}", thread, line);
            }
        });
    }
    // Joining first makes the count final: 4 threads of 250 lines give 1000, with none lost.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.Lines().size(), 1000u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "thread 3 line 249"));
}

} // namespace
} // namespace platform
