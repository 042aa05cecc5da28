#pragma once

// The one crossing point from host threads to the main thread. Host callbacks hand it small
// units of work; a per-frame driver on the main thread runs them in arrival order. Work whose
// result a host thread needs is queued and waited for with a time-out, so a paused main loop
// never hangs a host thread for ever.
//
// Static. Enqueue and TryEnqueueBlocking may be called from any thread; InitializeOnMainThread
// and the driver run on the main thread.

#include <cstddef>
#include <functional>

namespace NorvexSDK {

class DispatcherDriver;

class MainThreadDispatcher {
public:
    MainThreadDispatcher() = delete;

    using Action = std::function<void()>;
    // Finds the per-frame driver in the loaded scenes or makes one that survives scene loads.
    // The engine side installs it at start-up; without one the dispatcher keeps a driver of its
    // own, which whoever runs the main loop pumps through Driver().
    using DriverFactory = std::function<DispatcherDriver*()>;

    static constexpr int MainThreadDispatchTimeoutMs = 10000;

    static void SetDriverFactory(DriverFactory factory);

    // Records the calling thread as the main thread (once per process) and makes sure a driver
    // exists. False when another thread was recorded before.
    static bool InitializeOnMainThread();
    // The same, logging an error when it fails.
    static void EnsureExists();

    // Queues work for the main thread and returns at once. Dropped, with one line on standard
    // error, while there is no driver.
    static void Enqueue(Action action);
    // TryEnqueueBlocking with the default time-out, result ignored.
    static void EnqueueBlocking(Action action);
    // Runs work on the main thread and waits for it: inline on the main thread itself, else
    // queued. False when the wait timed out or the driver went away first (the work is then
    // skipped). An error of the work reaches the caller as an InvalidOperationError naming it.
    // Raises InvalidOperationError from another thread while there is no driver.
    [[nodiscard]] static bool TryEnqueueBlocking(Action action, int timeoutMilliseconds);

    [[nodiscard]] static bool IsMainThread() noexcept;
    // How many actions wait in the queue.
    [[nodiscard]] static std::size_t Pending();
    // The live driver, or null.
    [[nodiscard]] static DispatcherDriver* Driver() noexcept;

    // Tests only: forgets the main thread and drops the queue, so each case starts like a
    // fresh process.
    static void ResetForTesting();

private:
    friend class DispatcherDriver;
    static void DriverGone(DispatcherDriver* driver) noexcept;
    static void RunQueued();
};

// The per-frame step that drains the queue. Destroying the live driver (shut-down) drops the
// queued work and lets every waiting host thread return false at once.
class DispatcherDriver {
public:
    DispatcherDriver() = default;
    ~DispatcherDriver();
    DispatcherDriver(const DispatcherDriver&) = delete;
    DispatcherDriver& operator=(const DispatcherDriver&) = delete;

    // Runs every queued action, including those queued meanwhile, one at a time in queue order.
    void RunFrame();
};

} // namespace NorvexSDK
