#pragma once

// The game's one haptic effect: a short click when a set clears. On the phone it goes to the
// window's view on the platform's UI thread; the desktop build has no motor, so the click only
// counts itself (tests and the autoplay log read the count). It never fails.

#include <cstdint>
#include <functional>

namespace tarvo {

class TarvoHaptics {
public:
    TarvoHaptics() = delete;

    static void MediumImpact() noexcept;

    // A platform may route the click elsewhere (a phone build installs its bridge here); any
    // failure inside it is swallowed.
    static void SetPlatformClick(std::function<void()> click);
    [[nodiscard]] static std::uint64_t ClickCount() noexcept;
};

} // namespace tarvo
