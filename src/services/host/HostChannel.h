#pragma once

// The ordered callback channel of LocalHost: one thread of the host's own that runs its work in
// the order it was posted (delayed work at its time), so every module of the host (sign-in, cloud
// copy, store, gift codes) calls back into the game in one well-defined order.
//
// Stopping never waits on the thread while it waits for the main thread (that would hang the
// main thread until the wait timed out): the thread is then let go and ends on its own, holding
// only shared state.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tarvo {

struct HostChannelCore;

class HostChannel {
public:
    using Task = std::function<void()>;

    HostChannel();
    ~HostChannel();
    HostChannel(const HostChannel&) = delete;
    HostChannel& operator=(const HostChannel&) = delete;

    void Start();
    // Work posted after Stop is dropped.
    void Post(Task task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void Stop();
    [[nodiscard]] bool Running() const;
    [[nodiscard]] bool OnChannelThread() const;

    // Sleeps on the channel thread; false when the channel stopped meanwhile.
    [[nodiscard]] bool Sleep(std::chrono::milliseconds duration) const;

    // Held on the channel thread around every call that waits for the main thread. Raises
    // InvalidOperationError "The host is stopping." once Stop has begun, so no such wait starts
    // after it.
    class MainThreadWait {
    public:
        explicit MainThreadWait(const HostChannel& channel);
        ~MainThreadWait();
        MainThreadWait(const MainThreadWait&) = delete;
        MainThreadWait& operator=(const MainThreadWait&) = delete;

    private:
        HostChannelCore* core;
    };

private:
    std::shared_ptr<HostChannelCore> core;
};

} // namespace tarvo
