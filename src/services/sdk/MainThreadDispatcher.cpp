#include "services/sdk/MainThreadDispatcher.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/OneShotEvent.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace NorvexSDK {

namespace {

// One TryEnqueueBlocking call from a host thread, shared by the waiter and the main thread.
// canceled is the only datum both sides write; done is set once, by the main thread, after
// dispatchError and abandoned are written, and the waiter reads those only after done.
struct BlockingRequest {
    MainThreadDispatcher::Action action;
    platform::OneShotEvent done;
    std::exception_ptr dispatchError;
    std::atomic<int> canceled{0};
    bool abandoned = false;
};

struct Entry {
    MainThreadDispatcher::Action action;
    std::shared_ptr<BlockingRequest> blocking;
};

// The lock guards the queue and the driver pointer that host threads look at; it is held for
// one append, one swap or one pointer change, never while work runs.
std::mutex queueLock;
std::deque<Entry> queue;
DispatcherDriver* liveDriver = nullptr;
std::atomic<std::thread::id> mainThreadId{};

// Main thread only.
MainThreadDispatcher::DriverFactory driverFactory;
std::unique_ptr<DispatcherDriver> ownDriver;

bool Recorded() noexcept
{
    return mainThreadId.load() != std::thread::id{};
}

void Abandon(std::deque<Entry>& entries) noexcept
{
    for (Entry& entry : entries) {
        if (entry.blocking) {
            entry.blocking->abandoned = true;
            entry.blocking->done.Set();
        }
    }
    entries.clear();
}

void RunEntry(Entry& entry) noexcept
{
    if (entry.blocking) {
        BlockingRequest& request = *entry.blocking;
        // The waiter gave up: its work is discarded.
        if (request.canceled.load() != 0) {
            request.done.Set();
            return;
        }
        try {
            request.action();
        } catch (...) {
            request.dispatchError = std::current_exception();
        }
        request.done.Set();
        return;
    }
    try {
        entry.action();
    } catch (const std::exception& error) {
        platform::Log::Error("[NorvexSDK] dispatch error: {}", error.what());
    } catch (...) {
        platform::Log::Error("[NorvexSDK] dispatch error: unknown exception");
    }
}

std::string DescribeInner(const std::exception_ptr& inner)
{
    try {
        std::rethrow_exception(inner);
    } catch (const std::exception& error) {
        return std::string(platform::ErrorTypeName(error)) + ": " + error.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

void MainThreadDispatcher::SetDriverFactory(DriverFactory factory)
{
    driverFactory = std::move(factory);
}

bool MainThreadDispatcher::InitializeOnMainThread()
{
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id expected{};
    if (!mainThreadId.compare_exchange_strong(expected, self) && expected != self) {
        return false;
    }
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (liveDriver != nullptr) {
            return true;
        }
    }
    DispatcherDriver* made = nullptr;
    if (driverFactory) {
        made = driverFactory();
    }
    if (made == nullptr) {
        if (!ownDriver) {
            ownDriver = std::make_unique<DispatcherDriver>();
        }
        made = ownDriver.get();
    }
    const std::lock_guard<std::mutex> guard(queueLock);
    liveDriver = made;
    return true;
}

void MainThreadDispatcher::EnsureExists()
{
    if (!InitializeOnMainThread()) {
        platform::Log::Error("[NorvexSDK] dispatcher initialization requires the engine's main thread");
    }
}

void MainThreadDispatcher::Enqueue(Action action)
{
    if (!action) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (liveDriver != nullptr && Recorded()) {
            queue.push_back(Entry{std::move(action), nullptr});
            return;
        }
    }
    std::cerr << "[NorvexSDK] dispatcher is not initialized: initialize the SDK facade on the engine's main "
                 "thread before callbacks arrive; the work was dropped\n";
}

void MainThreadDispatcher::EnqueueBlocking(Action action)
{
    static_cast<void>(TryEnqueueBlocking(std::move(action), MainThreadDispatchTimeoutMs));
}

bool MainThreadDispatcher::TryEnqueueBlocking(Action action, int timeoutMilliseconds)
{
    if (!action) {
        return true;
    }
    if (IsMainThread()) {
        // A host that calls back synchronously inside a call from the main thread cannot
        // deadlock: the work runs here and now.
        action();
        return true;
    }
    auto request = std::make_shared<BlockingRequest>();
    request->action = std::move(action);
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (liveDriver == nullptr || !Recorded()) {
            throw platform::InvalidOperationError(
                "The dispatcher is not initialized on the engine's main thread.");
        }
        queue.push_back(Entry{{}, request});
    }
    const int timeout = timeoutMilliseconds < 0 ? 0 : timeoutMilliseconds;
    if (!request->done.Wait(std::chrono::milliseconds(timeout))) {
        request->canceled.store(1);
        platform::Log::Warning(
            "[NorvexSDK] main-thread dispatch timed out after {}ms (the engine main loop is "
            "probably paused); the queued work is discarded on resume",
            timeout);
        return false;
    }
    if (request->abandoned) {
        platform::Log::Warning(
            "[NorvexSDK] main-thread dispatch abandoned: the dispatcher driver was removed");
        return false;
    }
    if (request->dispatchError) {
        throw platform::InvalidOperationError(
            "Main-thread dispatch failed: " + DescribeInner(request->dispatchError));
    }
    return true;
}

bool MainThreadDispatcher::IsMainThread() noexcept
{
    return mainThreadId.load() == std::this_thread::get_id();
}

std::size_t MainThreadDispatcher::Pending()
{
    const std::lock_guard<std::mutex> guard(queueLock);
    return queue.size();
}

DispatcherDriver* MainThreadDispatcher::Driver() noexcept
{
    const std::lock_guard<std::mutex> guard(queueLock);
    return liveDriver;
}

void MainThreadDispatcher::ResetForTesting()
{
    std::deque<Entry> dropped;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        dropped.swap(queue);
        liveDriver = nullptr;
    }
    Abandon(dropped);
    ownDriver.reset();
    driverFactory = {};
    mainThreadId.store(std::thread::id{});
}

void MainThreadDispatcher::DriverGone(DispatcherDriver* driver) noexcept
{
    std::deque<Entry> dropped;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (liveDriver != driver) {
            return;
        }
        liveDriver = nullptr;
        dropped.swap(queue);
    }
    // Shut-down: nobody will run this work any more, so no host thread may wait for it.
    Abandon(dropped);
}

void MainThreadDispatcher::RunQueued()
{
    // liveDriver changes only on the main thread, so reading it here needs no lock.
    DispatcherDriver* const running = liveDriver;
    std::deque<Entry> batch;
    for (;;) {
        {
            const std::lock_guard<std::mutex> guard(queueLock);
            if (queue.empty()) {
                return;
            }
            // One swap takes everything queued so far, so producers meet the lock once per
            // action and the driver once per batch.
            batch.swap(queue);
        }
        while (!batch.empty()) {
            Entry entry = std::move(batch.front());
            batch.pop_front();
            RunEntry(entry);
            if (liveDriver != running) {
                // The work removed the driver: what is left of the batch will never run.
                Abandon(batch);
                return;
            }
        }
    }
}

DispatcherDriver::~DispatcherDriver()
{
    MainThreadDispatcher::DriverGone(this);
}

void DispatcherDriver::RunFrame()
{
    if (MainThreadDispatcher::Driver() != this) {
        return;
    }
    MainThreadDispatcher::RunQueued();
}

} // namespace NorvexSDK
