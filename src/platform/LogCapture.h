#pragma once

// Records every log line, with its level, while it is alive, so tests can check what was logged.
// Several captures may be alive at once (each sees every line); lines from any thread are
// recorded. While a capture that does not echo is alive, lines stay off standard error.

#include "platform/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;

    friend bool operator==(const LogLine&, const LogLine&) = default;
};

class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogLine> Lines() const;
    // Whether a line of this level has exactly this text.
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    // Whether a line of this level contains this text somewhere.
    [[nodiscard]] bool ContainsPart(LogLevel level, std::string_view part) const;
    void Clear();

    // Called by Log for each line.
    void Record(LogLevel level, std::string_view text);
    [[nodiscard]] bool Echoes() const noexcept { return echo; }

private:
    const bool echo;
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

} // namespace platform
