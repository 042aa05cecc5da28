#pragma once

// A step-wise task: a C++20 coroutine that returns Task and waits with
//   co_await WaitGame(seconds);   scaled game time (stops while the time scale is 0)
//   co_await WaitReal(seconds);   unscaled real time
//   co_await NextFrame();
//   co_await Until([] { return done; });
//   co_await OtherTask();         runs another task as a step of this one
// A task does nothing until a component starts it (Component::StartTask); from then on it is
// owned by that component and stops with it. An exception that leaves the task is logged and
// ends it; the frame goes on.

#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) const noexcept
        {
            auto next = finished.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept { }
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() noexcept { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept { }
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Task() = default;
    Task(Task&& other) noexcept
        : handle(std::exchange(other.handle, {}))
    {
    }
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            Destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Destroy(); }

    [[nodiscard]] bool IsValid() const noexcept { return static_cast<bool>(handle); }

    // Awaiting a task inside another runs it to its end; its error passes to the awaiting task.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        handle.promise().continuation = awaiting;
        return handle;
    }
    void await_resume() const
    {
        if (handle && handle.promise().error) {
            std::rethrow_exception(handle.promise().error);
        }
    }

    // The scheduler takes the coroutine over when the task starts.
    [[nodiscard]] Handle Release() noexcept { return std::exchange(handle, {}); }

private:
    explicit Task(Handle coroutine) noexcept
        : handle(coroutine)
    {
    }
    void Destroy() noexcept
    {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }

    Handle handle;
};

} // namespace platform
