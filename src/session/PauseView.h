#pragma once

// The pause popup: continue, replay, home, and the music, sound and haptics switches.

#include "session/SessionView.h"

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class PauseView final : public SessionView {
public:
    static PauseView& Create(platform::Engine& engine, platform::Node& parent);

    platform::Ref<platform::Node> musicOn;
    platform::Ref<platform::Node> musicOff;
    platform::Ref<platform::Node> soundOn;
    platform::Ref<platform::Node> soundOff;
    platform::Ref<platform::Node> vibrationOn;
    platform::Ref<platform::Node> vibrationOff;

    void ShowView() override;
    void Continue();
    void Replay();
    void BackToHome();
    void ToggleSound();
    void ToggleMusic();
    void ToggleHaptic();
};

} // namespace tarvo
