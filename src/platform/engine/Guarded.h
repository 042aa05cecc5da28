#pragma once

// Inside a frame nothing throws past a component: hooks, callbacks and tasks run through
// Guarded, which logs a failure as "<context>: <kind>: <message>" and lets the frame go on.

#include "platform/Errors.h"
#include "platform/Log.h"

#include <exception>
#include <string_view>
#include <utility>

namespace platform {

inline void LogFailure(std::string_view context, const std::exception& error) noexcept
{
    Log::Error("{}: {}: {}", context, ErrorTypeName(error), error.what());
}

inline void LogFailure(std::string_view context, const std::exception_ptr& error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        LogFailure(context, failure);
    } catch (...) {
        Log::Error("{}: unknown exception", context);
    }
}

// Returns false when the callback threw.
template <class Callback, class... Args>
bool Guarded(std::string_view context, Callback&& callback, Args&&... args) noexcept
{
    try {
        std::forward<Callback>(callback)(std::forward<Args>(args)...);
        return true;
    } catch (const std::exception& error) {
        LogFailure(context, error);
    } catch (...) {
        Log::Error("{}: unknown exception", context);
    }
    return false;
}

} // namespace platform
