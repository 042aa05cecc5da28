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

    // Builds the three switches on parent for a view that keeps their looks in musicOn/musicOff,
    // soundOn/soundOff and vibrationOn/vibrationOff and flips them with ToggleMusic, ToggleSound
    // and ToggleHaptic; a tap after the view is gone does nothing.
    template <class View> static void BuildFor(View& view, platform::Node& parent, glm::vec2 pos)
    {
        const platform::Ref<View> self(view);
        const auto looks = Build(parent, pos, [self](Kind kind) {
            if (!self) {
                return;
            }
            if (kind == Kind::Music) {
                self->ToggleMusic();
            } else if (kind == Kind::Sound) {
                self->ToggleSound();
            } else {
                self->ToggleHaptic();
            }
        });
        view.musicOn = looks[0].on;
        view.musicOff = looks[0].off;
        view.soundOn = looks[1].on;
        view.soundOff = looks[1].off;
        view.vibrationOn = looks[2].on;
        view.vibrationOff = looks[2].off;
    }

    // Shows each of such a view's switches as its setting is now.
    template <class View> static void ShowCurrent(View& view)
    {
        Show({view.musicOn, view.musicOff}, IsOn(Kind::Music));
        Show({view.soundOn, view.soundOff}, IsOn(Kind::Sound));
        Show({view.vibrationOn, view.vibrationOff}, IsOn(Kind::Haptic));
    }
};

} // namespace tarvo
