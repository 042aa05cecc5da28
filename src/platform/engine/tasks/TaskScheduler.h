#pragma once

// Runs the started tasks once per frame (after the ticks): a task whose wait is over resumes
// until its next wait. Tasks started during this pass first resume on the next frame. A task
// stopped while it runs (it deactivated its own owner) is torn down once it has suspended.

#include "platform/engine/Ref.h"
#include "platform/engine/tasks/Task.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Clock;
class Component;
class TaskScheduler;

namespace detail {

enum class TaskWait { None, GameTime, RealTime, Frame, Until };

struct TaskRecord {
    TaskScheduler* scheduler = nullptr;
    Task::Handle root;
    std::coroutine_handle<> resumePoint;
    Component* owner = nullptr;
    std::shared_ptr<const Liveness> ownerLife;
    TaskWait wait = TaskWait::None;
    double until = 0.0;
    std::uint64_t frame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

} // namespace detail

// A weak handle to a started task.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<detail::TaskRecord> task)
        : record(std::move(task))
    {
    }

    [[nodiscard]] bool IsRunning() const noexcept;
    void Stop();

private:
    std::weak_ptr<detail::TaskRecord> record;
};

class TaskScheduler {
public:
    explicit TaskScheduler(const Clock& frameClock) noexcept
        : clock(&frameClock)
    {
    }
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    TaskHandle Start(Component& owner, Task task);
    void StopAll(const Component& owner);
    void StopAll();
    // One pass over the tasks; the frame loop calls it after the ticks.
    void Run();
    [[nodiscard]] std::size_t RunningCount() const noexcept;

    [[nodiscard]] const Clock& GetClock() const noexcept { return *clock; }
    // The task being resumed right now (the waits record themselves on it).
    [[nodiscard]] static detail::TaskRecord* Current() noexcept;

    void Stop(detail::TaskRecord& record);

private:
    void Resume(detail::TaskRecord& record);
    [[nodiscard]] bool Ready(detail::TaskRecord& record);
    void Finish(detail::TaskRecord& record) noexcept;

    const Clock* clock;
    std::vector<std::shared_ptr<detail::TaskRecord>> tasks;
};

} // namespace platform
