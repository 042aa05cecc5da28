#pragma once

// A flag that one thread sets once and others wait for, with a time-out: a host thread waits for
// the main thread to finish a piece of work, but never for longer than it may.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class OneShotEvent {
public:
    OneShotEvent() = default;
    OneShotEvent(const OneShotEvent&) = delete;
    OneShotEvent& operator=(const OneShotEvent&) = delete;

    // Wakes every waiter; later calls do nothing.
    void Set();
    [[nodiscard]] bool IsSet() const;
    // True when the event was set before the time-out ran out.
    [[nodiscard]] bool Wait(std::chrono::steady_clock::duration timeout) const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool set = false;
};

} // namespace platform
