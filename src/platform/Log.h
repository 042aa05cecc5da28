#pragma once

// The game's log: information, warning and error lines on standard error. Safe from any thread;
// logging never throws into the caller.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class LogLevel {
    Info,
    Warning,
    Error,
};

[[nodiscard]] std::string_view LogLevelName(LogLevel level) noexcept;

class Log {
public:
    Log() = delete;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Formatted lines: Log::Warning("SDK session failed: {}", typeName).
    template <typename First, typename... Rest>
    static void Info(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest)
    {
        WriteFormatted(LogLevel::Info, format, std::forward<First>(first), std::forward<Rest>(rest)...);
    }
    template <typename First, typename... Rest>
    static void Warning(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest)
    {
        WriteFormatted(LogLevel::Warning, format, std::forward<First>(first), std::forward<Rest>(rest)...);
    }
    template <typename First, typename... Rest>
    static void Error(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest)
    {
        WriteFormatted(LogLevel::Error, format, std::forward<First>(first), std::forward<Rest>(rest)...);
    }

    static void Write(LogLevel level, std::string_view text) noexcept;
    // Sets the log up now. A process-wide object made after this call is torn down before the
    // log at exit, so its destructor (or a thread it waits for) may still write lines.
    static void KeepUntilExit() noexcept;

private:
    template <typename... Args>
    static void WriteFormatted(LogLevel level, fmt::format_string<Args...> format, Args&&... args) noexcept
    {
        try {
            Write(level, fmt::format(format, std::forward<Args>(args)...));
        } catch (...) {
            // Formatting failed (out of memory, a throwing formatter): the bare pattern still
            // says which line it was.
            const fmt::string_view pattern = format;
            Write(level, std::string_view(pattern.data(), pattern.size()));
        }
    }
};

} // namespace platform
