#pragma once

// The music, sound and haptics switches as the pause view and the settings view show them: one
// button per switch with an "on" look (the picture on green) and an "off" look (greyed out,
// struck through), and the flip that shows the other look and stores the new setting through
// the audio manager before it returns.

#include "platform/engine/Ref.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class AudioSwitches {
public:
    AudioSwitches() = delete;

    enum class Kind { Music = 0, Sound = 1, Haptic = 2 };

    struct Looks {
        platform::Ref<platform::Node> on;
        platform::Ref<platform::Node> off;
    };

    // Three buttons side by side, centred at pos on parent, each 120 wide and 150 apart; a tap
    // calls tapped with its kind.
    static std::array<Looks, 3> Build(
        platform::Node& parent, glm::vec2 pos, std::function<void(Kind)> tapped);

    // Shows the look of a setting that is on or off.
    static void Show(const Looks& looks, bool on);
    // The setting now (on when there is no audio manager).
    [[nodiscard]] static bool IsOn(Kind kind);
    // Shows the other look and switches the setting through the audio manager (which stores it).
    // Nothing happens without an audio manager.
    static void Flip(Kind kind, const Looks& looks);
};

} // namespace tarvo
