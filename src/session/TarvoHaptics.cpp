#include "session/TarvoHaptics.h"

#include <utility>

namespace tarvo {

namespace {

std::function<void()>& PlatformClick()
{
    static std::function<void()> click;
    return click;
}

std::uint64_t clicks = 0;

} // namespace

void TarvoHaptics::MediumImpact() noexcept
{
    ++clicks;
    try {
        if (PlatformClick()) {
            PlatformClick()();
        }
    } catch (...) {
        // A click that did not happen is not worth a message or a retry.
    }
}

void TarvoHaptics::SetPlatformClick(std::function<void()> click)
{
    PlatformClick() = std::move(click);
}

std::uint64_t TarvoHaptics::ClickCount() noexcept
{
    return clicks;
}

} // namespace tarvo
