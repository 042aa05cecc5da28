/*
 * Hands each log line to the live captures first, then to a spdlog logger on standard error unless
 * one of the captures does not echo. Captures enlist themselves in a shared registry, which Write
 * walks under the registry's lock while each capture stores the line under its own. The locks are
 * therefore taken registry first, capture second. Registry and logger are both built on first use,
 * which KeepUntilExit brings forward.
 */
#include "platform/Log.h"

#include "platform/LogCapture.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// The live captures. A capture adds itself on construction and removes itself on destruction,
// both under this lock, so Write never sees a capture that is being destroyed.
struct Captures {
    std::mutex mutex;
    // Plain pointers that own nothing: each capture belongs to the code that created it.
    std::vector<LogCapture*> active;
};

Captures& CaptureRegistry()
{
    static Captures captures;
    return captures;
}

spdlog::logger& Logger()
{
    // Not registered in spdlog's global registry: the game's lines do not depend on what else
    // in the process configures spdlog.
    static const std::shared_ptr<spdlog::logger> logger = [] {
        auto created
            = std::make_shared<spdlog::logger>("tarvo", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        created->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        created->set_level(spdlog::level::info);
        // Info is the lowest level ToSpdlog returns, so each line is flushed as soon as it is
        // written.
        created->flush_on(spdlog::level::info);
        return created;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) noexcept
{
    switch (level) {
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::err;
}

} // namespace

std::string_view LogLevelName(LogLevel level) noexcept
{
    switch (level) {
    case LogLevel::Info:
        return "Info";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    }
    return "Error";
}

void Log::KeepUntilExit() noexcept
{
    (void)CaptureRegistry();
    (void)Logger();
}

void Log::Write(LogLevel level, std::string_view text) noexcept
{
    try {
        bool toStandardError = true;
        {
            Captures& captures = CaptureRegistry();
            const std::lock_guard lock(captures.mutex);
            for (LogCapture* capture : captures.active) {
                capture->Record(level, text);
                // One capture that does not echo silences standard error, but the loop goes on so
                // that the remaining captures still record the line.
                toStandardError = toStandardError && capture->Echoes();
            }
        }
        // The registry lock is already released here, so a slow stream does not hold up captures;
        // the sink does its own locking.
        if (toStandardError) {
            Logger().log(ToSpdlog(level), "{}", text);
        }
    } catch (...) {
        // A log line is never worth breaking the operation that wrote it.
    }
}

LogCapture::LogCapture(bool echoLines)
    : echo(echoLines)
{
    Captures& captures = CaptureRegistry();
    const std::lock_guard lock(captures.mutex);
    // The members are already built at this point, so another thread may call Record as soon as
    // the pointer is listed.
    captures.active.push_back(this);
}

LogCapture::~LogCapture()
{
    Captures& captures = CaptureRegistry();
    const std::lock_guard lock(captures.mutex);
    std::erase(captures.active, this);
}

// Returns a copy, so the caller can go through it while other threads keep recording.
std::vector<LogLine> LogCapture::Lines() const
{
    const std::lock_guard lock(mutex);
    return lines;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    const std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(),
        [&](const LogLine& line) { return line.level == level && line.text == text; });
}

bool LogCapture::ContainsPart(LogLevel level, std::string_view part) const
{
    const std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(part) != std::string::npos;
    });
}

void LogCapture::Clear()
{
    const std::lock_guard lock(mutex);
    lines.clear();
}

// Copies the text, because the view may point into a formatted string that is gone once the
// logging call returns.
void LogCapture::Record(LogLevel level, std::string_view text)
{
    const std::lock_guard lock(mutex);
    lines.push_back({level, std::string(text)});
}

} // namespace platform
