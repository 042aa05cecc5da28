/*
 * Passes each log call through Write, which hands the line to the installed sink or, when there is
 * none, prints it to standard error with a level prefix. The sink is the one piece of shared state
 * and is read and replaced only under a mutex, so it can be swapped while other threads log.
 */
#include "platform/engine/EngineLog.h"

#include "platform/Errors.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace platform {

namespace {

std::mutex& SinkLock()
{
    static std::mutex lock;
    return lock;
}

EngineLog::Sink& CurrentSink()
{
    static EngineLog::Sink sink;
    return sink;
}

void Write(EngineLogLevel level, std::string_view message)
{
    // Copied under the lock but called after it is released: the mutex is not recursive, so a sink
    // that logs or calls SetSink would otherwise deadlock.
    EngineLog::Sink sink;
    {
        const std::lock_guard guard(SinkLock());
        sink = CurrentSink();
    }
    if (sink) {
        sink(level, message);
        return;
    }
    const char* prefix = level == EngineLogLevel::Information ? "info"
                         : level == EngineLogLevel::Warning   ? "warning"
                                                              : "error";
    // A string_view need not end in a zero, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

} // namespace

void EngineLog::Information(std::string_view message)
{
    Write(EngineLogLevel::Information, message);
}

void EngineLog::Warning(std::string_view message)
{
    Write(EngineLogLevel::Warning, message);
}

void EngineLog::Error(std::string_view message)
{
    Write(EngineLogLevel::Error, message);
}

void EngineLog::Exception(std::string_view context, const std::exception& error)
{
    std::string line(context);
    line += ": ";
    line += ErrorTypeName(error);
    line += ": ";
    line += error.what();
    Write(EngineLogLevel::Error, line);
}

EngineLog::Sink EngineLog::SetSink(Sink sink)
{
    const std::lock_guard guard(SinkLock());
    return std::exchange(CurrentSink(), std::move(sink));
}

} // namespace platform
