/*
 * Drives coroutines in steps on behalf of components. Start takes the coroutine out of its Task,
 * records it and runs it to its first wait; each Run then asks Ready whether the wait is over and
 * calls Resume. All endings go through Finish, which destroys the coroutine but leaves the record
 * in the list until Run or the full StopAll sweeps it. Handles hold only weak references to the
 * records.
 */
#include "platform/engine/tasks/TaskScheduler.h"

#include "platform/Log.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Guarded.h"

#include <algorithm>

namespace platform {

namespace {

// Set by Resume for the length of one step, so that a wait can find the record it belongs to.
thread_local detail::TaskRecord* currentRecord = nullptr;

// Float sums of frame deltas fall a hair short of the total (ten frames of 0.1 s make
// 0.9999999); a wait that is this close has passed.
constexpr double TimeTolerance = 1e-6;

} // namespace

bool TaskHandle::IsRunning() const noexcept
{
    const auto task = record.lock();
    return task != nullptr && !task->finished && !task->stopRequested;
}

void TaskHandle::Stop()
{
    if (const auto task = record.lock()) {
        task->scheduler->Stop(*task);
    }
}

TaskScheduler::~TaskScheduler()
{
    StopAll();
}

detail::TaskRecord* TaskScheduler::Current() noexcept
{
    return currentRecord;
}

TaskHandle TaskScheduler::Start(Component& owner, Task task)
{
    // On this early return the Task parameter still owns the coroutine and destroys it.
    if (!owner.IsActive()) {
        Log::Warning("A task was started on an inactive component; it does not run.");
        return {};
    }
    const Task::Handle coroutine = task.Release();
    if (!coroutine) {
        return {};
    }
    auto record = std::make_shared<detail::TaskRecord>();
    record->scheduler = this;
    record->root = coroutine;
    record->resumePoint = coroutine;
    record->owner = &owner;
    record->ownerLife = owner.LifeToken();
    // Listed before its first step, so that a StopAll made during that step finds it.
    tasks.push_back(record);
    Resume(*record);
    return TaskHandle(record);
}

void TaskScheduler::StopAll(const Component& owner)
{
    for (const auto& record : tasks) {
        // Finished records are not erased here: a task may call this from inside Run, whose loop
        // relies on the indices.
        if (record->owner == &owner) {
            Stop(*record);
        }
    }
}

void TaskScheduler::StopAll()
{
    for (const auto& record : tasks) {
        Stop(*record);
    }
    // A task that is running now is only marked to stop, so its record survives this sweep.
    std::erase_if(tasks, [](const auto& record) { return record->finished; });
}

void TaskScheduler::Stop(detail::TaskRecord& record)
{
    if (record.finished) {
        return;
    }
    if (record.running) {
        // Its frame is on the stack right now; tear it down once it suspends.
        record.stopRequested = true;
        return;
    }
    Finish(record);
}

std::size_t TaskScheduler::RunningCount() const noexcept
{
    return static_cast<std::size_t>(std::count_if(tasks.begin(), tasks.end(),
        [](const auto& record) { return !record->finished && !record->stopRequested; }));
}

void TaskScheduler::Run()
{
    // The count is fixed up front: if the second of 3 tasks starts a fourth, the loop still ends
    // after index 2.
    const std::size_t count = tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<detail::TaskRecord> record = tasks[i];
        if (record->finished) {
            continue;
        }
        // The life token is tested before owner is touched, because owner is a bare pointer that
        // may outlive its component.
        if (record->ownerLife == nullptr || !record->ownerLife->alive || !record->owner->IsActive()) {
            Finish(*record);
            continue;
        }
        if (Ready(*record)) {
            Resume(*record);
        }
    }
    std::erase_if(tasks, [](const auto& record) { return record->finished; });
}

bool TaskScheduler::Ready(detail::TaskRecord& record)
{
    switch (record.wait) {
    case detail::TaskWait::None:
        return true;
    case detail::TaskWait::GameTime:
        return clock->GameTime() + TimeTolerance >= record.until;
    case detail::TaskWait::RealTime:
        return clock->RealTime() + TimeTolerance >= record.until;
    case detail::TaskWait::Frame:
        // A wait recorded at frame 7 is over from frame 8 on, not within the same frame.
        return clock->FrameCount() > record.frame;
    case detail::TaskWait::Until: {
        bool ready = false;
        // A predicate that fails ends the task instead of being asked again each frame.
        if (Guarded("Task failed", [&record, &ready] { ready = record.predicate(); })) {
            return ready;
        }
        Finish(record);
        return false;
    }
    }
    return false;
}

void TaskScheduler::Resume(detail::TaskRecord& record)
{
    detail::TaskRecord* const previous = currentRecord;
    currentRecord = &record;
    record.running = true;
    // Cleared before the step, so that None afterwards means the step recorded no wait.
    record.wait = detail::TaskWait::None;
    record.predicate = nullptr;
    const std::coroutine_handle<> point = record.resumePoint;
    point.resume();
    record.running = false;
    // Steps can nest, as when a task calls Start; the outer task's next wait must land on its own
    // record again.
    currentRecord = previous;

    if (record.root.done()) {
        // The error lives in the coroutine's promise, so it is logged before Finish destroys it.
        if (record.root.promise().error) {
            LogFailure("Task failed", record.root.promise().error);
        }
        Finish(record);
    } else if (record.stopRequested) {
        Finish(record);
    } else if (record.wait == detail::TaskWait::None) {
        // Suspended on something that is not one of our waits: look again next frame.
        record.wait = detail::TaskWait::Frame;
        record.frame = clock->FrameCount();
    }
}

void TaskScheduler::Finish(detail::TaskRecord& record) noexcept
{
    if (record.finished) {
        return;
    }
    // Marked first, so that a Stop made by a destructor during destroy() returns at once.
    record.finished = true;
    record.predicate = nullptr;
    if (record.root) {
        // Destroying the outermost coroutine also destroys the Tasks held in its frame, and with
        // them the nested coroutines they own.
        record.root.destroy();
        record.root = {};
    }
}

} // namespace platform
