/*
 * Pairs a mutex-guarded flag with a condition variable, so a Set that comes before Wait is still
 * seen at once.
 */
#include "platform/OneShotEvent.h"

namespace platform {

void OneShotEvent::Set()
{
    {
        const std::lock_guard lock(mutex);
        set = true;
    }
    changed.notify_all();
}

bool OneShotEvent::IsSet() const
{
    const std::lock_guard lock(mutex);
    return set;
}

bool OneShotEvent::Wait(std::chrono::steady_clock::duration timeout) const
{
    std::unique_lock lock(mutex);
    // The predicate absorbs spurious wake-ups.
    return changed.wait_for(lock, timeout, [this] { return set; });
}

} // namespace platform
