#include "services/host/HostChannel.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Sha256.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tarvo {

namespace {

// Threads let go while they waited for the main thread. They finish their one call once the
// wait returns (the dispatcher releases every waiter when its driver goes) and then end. They
// are joined when the process exits, before the log and the other process-wide services they
// may still touch are torn down: a thread still running through exit would use them after
// they are gone.
class LetGoThreads {
public:
    static LetGoThreads& Get()
    {
        static LetGoThreads threads;
        return threads;
    }

    void Add(std::thread thread)
    {
        const std::lock_guard<std::mutex> guard(lock);
        threads.push_back(std::move(thread));
    }

    LetGoThreads(const LetGoThreads&) = delete;
    LetGoThreads& operator=(const LetGoThreads&) = delete;

    ~LetGoThreads()
    {
        std::vector<std::thread> ending;
        {
            const std::lock_guard<std::mutex> guard(lock);
            ending.swap(threads);
        }
        for (auto& thread : ending) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

private:
    LetGoThreads()
    {
        // What the threads may still use is made first, so it is torn down after this joins
        // them: the log, and the crypto library behind the state folder's hashes.
        platform::Log::KeepUntilExit();
        (void)platform::Sha256Hex("");
    }

    std::mutex lock;
    std::vector<std::thread> threads;
};

} // namespace

struct HostChannelCore {
    using Clock = std::chrono::steady_clock;

    std::mutex lock;
    std::condition_variable wake;
    // (due time, post order): delayed work runs at its time, equal times in post order.
    std::map<std::pair<Clock::time_point, std::uint64_t>, HostChannel::Task> work;
    std::uint64_t posted = 0;
    bool started = false;
    bool stopping = false;
    bool waitingOnMain = false;
    std::thread::id threadId;
    std::thread thread;

    void Run()
    {
        std::unique_lock<std::mutex> guard(lock);
        while (!stopping) {
            if (work.empty()) {
                wake.wait(guard);
                continue;
            }
            const auto due = work.begin()->first.first;
            if (Clock::now() < due) {
                wake.wait_until(guard, due);
                continue;
            }
            HostChannel::Task task = std::move(work.begin()->second);
            work.erase(work.begin());
            guard.unlock();
            try {
                task();
            } catch (const std::exception& error) {
                platform::Log::Warning(
                    "[LocalHost] channel task failed: {}: {}", platform::ErrorTypeName(error), error.what());
            } catch (...) {
                platform::Log::Warning("[LocalHost] channel task failed: unknown exception");
            }
            // The task may hold the last share of the host, whose channel stops in its
            // destructor and takes this lock: let it go before the lock is taken again.
            task = nullptr;
            guard.lock();
        }
        work.clear();
    }
};

HostChannel::HostChannel()
    : core(std::make_shared<HostChannelCore>())
{
}

HostChannel::~HostChannel()
{
    Stop();
}

void HostChannel::Start()
{
    const std::lock_guard<std::mutex> guard(core->lock);
    if (core->started) {
        return;
    }
    core->started = true;
    // The thread owns a share of the core, so it may outlive this channel when Stop lets it go.
    core->thread = std::thread([shared = core] { shared->Run(); });
    core->threadId = core->thread.get_id();
}

void HostChannel::Post(Task task, std::chrono::milliseconds delay)
{
    if (!task) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(core->lock);
        if (core->stopping) {
            return;
        }
        core->work.emplace(
            std::make_pair(HostChannelCore::Clock::now() + delay, core->posted++), std::move(task));
    }
    core->wake.notify_all();
}

void HostChannel::Stop()
{
    std::thread thread;
    bool letGo = false;
    {
        const std::lock_guard<std::mutex> guard(core->lock);
        if (core->stopping && !core->thread.joinable()) {
            return;
        }
        core->stopping = true;
        core->work.clear();
        thread = std::move(core->thread);
        letGo = core->waitingOnMain;
    }
    core->wake.notify_all();
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id() || letGo) {
        // The thread is waiting for the main thread (or stops itself): joining now could hang,
        // so it finishes its one call on its own and ends; it holds only the shared core. It is
        // joined at exit at the latest.
        LetGoThreads::Get().Add(std::move(thread));
    } else {
        thread.join();
    }
}

bool HostChannel::Running() const
{
    const std::lock_guard<std::mutex> guard(core->lock);
    return core->started && !core->stopping;
}

bool HostChannel::OnChannelThread() const
{
    const std::lock_guard<std::mutex> guard(core->lock);
    return core->threadId == std::this_thread::get_id();
}

bool HostChannel::Sleep(std::chrono::milliseconds duration) const
{
    std::unique_lock<std::mutex> guard(core->lock);
    return !core->wake.wait_for(guard, duration, [this] { return core->stopping; });
}

HostChannel::MainThreadWait::MainThreadWait(const HostChannel& channel)
    : core(channel.core.get())
{
    const std::lock_guard<std::mutex> guard(core->lock);
    if (core->stopping) {
        throw platform::InvalidOperationError("The host is stopping.");
    }
    core->waitingOnMain = true;
}

HostChannel::MainThreadWait::~MainThreadWait()
{
    const std::lock_guard<std::mutex> guard(core->lock);
    core->waitingOnMain = false;
}

} // namespace tarvo
