/*
 * Awaitable types that park a coroutine on the record of the task now running. A factory such as
 * WaitGame builds the wait, and co_await then asks await_ready whether to go on at once. If not,
 * await_suspend stores the coroutine handle as the resume point, together with the kind of wait
 * and the data needed to judge when it is over. Nothing here resumes a task.
 */
#pragma once

// What a task can wait for. Each wait records itself on the running task; the scheduler checks
// it once per frame. A wait of zero or less seconds, or an Until whose condition already
// holds, does not suspend.

#include "platform/engine/Clock.h"
#include "platform/engine/tasks/TaskScheduler.h"

#include <cassert>
#include <coroutine>
#include <functional>
#include <utility>

namespace platform {

namespace detail {

struct TimeWait {
    double seconds;
    TaskWait kind;

    bool await_ready() const noexcept { return seconds <= 0.0; }
    void await_suspend(std::coroutine_handle<> awaiting) const noexcept
    {
        TaskRecord* record = TaskScheduler::Current();
        assert(record != nullptr && "a task waits only while the scheduler runs it");
        const Clock& clock = record->scheduler->GetClock();
        record->resumePoint = awaiting;
        record->wait = kind;
        // An absolute deadline on the chosen clock: with game time at 12.0, a wait of 1.5 seconds
        // stores 13.5.
        record->until = (kind == TaskWait::GameTime ? clock.GameTime() : clock.RealTime()) + seconds;
    }
    void await_resume() const noexcept { }
};

struct FrameWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) const noexcept
    {
        TaskRecord* record = TaskScheduler::Current();
        assert(record != nullptr && "a task waits only while the scheduler runs it");
        record->resumePoint = awaiting;
        record->wait = TaskWait::Frame;
        record->frame = record->scheduler->GetClock().FrameCount();
    }
    void await_resume() const noexcept { }
};

struct ConditionWait {
    std::function<bool()> predicate;

    // Runs the condition once in the caller; only a false result leads on to await_suspend.
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        TaskRecord* record = TaskScheduler::Current();
        assert(record != nullptr && "a task waits only while the scheduler runs it");
        record->resumePoint = awaiting;
        record->wait = TaskWait::Until;
        // Moved out, which leaves this wait without its condition; that is why this await_suspend
        // is not const.
        record->predicate = std::move(predicate);
    }
    void await_resume() const noexcept { }
};

} // namespace detail

// Only builds the wait; the task does not pause until the result is awaited.
[[nodiscard]] inline detail::TimeWait WaitGame(double seconds) noexcept
{
    return {seconds, detail::TaskWait::GameTime};
}
[[nodiscard]] inline detail::TimeWait WaitReal(double seconds) noexcept
{
    return {seconds, detail::TaskWait::RealTime};
}
[[nodiscard]] inline detail::FrameWait NextFrame() noexcept
{
    return {};
}
[[nodiscard]] inline detail::ConditionWait Until(std::function<bool()> predicate)
{
    return {std::move(predicate)};
}

} // namespace platform
