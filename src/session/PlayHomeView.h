#pragma once

// A plain home screen for the play session until the real one is installed: the coin, star and
// lives counters and a play button that starts the profile's current level. It installs itself
// as the UIManager's home view.

#include "session/SessionView.h"

namespace platform {
class UiButton;
class UiLabel;
} // namespace platform

namespace tarvo {

class UIManager;

class PlayHomeView final : public SessionView {
public:
    static PlayHomeView& Create(platform::Engine& engine, platform::Node& parent, UIManager& uiManager);

    platform::Ref<platform::UiLabel> coinTxt;
    platform::Ref<platform::UiLabel> starTxt;
    platform::Ref<platform::UiLabel> livesTxt;
    platform::Ref<platform::UiLabel> levelTxt;
    platform::Ref<platform::UiButton> playButton;

    void InitView() override;
    void UpdateCoinTxt();
    void UpdateStarTxt();
    void UpdateLivesTxt();
    // Starts the current level when the profile is ready and a life is left (or lives are
    // infinite), then draws the curtain.
    void PlayGame();
};

} // namespace tarvo
