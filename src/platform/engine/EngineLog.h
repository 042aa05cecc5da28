#pragma once

// The engine's own log lines (a hook or task that threw, an asset that failed). They go to
// standard error unless a sink is installed; tests install one to read them.

#include <exception>
#include <functional>
#include <string_view>

namespace platform {

enum class EngineLogLevel { Information, Warning, Error };

class EngineLog {
public:
    using Sink = std::function<void(EngineLogLevel, std::string_view)>;

    static void Information(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // "<context>: <kind>: <message>"
    static void Exception(std::string_view context, const std::exception& error);

    // Replaces the sink; an empty one restores standard error. Returns the previous sink.
    static Sink SetSink(Sink sink);
};

} // namespace platform
